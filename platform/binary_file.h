#pragma once
// Whole binary records read from and written to files, with the error reported to the caller.
//
// Only plain files are read or replaced: a name that leads to a named pipe, a folder or a
// device is refused at once, before anything is opened (opening a pipe or a serial line waits
// for the other side).
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace meridant {

// Reads exactly `size` bytes starting at record `recordNo` (1-based) of length `size`;
// nullopt when the file is not a plain file, cannot be opened or holds fewer bytes.
std::optional<QByteArray> ReadRecord(const QString& path, qint64 size, qint64 recordNo = 1);
// Reads the whole file; nullopt when it is not a plain file or cannot be opened.
std::optional<QByteArray> ReadWholeFile(const QString& path);
// Writes `bytes` as the whole content of the file (replacing it); false on any failure, and
// then the old content stays. A name that leads to something other than a plain file is not
// replaced.
bool WriteWholeFile(const QString& path, const QByteArray& bytes);

// True when the two names lead to the same file: the same place once symbolic links (of the
// names and of their folders) are followed, or, for names that exist, the same file on disk
// (two hard links).
bool SameFile(const QString& a, const QString& b);

struct FileContent {
    QString path;
    QByteArray bytes;
};

// Writes several files as one: each is written aside, then they are put in place one after the
// other, the previous content of each kept until all are in place. When any step fails, every
// file put in place so far gets its previous content back (or is removed when it did not exist
// before) and false is returned. Two names for the same file, or a name that leads to something
// other than a plain file, fail before anything is written.
bool WriteFilesTogether(const std::vector<FileContent>& files);

// The steps of WriteFilesTogether, for a test that makes one of them fail.
enum class FileWriteStep { WriteAside, KeepPrevious, PutInPlace };
// Asked before each step with the file's name (as given); returning true makes that step
// fail as a failing disk would. An empty hook (the default) fails nothing.
using FileWriteFault = std::function<bool(FileWriteStep step, const QString& path)>;
void SetFileWriteFault(FileWriteFault fault);

}  // namespace meridant
