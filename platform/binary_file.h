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
// longer than `limit` bytes is not rewritten.
bool WriteFileStart(const QString& path, const QByteArray& bytes, qint64 limit);
// Writes the file through `fill`, which is given the name of a new, empty file beside it (in
// the folder the name leads to, under a short hidden name) and writes the whole content there,
// returning whether it did. That file replaces the old one only when `fill` returns true;
// otherwise it goes and the old content stays. False on any failure; `fill` is not called for
// a name that is refused.
bool WriteFileThrough(const QString& path, const std::function<bool(const QString& aside)>& fill);
// Removes a plain file; true when the name leads to nothing afterwards. A folder, a pipe or a
// device is left, and so is any file under a name that is not exact.
bool RemoveFile(const QString& path);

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
// before) and false is returned; but when another program has written to any of the files
// since this write began, nothing is put back: what is there then is that program's. Two names
// for the same file, a name that leads to something other than a plain file, a file that may
// not be written, or a name that is not exact, fail before anything is written.
//
// The write's own files beside a file (the new content, the previous one) have short hidden
// names, so that a file whose name takes all of the system's 255 bytes is written as any other.
// Once the write has begun, nothing is opened but the plain file it began with: a link, a pipe
// or a device put in its place meanwhile fails the write, and is neither followed nor opened.
// The previous content is kept as a second link to the file, or, on a file system without hard
// links (FAT), as a copy with its permissions and times.
bool WriteFilesTogether(const std::vector<FileContent>& files);

// The steps of a write (WriteFilesTogether and the writes built on it, WriteFileThrough), for
// a test that makes one of them fail. LinkPrevious keeps the previous content as a second link
// to the file; failing it is what a file system without hard links does, and the previous
// content is then copied.
enum class FileWriteStep { WriteAside, KeepPrevious, LinkPrevious, PutInPlace };
// Asked before each step with the file's name (as given); returning true makes that step
// fail as a failing disk would. An empty hook (the default) fails nothing.
using FileWriteFault = std::function<bool(FileWriteStep step, const QString& path)>;
void SetFileWriteFault(FileWriteFault fault);

}  // namespace meridant
