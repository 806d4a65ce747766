#pragma once
// The one way the program reads and writes its files: the data files, the book, the item and
// test files, the INI files (language, settings) and the printed report.
//
// Only plain files are read or replaced: a name that leads to a named pipe, a folder or a
// device is refused at once, before anything is opened (opening a pipe or a serial line waits
// for the other side). Nothing is read past the size that fits the file's kind: a longer file
// is refused as unreadable before any of it is read. A write goes to a new file beside the old
// one, which it replaces only once it is whole, so a failed write keeps what was there.
// A name the system cannot be given back exactly (see IsExactFileName) is never written to.
//
// A write that stops midway (the program killed, the disk failing, the folder turning
// read-only) is finished or undone, and what it left beside its files is removed, at the next
// open or write of the same files: every write keeps a small hidden record in the folder of its
// files, which names them by their names there and proves their contents by size and SHA-256
// (platform/write_record.h holds its format and the rules by which it is settled). A record
// acts only in its own folder, on the files it is found for; what it cannot prove is left as it
// is, and files it cannot prove whole are refused. Nothing of another file's write is touched,
// nor of a write that another program is still making.
//
// The work is shared out by role: reading (file_reading.cpp), the record's format
// (write_record.*), settling a record (record_settling.*) and writing (file_writing.cpp), on the
// folder helpers of folder_files.*.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace meridant {

// The largest file of each kind that is read whole.
inline constexpr qint64 kTextFileLimit = 4 * 1024 * 1024;  // an INI file: language, settings
// A small record file (the item file, a test-data file) whose later bytes a write keeps.
inline constexpr qint64 kRecordFileLimit = 1024 * 1024;

// False for a name that holds U+FFFD, the mark that stands for bytes of a file name that are
// not UTF-8 (a name made on another system): such a name, given back to the system, names
// another file. Also false for an empty name.
bool IsExactFileName(const QString& path);

// True when the name leads to nothing: no file, folder or device, nor a link to one.
bool FileIsMissing(const QString& path);
// The size of the plain file the name leads to; nullopt when it leads to anything else.
std::optional<qint64> PlainFileSize(const QString& path);

// Every reader below first settles what a write of the file that stopped midway left (without
// waiting for another program's write).
//
// Reads exactly `size` bytes starting at record `recordNo` (1-based) of length `size`;
// nullopt when the file is not a plain file, cannot be opened or holds fewer bytes.
std::optional<QByteArray> ReadRecord(const QString& path, qint64 size, qint64 recordNo = 1);
// Reads the first `size` bytes of the file, or the whole file when it is shorter; nullopt when
// it is not a plain file or cannot be read.
std::optional<QByteArray> ReadFileStart(const QString& path, qint64 size);
// Reads at most `size` bytes from byte `offset` on (fewer, or none, near or past the end);
// nullopt when the file is not a plain file or cannot be read.
std::optional<QByteArray> ReadFileAt(const QString& path, qint64 offset, qint64 size);
// Reads the whole file; nullopt when it is not a plain file, cannot be read or is longer than
// `limit` bytes (nothing of it is then read).
std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 limit);

// Writes `bytes` as the whole content of the file (replacing it); false on any failure, and
// then the old content stays. A name that leads to something other than a plain file is not
// replaced.
bool WriteWholeFile(const QString& path, const QByteArray& bytes);
// Writes `bytes` as the first bytes of the file, creating it when it is missing; a longer file
// keeps its later bytes. False on any failure, the old content then kept; an existing file
// longer than `limit` bytes is not rewritten. `together`: as for WriteFilesTogether.
bool WriteFileStart(const QString& path, const QByteArray& bytes, qint64 limit,
                    const std::vector<QString>& together = {});
// Writes the file through `fill`, which is given a name for a new, empty file beside it (in
// the folder the name leads to, under a short hidden name) and writes the whole content there,
// returning whether it did. The name leads to that file through the descriptor the write holds
// open for it ("/proc/self/fd/<n>"), so whatever becomes of the folder's name meanwhile, `fill`
// writes and reads that very file. It replaces the old one only when `fill` returns true;
// otherwise it goes and the old content stays. False on any failure; `fill` is not called for
// a name that is refused.
bool WriteFileThrough(const QString& path, const std::function<bool(const QString& aside)>& fill);
// True when the two names lead to the same file: the same place once symbolic links (of the
// names and of their folders) are followed, or, for names that exist, the same file on disk
// (two hard links).
bool SameFile(const QString& a, const QString& b);

