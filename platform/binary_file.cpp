#include "platform/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

namespace meridant {

namespace {

FileWriteFault& Fault() {
    static FileWriteFault fault;
    return fault;
}

bool Fails(FileWriteStep step, const QString& path) {
    const FileWriteFault& fault = Fault();
    return fault && fault(step, path);
}

QByteArray NativeName(const QString& path) { return QFile::encodeName(path); }

bool IsPlain(const struct stat& st) { return S_ISREG(st.st_mode); }

// Opens a plain file for reading. The name is looked up before it is opened, so a pipe or a
// device is never opened at all; the opened file is looked at once more (the name may have
// changed in between), and the open itself never waits.
bool OpenPlainFile(QFile& file, const QString& path) {
    if (path.isEmpty()) return false;
    const QByteArray name = NativeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !IsPlain(st)) return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    if (::fstat(fd, &st) != 0 || !IsPlain(st)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

// The name a write to `path` lands on: its symbolic links followed, as they are when the write
// begins.
QString WriteTarget(const QString& path) {
    QFileInfo info(path);
    if (!info.isSymLink()) return path;
    int depth = 128;
    while (--depth && info.isSymLink()) info.setFile(info.symLinkTarget());
    return depth > 0 ? info.filePath() : path;
}

// Where a name leads: its write target in its folder, with the folder's links followed too.
QString PlaceOf(const QString& path) {
    const QFileInfo target(WriteTarget(path));
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) return QDir::cleanPath(target.absoluteFilePath());
    return QDir(folder).filePath(target.fileName());
}

// Reads what is left of an opened file, up to `limit` bytes; nullopt when there is more.
std::optional<QByteArray> ReadRest(QFile& file, qint64 limit) {
    QByteArray bytes;
    bytes.reserve(std::min(file.size(), limit));
    char chunk[64 * 1024];
    for (;;) {
        const qint64 room = limit + 1 - bytes.size();
        const qint64 n = file.read(chunk, std::min<qint64>(sizeof chunk, room));
        if (n < 0) return std::nullopt;
        if (n == 0) return bytes;
        bytes.append(chunk, n);
        if (bytes.size() > limit) return std::nullopt;
    }
}

// Looks the name up (its links followed): whether it leads to a plain file, to nothing
// (`missing`), or to something else (false, not missing).
bool LookUp(const QString& path, struct stat& st, bool& missing) {
    missing = false;
    if (::stat(NativeName(path).constData(), &st) != 0) {
        missing = errno == ENOENT;
        return false;
    }
    return IsPlain(st);
}

}  // namespace

bool IsExactFileName(const QString& path) {
    if (path.isEmpty() || path.contains(QChar::ReplacementCharacter)) return false;
    // A half of a character pair alone has no bytes either.
    return QFile::decodeName(NativeName(path)) == path;
}

bool FileIsMissing(const QString& path) {
    struct stat st {};
    bool missing = false;
    return !path.isEmpty() && !LookUp(path, st, missing) && missing;
}

std::optional<qint64> PlainFileSize(const QString& path) {
    struct stat st {};
    bool missing = false;
    if (path.isEmpty() || !LookUp(path, st, missing)) return std::nullopt;
    return static_cast<qint64>(st.st_size);
}

std::optional<QByteArray> ReadRecord(const QString& path, qint64 size, qint64 recordNo) {
    if (size < 0 || recordNo < 1) return std::nullopt;
    if (recordNo - 1 > std::numeric_limits<qint64>::max() / (size == 0 ? 1 : size)) {
        return std::nullopt;
    }
    QFile file;
    if (!OpenPlainFile(file, path)) return std::nullopt;
    const qint64 offset = (recordNo - 1) * size;
    if (file.size() < offset || file.size() - offset < size) return std::nullopt;
    if (!file.seek(offset)) return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size) return std::nullopt;
    return bytes;
}

std::optional<QByteArray> ReadFileStart(const QString& path, qint64 size) {
    return ReadFileAt(path, 0, size);
}

std::optional<QByteArray> ReadFileAt(const QString& path, qint64 offset, qint64 size) {
    if (offset < 0 || size < 0) return std::nullopt;
    QFile file;
    if (!OpenPlainFile(file, path)) return std::nullopt;
    if (offset >= file.size()) return QByteArray();
    if (!file.seek(offset)) return std::nullopt;
    QByteArray bytes = file.read(size);
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 limit) {
    if (limit < 0) return std::nullopt;
    QFile file;
    if (!OpenPlainFile(file, path) || file.size() > limit) return std::nullopt;
    // The file may grow while it is read: the limit holds for what is read.
    return ReadRest(file, limit);
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    return WriteFilesTogether({{path, bytes}});
}

