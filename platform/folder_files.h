#pragma once
// Working on the files of one folder through the folder's descriptor: every name is a name in
// that folder, looked up without following a link, and nothing but a plain file is ever opened
// (a pipe or a device under a name is seen for what it is before anything opens it). Shared by
// the readers, the writers and the settling of a write's record.
#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace meridant {

// The name as the system is given it.
QByteArray NativeName(const QString& path);

bool IsPlain(const struct stat& st);

// A file descriptor that closes when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset();

private:
    int fd_ = -1;
};

// What stands under a name in a folder, a link not followed.
struct Entry {
    enum Kind { Missing, Plain, Other } kind = Other;
    struct stat st {};
};
Entry EntryIn(int folder, const QByteArray& name);

// Whether the two are the same file on disk, as the system numbers it now. Only a write under
// way compares these numbers: a copy, a restore or a remount gives a file other numbers.
bool SameFileOnDisk(const struct stat& a, const struct stat& b);

// Makes an opened file's data reach the disk; false when the system says it did not.
bool Sync(int fd);
// Makes the names of a folder (files made, renamed or removed in it) reach the disk, as far as
// the system lets this program: a folder that may be searched but not read cannot be opened to
// be synced, and some file systems do not sync folders. Never a failure (see the rule on
// syncs in platform/write_record.h).
void SyncNames(int folder);
// Removes the name from the folder (a link itself, never what it leads to); true when the name
// is gone.
bool Removed(int folder, const QByteArray& name);
bool WriteBytes(int fd, const char* data, qint64 size);
// Reads at most `limit` bytes from the start of an opened file; nullopt on a failure.
std::optional<QByteArray> ReadAll(int fd, qint64 limit);

// The names in the folder (without "." and ".."); nullopt when it cannot be listed.
std::optional<std::vector<QByteArray>> NamesIn(int folder);

// What a file holds, told by its content alone: its size and the SHA-256 of its bytes. Two
// files hold the same bytes exactly when these are equal, wherever they lie and whatever the
// system numbers them.
struct ContentId {
    qint64 size = 0;
    QByteArray sha256;  // 32 bytes
    bool operator==(const ContentId&) const = default;
};

// The largest content a write's record vouches for; a longer file is never hashed.
inline constexpr qint64 kMostRecordedContent = 256 * 1024 * 1024;

ContentId ContentIdOf(const QByteArray& bytes);
// Of an opened file, read from its start; nullopt on a failure or when it holds more than
// kMostRecordedContent bytes.
std::optional<ContentId> ContentIdOfFile(int fd);
// Whether the name in the folder is a plain file holding exactly `expected` (nullopt: whether
// nothing stands there). The file is opened only once it is seen to be a plain file of the
// expected size, without following a link and without waiting.
bool Holds(int folder, const QByteArray& name, const std::optional<ContentId>& expected);

// A plain file found under a name holding what was expected, held open as it was checked, so
// that what is then moved or removed by name can be confirmed to be that very file.
struct Checked {
    Fd fd;
    struct stat st {};
    bool Valid() const { return fd.Valid(); }
};
// The plain file under the name when it holds exactly `expected` (opened as Holds opens it);
// invalid otherwise.
Checked CheckedFile(int folder, const QByteArray& name, const ContentId& expected);
// Whether the name leads to the file `st` is of (a link not followed).
bool LeadsTo(int folder, const QByteArray& name, const struct stat& st);

// Moves `from` over `to` in the folder and confirms that `to` then leads to `expected` (the
// file checked, held open by the caller); where it does not (another program put something
// else under `from` meanwhile), the move is undone. Where `to` stands, the two names are
// swapped, so that what stood there goes under `from` (Swapped) and comes back whole should
// the move be undone; where the file system cannot swap names (or `swaps` is Refused, as on
// such a file system), it is replaced (Moved), and an undone move then puts the stranger back
// under `from` and leaves `to` empty. A name is never followed. Failed when `to` does not lead
// to `expected`.
enum class Move { Failed, Moved, Swapped };
enum class NameSwaps { Used, Refused };
Move MoveChecked(int folder, const QByteArray& from, const QByteArray& to,
                 const struct stat& expected, NameSwaps swaps = NameSwaps::Used);
// Removes the name when it leads to `expected`; true when the name is gone, false when it
// stays (it led elsewhere, or could not be removed).
bool RemoveChecked(int folder, const QByteArray& name, const struct stat& expected);

// Where a write to `path` lands: its links followed as they are now, then the folder it is in
// and its name there. False for a name that has no file name part.
struct Landing {
    QString folderPath;
    QString fileName;
    QByteArray name;  // the file name's bytes
};
std::optional<Landing> LandingOf(const QString& path);
// The folder of a landing, opened for working in it by name (openat, fstatat, renameat,
// unlinkat, linkat): it needs no permission to read the folder, only to search it, so a folder
// whose names may not be listed (mode 0311, as shared drop folders are) is worked in as any
// other. Invalid when it cannot be opened.
Fd OpenFolder(const QString& folderPath);

}  // namespace meridant
