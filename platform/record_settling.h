#pragma once
// Settling what a write that stopped midway left, by the rules of its record
// (platform/write_record.h): finished, undone, or, where neither can be proven, refused with
// nothing touched.
#include <QByteArray>
#include <QString>
#include <chrono>
#include <vector>

#include "platform/binary_file.h"
#include "platform/folder_files.h"

namespace meridant {

// How long a write or a read of files written together waits for another program's write of
// the same files to end.
inline constexpr std::chrono::milliseconds kWaitForOtherWrite{10000};

enum class Settled {
    Clear,  // nothing is left of a write
    Whole,  // the files are whole (all old or all new), but not all a write left could go
    Mixed,  // the files cannot be proven whole: they are refused, and were left as they are
    Busy,   // another program is writing them now
};

// Settles the record `recordName` in `folder`, if there is one, for the files `names` of that
// folder that are read or written together; what it proves is finished or undone, its hidden
// files and the record go. With `keep`, the record is kept taken there for a write that begins,
// holding that write's `start` line and nothing else (made so when missing, written over once
// settled); it is locked for that write alone.
Settled SettleBeside(int folder, const QByteArray& recordName, const std::vector<QByteArray>& names,
                     std::chrono::milliseconds wait, Fd* keep = nullptr,
                     const QByteArray& start = {});

// Whether the write-fault hook (SetFileWriteFault) makes this step fail.
bool StepFails(FileWriteStep step, const QString& path);

// Settles the records beside the files `paths` lead to, as files read together: those that land
// in one folder are settled together there. Mixed when any of them is, else Busy when any is.
Settled SettlePaths(const std::vector<QString>& paths, std::chrono::milliseconds wait);

}  // namespace meridant