bool WriteFileStart(const QString& path, const QByteArray& bytes, qint64 limit) {
    QByteArray content;
    if (std::optional<QByteArray> existing = ReadWholeFile(path, limit)) {
        content = std::move(*existing);
    } else if (!FileIsMissing(path)) {
        return false;
    }
    return WriteWholeFile(path, bytes + content.mid(bytes.size()));
}

namespace {

// ---- Writing ----------------------------------------------------------------------------
//
// A write works in the folder of its file, held open from its start: every step names its
// files relative to that folder, so a folder renamed or swapped for a link midway never sends
// a write elsewhere. Its own files there (the new content until it is put in place, the
// previous content until the write is done) have short hidden names, whatever the length of
// the file's own name. A name is never followed once the write has begun, and nothing but a
// plain file is ever opened.

// A file descriptor that closes when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// What stands under a name in a folder, a link not followed.
struct Entry {
    enum Kind { Missing, Plain, Other } kind = Other;
    struct stat st {};
};

Entry EntryIn(int folder, const QByteArray& name) {
    Entry entry;
    if (::fstatat(folder, name.constData(), &entry.st, AT_SYMLINK_NOFOLLOW) != 0) {
        entry.kind = errno == ENOENT ? Entry::Missing : Entry::Other;
    } else {
        entry.kind = IsPlain(entry.st) ? Entry::Plain : Entry::Other;
    }
    return entry;
}

bool SameFileOnDisk(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The same file on disk, neither grown nor shrunk nor written since.
bool SameContent(const struct stat& a, const struct stat& b) {
    return SameFileOnDisk(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Whether a name still holds what it held before: nothing both times, or the same plain file,
// unchanged.
bool Unchanged(const Entry& before, const Entry& now) {
    if (before.kind != now.kind || before.kind == Entry::Other) return false;
    return before.kind == Entry::Missing || SameContent(before.st, now.st);
}

// A short hidden name beside the file `name`, for one step of a write on it (`kind`: "new" or
// "old"): a hash of the file's name ties it to that file, a random part keeps it apart from
// every other. It is as short for a file of 255 bytes of name as for one of 5.
QByteArray HiddenName(const QByteArray& name, const char* kind) {
    const QByteArray hash = QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex();
    const QByteArray random =
        QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
    return '.' + hash.left(12) + '-' + random + '.' + kind;
}

// Makes a new file of its own beside the file `name`, under a hidden name it gives back in
// `made`; invalid on failure.
Fd MakeHiddenFile(int folder, const QByteArray& name, const char* kind, mode_t mode,
                  QByteArray& made) {
    for (int n = 0; n < 100; ++n) {
        made = HiddenName(name, kind);
        const int fd = ::openat(folder, made.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return Fd(fd);
        if (errno != EEXIST) break;
    }
    made.clear();
    return Fd();
}

// Gives a file the permissions `mode`, where they differ. A file system that keeps no
// permissions of its own (FAT) refuses the change; the file then keeps those it was made with,
// which are never wider.
void GiveMode(int fd, mode_t mode) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 0777) != mode) ::fchmod(fd, mode);
}

bool WriteBytes(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

// Whether the opened file holds exactly `bytes`.
bool Holds(int fd, const QByteArray& bytes) {
    QByteArray read(bytes.size() + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < read.size()) {
        const ssize_t n = ::pread(fd, read.data() + got, static_cast<size_t>(read.size() - got),
                                  static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += n;
    }
    return read.left(got) == bytes;
}

// One file of a write: where it lands, what stood there when the write began, its new content
// beside it (held open until the write is over, so the system cannot give its number to
// another file) and, while the other files go in place, its previous content. What the write
// leaves of its own goes with it.
struct Placement {
    Placement() = default;
    Placement(const Placement&) = delete;
    Placement& operator=(const Placement&) = delete;
    ~Placement() {
        if (!asideName.isEmpty()) ::unlinkat(folder.Get(), asideName.constData(), 0);
        if (!kept.isEmpty()) ::unlinkat(folder.Get(), kept.constData(), 0);
    }

    QString path;                       // as given
    const QByteArray* bytes = nullptr;  // the new content, when the write is given it
    QString folderPath;                 // the folder the file lands in
    Fd folder;
    QByteArray name;         // the file's name in that folder
    Entry before;            // what the name held when the write began
    Fd aside;                // the new content
    QByteArray asideName;    // its hidden name, until it is put in place
    struct stat written {};  // the new content as it was written
    QByteArray kept;         // the hidden name of the previous content
    bool placed = false;
};

// Where the file of `path` lands and what stands there now. False for a name that is not
// exact, that leads to something other than a plain file (or to nothing), or to a file that
// may not be written.
bool Prepare(Placement& p, const QString& path) {
    if (!IsExactFileName(path)) return false;
    p.path = path;
    const QFileInfo target(WriteTarget(path));
    p.folderPath = target.absolutePath();
    p.name = NativeName(target.fileName());
    if (p.name.isEmpty()) return false;
    p.folder = Fd(::open(NativeName(p.folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!p.folder.Valid()) return false;
    p.before = EntryIn(p.folder.Get(), p.name);
    if (p.before.kind == Entry::Other) return false;
    // A file made read-only is not replaced.
    return p.before.kind == Entry::Missing ||
           ::faccessat(p.folder.Get(), p.name.constData(), W_OK, 0) == 0;
}

// A new, empty file beside the file, with the permissions the file has (a new file gets
// those of any new file).
bool MakeAside(Placement& p) {
    if (Fails(FileWriteStep::WriteAside, p.path)) return false;
    const bool existed = p.before.kind == Entry::Plain;
    p.aside = MakeHiddenFile(p.folder.Get(), p.name, "new", existed ? 0600 : 0666, p.asideName);
    if (!p.aside.Valid()) return false;
    if (existed) GiveMode(p.aside.Get(), p.before.st.st_mode & 0777);
    return true;
}

// The new content, written, is still the file made for it, and has reached the disk.
bool AsideIsWhole(Placement& p) {
    const Entry entry = EntryIn(p.folder.Get(), p.asideName);
    if (entry.kind != Entry::Plain || ::fsync(p.aside.Get()) != 0 ||
        ::fstat(p.aside.Get(), &p.written) != 0 || !SameFileOnDisk(entry.st, p.written)) {
        return false;
    }
    return p.bytes == nullptr || p.written.st_size == p.bytes->size();
}

// Whether the name holds what this write put there, unchanged.
bool StillPlaced(const Placement& p) {
    const Entry now = EntryIn(p.folder.Get(), p.name);
    struct stat held {};
    if (now.kind != Entry::Plain || ::fstat(p.aside.Get(), &held) != 0 ||
        !SameFileOnDisk(now.st, held) || !SameContent(held, p.written)) {
        return false;
    }
    return p.bytes == nullptr || Holds(p.aside.Get(), *p.bytes);
}

// Whether every file of the write holds what this write expects: what it put in place, or
// what stood there when it began. Anything else means another program wrote there meanwhile.
bool NoOtherWrite(const std::vector<Placement>& files) {
    return std::all_of(files.begin(), files.end(), [](const Placement& p) {
        return p.placed ? StillPlaced(p) : Unchanged(p.before, EntryIn(p.folder.Get(), p.name));
    });
}

// A copy of the file's present content under a hidden name beside it, with its permissions
// and times, for a file system without hard links. The file is opened only as the plain file
// the write began with: never through a link, and without waiting (a pipe put there meanwhile
// is refused, not waited on).
bool CopyAside(Placement& p) {
    if (!Unchanged(p.before, EntryIn(p.folder.Get(), p.name))) return false;
    const Fd from(::openat(p.folder.Get(), p.name.constData(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    Entry opened{Entry::Plain, {}};
    if (!from.Valid() || ::fstat(from.Get(), &opened.st) != 0 || !IsPlain(opened.st) ||
        !Unchanged(p.before, opened)) {
        return false;
    }
    const Fd to = MakeHiddenFile(p.folder.Get(), p.name, "old", 0600, p.kept);
    if (!to.Valid()) return false;
    char chunk[64 * 1024];
    qint64 copied = 0;
    bool whole = true;
    for (;;) {
        const ssize_t n = ::read(from.Get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) break;
        // The file may not grow while it is copied: it would no longer be the one kept.
        copied += std::max<ssize_t>(n, 0);
        if (n < 0 || copied > opened.st.st_size || !WriteBytes(to.Get(), chunk, n)) {
            whole = false;
            break;
        }
    }
    Entry after{Entry::Plain, {}};
    whole = whole && copied == opened.st.st_size && ::fstat(from.Get(), &after.st) == 0 &&
            Unchanged(p.before, after);
    if (whole) {
        GiveMode(to.Get(), opened.st.st_mode & 0777);
        const struct timespec times[2] = {opened.st.st_atim, opened.st.st_mtim};
        ::futimens(to.Get(), times);
        whole = ::fsync(to.Get()) == 0;
    }
    if (!whole) {
        ::unlinkat(p.folder.Get(), p.kept.constData(), 0);
        p.kept.clear();
    }
    return whole;
}

// The file's present content kept under a hidden name beside it until the write is done: a
// second link to the same file where the file system has them, a copy otherwise. Only the
// plain file the write began with is kept: anything else there now fails the write.
bool KeepPrevious(Placement& p) {
    if (Fails(FileWriteStep::KeepPrevious, p.path) ||
        !Unchanged(p.before, EntryIn(p.folder.Get(), p.name))) {
        return false;
    }
    if (!Fails(FileWriteStep::LinkPrevious, p.path)) {
        for (int n = 0; n < 100; ++n) {
            p.kept = HiddenName(p.name, "old");
            // A link to the name itself, never to what a link there would lead to.
            if (::linkat(p.folder.Get(), p.name.constData(), p.folder.Get(), p.kept.constData(),
                         0) == 0) {
                const Entry kept = EntryIn(p.folder.Get(), p.kept);
                if (kept.kind == Entry::Plain && Unchanged(p.before, kept)) return true;
                ::unlinkat(p.folder.Get(), p.kept.constData(), 0);
                p.kept.clear();
                return false;
            }
            if (errno != EEXIST) break;
        }
        p.kept.clear();
    }
    return CopyAside(p);
}

// Puts the new content in place, unless another program wrote to any file of the write since
// it began.
bool PutInPlace(Placement& p, const std::vector<Placement>& files) {
    if (Fails(FileWriteStep::PutInPlace, p.path) || !NoOtherWrite(files) ||
        ::renameat(p.folder.Get(), p.asideName.constData(), p.folder.Get(), p.name.constData()) !=
            0) {
        return false;
    }
    p.placed = true;
    p.asideName.clear();
    return true;
}

// Every file put in place gets its previous content back (a file that was not there goes
// again), as long as no other program wrote to any file of the write since it began: then
// what is there is that program's, and stays as it is.
void PutBack(std::vector<Placement>& files) {
    if (!NoOtherWrite(files)) return;
    for (Placement& p : files) {
        if (!p.placed) continue;
        if (p.kept.isEmpty()) {
            ::unlinkat(p.folder.Get(), p.name.constData(), 0);
        } else {
            // Should the previous content not go back, it stays under its hidden name: it is
            // not removed with the write's other files.
            ::renameat(p.folder.Get(), p.kept.constData(), p.folder.Get(), p.name.constData());
            p.kept.clear();
        }
    }
}

// Writes the files: each one's new content beside it (through `fill`), then the previous
// content of all but the last kept, then each put in place; on any failure those put in place
// get their past back.
bool WriteInPlaces(std::vector<Placement>& files, const std::function<bool(Placement& p)>& fill) {
    for (Placement& p : files) {
        if (!MakeAside(p) || !fill(p) || !AsideIsWhole(p)) return false;
    }
    // The last file needs no copy of its past: when it fails, it has not replaced anything.
    for (size_t i = 0; i + 1 < files.size(); ++i) {
        if (files[i].before.kind == Entry::Plain && !KeepPrevious(files[i])) return false;
    }
    for (Placement& p : files) {
        if (!PutInPlace(p, files)) {
            PutBack(files);
            return false;
        }
    }
    // The new names reach the disk too (a USB stick may be pulled out once the save is done),
    // each folder once.
    std::vector<struct stat> synced;
    for (const Placement& p : files) {
        struct stat folder {};
        if (::fstat(p.folder.Get(), &folder) != 0) continue;
        if (std::none_of(synced.begin(), synced.end(), [&folder](const struct stat& done) {
                return SameFileOnDisk(done, folder);
            })) {
            ::fsync(p.folder.Get());
            synced.push_back(folder);
        }
    }
    return true;
}

}  // namespace

bool WriteFileThrough(const QString& path, const std::function<bool(const QString& aside)>& fill) {
    std::vector<Placement> files(1);
    if (!Prepare(files[0], path)) return false;
    return WriteInPlaces(files, [&fill](Placement& p) {
        return fill(QDir(p.folderPath).filePath(QString::fromLatin1(p.asideName)));
    });
}

bool RemoveFile(const QString& path) {
    if (!IsExactFileName(path)) return false;
    const QByteArray name = NativeName(path);
    struct stat st {};
    bool missing = false;
    if (!LookUp(path, st, missing)) {
        if (!missing) return false;
        // A link that leads nowhere goes; nothing at all is already gone.
        if (::lstat(name.constData(), &st) != 0) return errno == ENOENT;
    }
    return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

bool SameFile(const QString& a, const QString& b) {
    if (PlaceOf(a) == PlaceOf(b)) return true;
    struct stat sa {};
    struct stat sb {};
    return ::stat(NativeName(a).constData(), &sa) == 0 &&
           ::stat(NativeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool WriteFilesTogether(const std::vector<FileContent>& files) {
    for (size_t i = 0; i < files.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (SameFile(files[j].path, files[i].path)) return false;
        }
    }
    std::vector<Placement> placements(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!Prepare(placements[i], files[i].path)) return false;
        placements[i].bytes = &files[i].bytes;
    }
    return WriteInPlaces(placements, [](Placement& p) {
        return WriteBytes(p.aside.Get(), p.bytes->constData(), p.bytes->size());
    });
}

void SetFileWriteFault(FileWriteFault fault) { Fault() = std::move(fault); }

}  // namespace meridant