struct FileContent {
    QString path;
    std::optional<QByteArray> bytes;  // nullopt: the write removes the file
};

// Writes several files as one (a file without new content is removed): each is written aside,
// then they are put in place one after the other, the previous content of each kept until all
// are in place. When any step fails, every file put in place so far gets its previous content
// back (or is removed when it did not exist before) and false is returned; but when another
// program has written to any of the files since this write began, nothing is put back: what is
// there then is that program's. Two names for the same file, files that would land in more than
// one folder, a name that leads to something other than a plain file, a file that may not be
// written, or a name that is not exact, fail before anything is written.
//
// Should the program die while the files go in place, the next open (ReadFilesTogether) or
// write of them puts the rest in place; should a failing write not get a previous content back
// (the folder turned read-only), that open or write puts it back, and until it can, the files
// are refused as not whole. A write of files that another program is writing waits a few
// seconds at most for it to end, and fails if it does not; so does a write of files whose
// record cannot be settled.
//
// The write's own files beside a file (the new content, the previous one) have short hidden
// names, so that a file whose name takes all of the system's 255 bytes is written as any other.
// Once the write has begun, nothing is opened but the plain file it began with: a link, a pipe
// or a device put in its place meanwhile fails the write, and is neither followed nor opened.
// The previous content is kept as a second link to the file, or, on a file system without hard
// links (FAT), as a copy with its permissions and times. The new content, the record of the
// write, and the folder once the files are in place, are synced to the disk (by the rule on
// syncs in platform/write_record.h).
//
// `together` names the other files that a write of these may have been made together with
// (those ReadFilesTogether would be given with them: a test-data file saved alone names its
// pair). What a write of any of them that stopped midway left is first settled as a read of
// them all would settle it, so that a record naming them all never stays to keep them closed;
// where it cannot be settled, nothing is written.
bool WriteFilesTogether(const std::vector<FileContent>& files,
                        const std::vector<QString>& together = {});

// Reads files written together (by WriteFilesTogether) as one: a write of them that stopped
// midway is first finished or undone, and one that another program is making is waited for (a
// few seconds at most); then `read` reads them, again should another write of them begin or
// end while it reads. False, `read` then not run or its result to be dropped, when the files
// cannot be proven whole (neither all old nor all new) or another program's write does not end.
// `paths` names every file a write of them may have written together (a record beside them
// that names any other file is not acted on), even those `read` does not read.
//
// The readers of one file above settle what a write of that file alone left; a file written
// together with others is whole by itself at any moment, and is read as it is.
bool ReadFilesTogether(const std::vector<QString>& paths, const std::function<void()>& read);

// The steps of a write (WriteFilesTogether and the writes built on it, WriteFileThrough), in
// their order, for a test that makes one of them fail or stops the program there:
// - BeginJournal: the record of the write is written beside its first file;
// - WriteAside, FillAside: a file's new content is made beside it, then written;
// - KeepPrevious, LinkPrevious: a file's previous content is kept beside it (as a second link;
//   failing LinkPrevious is what a file system without hard links does, and it is then copied);
// - CommitJournal: the record says that every new content is whole;
// - PutInPlace: a file's new content goes in place (or the file is removed);
// - SwapNames: a file put in place swaps names with the one that stands there (which is so
//   kept whole, should the move be undone); failing it is what a file system that cannot swap
//   names does, and the one standing there is then replaced (asked by a settling too);
// - PutBack: after a failure, a file put in place gets its previous content back;
// - EndJournal: the write's own files and its record are removed (failing it leaves them to
//   the next open or write, the write done);
// - SettleInPlace: a write that stopped midway is finished or undone by the next open or write
//   of its files: a file's new or previous content goes in place, or the file is removed (asked
//   with the file's name in its folder, not its path).
enum class FileWriteStep {
    BeginJournal,
    WriteAside,
    FillAside,
    KeepPrevious,
    LinkPrevious,
    CommitJournal,
    PutInPlace,
    SwapNames,
    PutBack,
    EndJournal,
    SettleInPlace,
};
// Asked before each step with the file's name (as given); returning true makes that step
// fail as a failing disk would. An empty hook (the default) fails nothing.
using FileWriteFault = std::function<bool(FileWriteStep step, const QString& path)>;
void SetFileWriteFault(FileWriteFault fault);

}  // namespace meridant
