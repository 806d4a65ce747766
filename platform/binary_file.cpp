#include "platform/binary_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <thread>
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

// Settles what a write of the file `path` that stopped midway left beside it (see Writing
// below), without waiting for another program's write.
void SettleQuietly(const QString& path);

// Opens a plain file for reading. The name is looked up before it is opened, so a pipe or a
// device is never opened at all; the opened file is looked at once more (the name may have
// changed in between), and the open itself never waits.
bool OpenPlainFile(QFile& file, const QString& path) {
    if (path.isEmpty()) return false;
    SettleQuietly(path);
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
//
// Every write keeps a record beside its first file (see WriteRecord below) from before it
// makes any file of its own until it has removed them all, so that what a write left when the
// program died or the disk failed midway is found, and finished or undone, at the next open
// or write of the same file.

using namespace std::chrono_literals;

// How long a write or an open of files written together waits for another program's write
// of the same files to end.
constexpr std::chrono::milliseconds kWaitForOtherWrite = 10s;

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

bool Sync(int fd) { return ::fsync(fd) == 0; }

bool Removed(int folder, const QByteArray& name) {
    return name.isEmpty() || ::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT;
}

// ---- Hidden names -----------------------------------------------------------------------
//
// The hidden files of a write beside the file `name` are named ".<12 hex>-<8 hex>.new" (its new
// content) and ".<12 hex>-<8 hex>.old" (its previous content): a hash of the file's name ties
// them to that file, the write's own random number to that write. The record of a write whose
// first file is `name` is ".<12 hex>.jnl". They are as short for a file of 255 bytes of name as
// for one of 5.

QByteArray NameHash(const QByteArray& name) {
    return QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(12);
}

QByteArray HiddenName(const QByteArray& name, const QByteArray& writeId, const char* kind) {
    return '.' + NameHash(name) + '-' + writeId + '.' + kind;
}

QByteArray RecordName(const QByteArray& name) { return '.' + NameHash(name) + ".jnl"; }

QByteArray NewWriteId() {
    return QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
}

// Makes a new file of the write's own under the hidden name `made`; invalid on failure, and
// when anything stands under that name.
Fd MakeHiddenFile(int folder, const QByteArray& made, mode_t mode) {
    return Fd(::openat(folder, made.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       mode));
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

// Reads at most `limit` bytes from the start of an opened file; nullopt on a failure.
std::optional<QByteArray> ReadAll(int fd, qint64 limit) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    QByteArray read(std::min<qint64>(limit, st.st_size + 1), Qt::Uninitialized);
    qint64 got = 0;
    while (got < read.size()) {
        const ssize_t n = ::pread(fd, read.data() + got, static_cast<size_t>(read.size() - got),
                                  static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += n;
    }
    read.truncate(got);
    return read;
}

// Whether the opened file holds exactly `bytes`.
bool Holds(int fd, const QByteArray& bytes) { return ReadAll(fd, bytes.size() + 1) == bytes; }

// ---- The record of a write ----------------------------------------------------------------
//
// A small text file beside the write's first file, written and synced before the write makes
// any file of its own. Its lines, each sealed with a hash of its own text:
//
//   meridant-write 1 <write number> <number of files>
//   file <folder's device>:<inode> <folder, hex> <name, hex> <keeps previous: 0|1> <before>
//       (one line a file; <before> the file's <device>:<inode> when the write began, or "-")
//   placing (<new content's device>:<inode> <kept previous content's, or "-">) for each file
//   undo | drop
//
// "placing" is written and synced once every new content is whole on disk, before the first
// file goes in place: a write that died after it is finished (the files not yet in place go
// there); one that died before it is undone (its files go, the old ones were never touched).
// "undo" marks a write that failed while its files went in place and could not put the
// previous ones back: it is undone. "drop" marks one that found another program's write over
// its files: those stay as they are. Only the write's own hidden files are ever removed, and
// only a file that stands as the record says is moved. A record of a program that is still
// writing is locked (flock) by it and left alone.

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

FileId IdOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

QByteArray IdText(const FileId& id) {
    return QByteArray::number(static_cast<qulonglong>(id.dev)) + ':' +
           QByteArray::number(static_cast<qulonglong>(id.ino));
}

std::optional<FileId> IdFromText(const QByteArray& text) {
    const QList<QByteArray> parts = text.split(':');
    bool devOk = false;
    bool inoOk = false;
    if (parts.size() != 2) return std::nullopt;
    const FileId id{static_cast<dev_t>(parts[0].toULongLong(&devOk)),
                    static_cast<ino_t>(parts[1].toULongLong(&inoOk))};
    if (!devOk || !inoOk) return std::nullopt;
    return id;
}

struct RecordedFile {
    QByteArray folderPath;
    FileId folder;
    QByteArray name;
    bool keeps = false;  // the previous content is kept while the files go in place
    std::optional<FileId> before;
    FileId aside;  // the new content, once "placing" is written
    FileId kept;   // the kept previous content, once "placing" is written
};

struct WriteRecord {
    enum State { Writing, Placing, Undo, Drop } state = Writing;
    QByteArray writeId;
    std::vector<RecordedFile> files;
};

constexpr qint64 kRecordLimit = 256 * 1024;
constexpr int kMostRecordedFiles = 64;

QByteArray SealedLine(const QByteArray& text) {
    return text + ' ' + QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(8) +
           '\n';
}

// The text of a sealed line; nullopt when its seal does not match (a line torn by a failure).
std::optional<QByteArray> Unseal(const QByteArray& line) {
    const qsizetype space = line.lastIndexOf(' ');
    if (space < 0) return std::nullopt;
    const QByteArray text = line.left(space);
    if (SealedLine(text) != line + '\n') return std::nullopt;
    return text;
}

// The record's lines for a write beginning: each file, where it lands and what it held.
QByteArray RecordStart(const QByteArray& writeId, const std::vector<RecordedFile>& files) {
    QByteArray bytes = SealedLine("meridant-write 1 " + writeId + ' ' +
                                  QByteArray::number(static_cast<qulonglong>(files.size())));
    for (const RecordedFile& f : files) {
        bytes += SealedLine("file " + IdText(f.folder) + ' ' + f.folderPath.toHex() + ' ' +
                            f.name.toHex() + ' ' + (f.keeps ? '1' : '0') + ' ' +
                            (f.before ? IdText(*f.before) : QByteArray("-")));
    }
    return bytes;
}

QByteArray PlacingLine(const std::vector<RecordedFile>& files) {
    QByteArray text = "placing";
    for (const RecordedFile& f : files) {
        text += ' ' + IdText(f.aside) + ' ' + (f.keeps ? IdText(f.kept) : QByteArray("-"));
    }
    return SealedLine(text);
}

// Reads a record; nullopt when it does not hold the start of a write whole (the record of a
// write that died before making any file of its own, or no record of this program's).
std::optional<WriteRecord> ParseRecord(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();  // what follows the last line break is not a whole line
    WriteRecord record;
    qsizetype next = 0;
    const auto fields = [&lines, &next]() -> std::optional<QList<QByteArray>> {
        if (next >= lines.size()) return std::nullopt;
        const std::optional<QByteArray> text = Unseal(lines[next++]);
        if (!text) return std::nullopt;
        return text->split(' ');
    };

    const std::optional<QList<QByteArray>> head = fields();
    bool countOk = false;
    if (!head || head->size() != 4 || (*head)[0] != "meridant-write" || (*head)[1] != "1") {
        return std::nullopt;
    }
    record.writeId = (*head)[2];
    const int count = (*head)[3].toInt(&countOk);
    const bool hexId = record.writeId.size() == 8 &&
                       std::all_of(record.writeId.begin(), record.writeId.end(), [](char c) {
                           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                       });
    if (!countOk || count < 1 || count > kMostRecordedFiles || !hexId) return std::nullopt;
    for (int i = 0; i < count; ++i) {
        const std::optional<QList<QByteArray>> line = fields();
        if (!line || line->size() != 6 || (*line)[0] != "file") return std::nullopt;
        RecordedFile f;
        const std::optional<FileId> folder = IdFromText((*line)[1]);
        f.folderPath = QByteArray::fromHex((*line)[2]);
        f.name = QByteArray::fromHex((*line)[3]);
        f.keeps = (*line)[4] == "1";
        if (!folder || !f.folderPath.startsWith('/') || f.name.isEmpty() || f.name == "." ||
            f.name == ".." || f.name.contains('/')) {
            return std::nullopt;
        }
        f.folder = *folder;
        if ((*line)[5] != "-") {
            f.before = IdFromText((*line)[5]);
            if (!f.before) return std::nullopt;
        }
        record.files.push_back(std::move(f));
    }
    // What the write did next: the last whole line tells.
    while (const std::optional<QList<QByteArray>> line = fields()) {
        if ((*line)[0] == "placing" && line->size() == 1 + 2 * count) {
            for (int i = 0; i < count; ++i) {
                RecordedFile& f = record.files[static_cast<size_t>(i)];
                const std::optional<FileId> aside = IdFromText((*line)[1 + 2 * i]);
                const std::optional<FileId> kept = IdFromText((*line)[2 + 2 * i]);
                if (!aside || (f.keeps && !kept)) return record;
                f.aside = *aside;
                if (kept) f.kept = *kept;
            }
            record.state = WriteRecord::Placing;
        } else if (record.state != WriteRecord::Writing && line->size() == 1 &&
                   ((*line)[0] == "undo" || (*line)[0] == "drop")) {
            record.state = (*line)[0] == "undo" ? WriteRecord::Undo : WriteRecord::Drop;
        } else {
            break;
        }
    }
    return record;
}

// ---- Settling what a write left ---------------------------------------------------------

// One file of a recorded write as it stands now.
struct FoundFile {
    Fd folder;  // invalid when the folder is gone or is another one now
    QByteArray aside;
    QByteArray kept;
    bool placed = false;      // the name holds the write's new content
    bool untouched = false;   // the name holds what it held when the write began
    bool asideReady = false;  // the new content waits beside it, as written
    bool keptReady = false;   // the previous content waits beside it, as kept
};

void LookAgain(const WriteRecord& record, const RecordedFile& f, FoundFile& found) {
    found.placed = found.untouched = found.asideReady = found.keptReady = false;
    if (!found.folder.Valid()) return;
    const int folder = found.folder.Get();
    const Entry now = EntryIn(folder, f.name);
    const bool placing = record.state != WriteRecord::Writing;
    found.placed = placing && now.kind == Entry::Plain && IdOf(now.st) == f.aside;
    found.untouched = f.before ? now.kind == Entry::Plain && IdOf(now.st) == *f.before
                               : now.kind == Entry::Missing;
    const Entry aside = EntryIn(folder, found.aside);
    found.asideReady = placing && aside.kind == Entry::Plain && IdOf(aside.st) == f.aside;
    const Entry kept = EntryIn(folder, found.kept);
    found.keptReady = placing && f.keeps && kept.kind == Entry::Plain && IdOf(kept.st) == f.kept;
}

std::vector<FoundFile> FindFiles(const WriteRecord& record, int recordFolder) {
    struct stat here {};
    const bool hereOk = ::fstat(recordFolder, &here) == 0;
    std::vector<FoundFile> found(record.files.size());
    for (size_t i = 0; i < record.files.size(); ++i) {
        const RecordedFile& f = record.files[i];
        FoundFile& ff = found[i];
        if (hereOk && IdOf(here) == f.folder) {
            ff.folder = Fd(::fcntl(recordFolder, F_DUPFD_CLOEXEC, 0));
        } else {
            ff.folder = Fd(::open(f.folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            struct stat st {};
            if (ff.folder.Valid() && (::fstat(ff.folder.Get(), &st) != 0 || IdOf(st) != f.folder)) {
                ff.folder.Reset();
            }
        }
        ff.aside = HiddenName(f.name, record.writeId, "new");
        ff.kept = f.keeps ? HiddenName(f.name, record.writeId, "old") : QByteArray();
        LookAgain(record, f, ff);
    }
    return found;
}

enum class Settled {
    Clear,  // nothing is left of the write
    Whole,  // its files are whole (all old or all new), but not all it left could be removed
    Mixed,  // some of its files are new and others old, and they cannot be made one or the other
    Busy,   // another program is writing them now
};

// Finishes or undoes a recorded write that stopped midway, and removes what it left.
Settled SettleRecord(const WriteRecord& record, int recordFolder) {
    std::vector<FoundFile> found = FindFiles(record, recordFolder);
    const auto count = [&found](bool FoundFile::*flag) {
        return static_cast<size_t>(std::count_if(found.begin(), found.end(),
                                                 [flag](const FoundFile& f) { return f.*flag; }));
    };
    const size_t placed = count(&FoundFile::placed);
    // A file that holds neither what the write began with nor what it put there: another
    // program's.
    const bool foreign = std::any_of(found.begin(), found.end(),
                                     [](const FoundFile& f) { return !f.placed && !f.untouched; });
    // A write that was putting its files in place is finished, unless it was failing (then
    // undone) or nothing of it is in place and another program wrote there since (then left).
    const bool settle = (record.state == WriteRecord::Placing && placed < found.size() &&
                         !(placed == 0 && foreign)) ||
                        (record.state == WriteRecord::Undo && placed > 0);
    if (settle) {
        if (foreign) return Settled::Mixed;
        bool forward = true;
        bool backward = true;
        for (size_t i = 0; i < found.size(); ++i) {
            const FoundFile& f = found[i];
            forward = forward && (f.placed || f.asideReady);
            backward = backward && (!f.placed || f.keptReady || !record.files[i].before);
        }
        if (!forward && !backward) return Settled::Mixed;
        const bool finish = forward && (record.state == WriteRecord::Placing || !backward);
        for (size_t i = 0; i < found.size(); ++i) {
            FoundFile& f = found[i];
            const QByteArray& name = record.files[i].name;
            const int folder = f.folder.Get();
            if (finish && !f.placed) {
                ::renameat(folder, f.aside.constData(), folder, name.constData());
            } else if (!finish && f.placed) {
                if (record.files[i].before) {
                    ::renameat(folder, f.kept.constData(), folder, name.constData());
                } else {
                    ::unlinkat(folder, name.constData(), 0);
                }
            }
            Sync(folder);
            LookAgain(record, record.files[i], f);
        }
        const size_t now = count(&FoundFile::placed);
        const size_t old = count(&FoundFile::untouched);
        if (now != found.size() && old != found.size()) return Settled::Mixed;
    }
    bool removed = true;
    for (FoundFile& f : found) {
        if (!f.folder.Valid()) continue;  // its folder is gone, and what the write left with it
        removed = Removed(f.folder.Get(), f.aside) && removed;
        removed = Removed(f.folder.Get(), f.kept) && removed;
    }
    return removed ? Settled::Clear : Settled::Whole;
}

// Opens the record `name` in `folder` (making it, with `make`) and locks it for this program
// alone, waiting up to `wait` for another program's write to end. Once it is taken, the name
// leads to the very file taken; a record that went meanwhile is looked up again.
enum class Taken { Yes, Missing, Busy, Failed };
Taken TakeRecord(int folder, const QByteArray& name, bool make, std::chrono::milliseconds wait,
                 Fd& taken) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // A record is only read unless it is to be written (its folder may be read-only).
        const int flags =
            (make ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        Fd fd(::openat(folder, name.constData(), flags, 0600));
        if (!fd.Valid()) return errno == ENOENT ? Taken::Missing : Taken::Failed;
        struct stat st {};
        if (::fstat(fd.Get(), &st) != 0 || !IsPlain(st)) return Taken::Failed;
        int locked = -1;
        do {
            locked = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        const bool busy = locked != 0 && errno == EWOULDBLOCK;
        // (A file system that keeps no locks: the record is taken without one.)
        if (!busy) {
            const Entry now = EntryIn(folder, name);
            if (now.kind == Entry::Plain && SameFileOnDisk(now.st, st)) {
                taken = std::move(fd);
                return Taken::Yes;
            }
            if (now.kind == Entry::Missing && !make) return Taken::Missing;
        }
        if (std::chrono::steady_clock::now() >= deadline) return Taken::Busy;
        if (busy) std::this_thread::sleep_for(10ms);
    }
}

// Settles the record `recordName` in `folder`, if there is one: what its write left is
// finished or undone and removed, and so is the record. With `keep`, the record is kept taken
// there (made when missing, emptied) for a write that begins.
Settled SettleBeside(int folder, const QByteArray& recordName, std::chrono::milliseconds wait,
                     Fd* keep = nullptr) {
    if (keep == nullptr && EntryIn(folder, recordName).kind == Entry::Missing) {
        return Settled::Clear;
    }
    Fd fd;
    switch (TakeRecord(folder, recordName, keep != nullptr, wait, fd)) {
        case Taken::Yes:
            break;
        case Taken::Missing:
            return Settled::Clear;
        case Taken::Busy:
            return Settled::Busy;
        case Taken::Failed:
            return Settled::Mixed;
    }
    const std::optional<QByteArray> bytes = ReadAll(fd.Get(), kRecordLimit);
    if (!bytes) return Settled::Mixed;
    Settled settled = Settled::Clear;
    if (const std::optional<WriteRecord> record = ParseRecord(*bytes)) {
        settled = SettleRecord(*record, folder);
    }
    if (settled != Settled::Clear) return settled;
    if (keep != nullptr) {
        if (::ftruncate(fd.Get(), 0) != 0) return Settled::Whole;
        *keep = std::move(fd);
        return Settled::Clear;
    }
    // Removed while it is held, so that no other program takes it meanwhile.
    return Removed(folder, recordName) ? Settled::Clear : Settled::Whole;
}

// Settles what a write left beside the file `path` leads to (its record there). Most files have
// none: that is found without opening anything.
Settled SettlePath(const QString& path, std::chrono::milliseconds wait) {
    // A name that leads to a file this program holds open has nothing beside it to settle.
    if (!IsExactFileName(path) || path.startsWith(QLatin1String("/proc/self/fd/"))) {
        return Settled::Clear;
    }
    QByteArray target = NativeName(path);
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        target = NativeName(WriteTarget(path));
    }
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folderName =
        slash < 0 ? QByteArray(".") : target.left(std::max<qsizetype>(slash, 1));
    const QByteArray name = target.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") return Settled::Clear;
    const QByteArray record = RecordName(name);
    if (::lstat((folderName + '/' + record).constData(), &st) != 0 && errno == ENOENT) {
        return Settled::Clear;
    }
    const Fd folder(::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid()) return Settled::Clear;
    return SettleBeside(folder.Get(), record, wait);
}

void SettleQuietly(const QString& path) { SettlePath(path, 0ms); }

// ---- One write ----------------------------------------------------------------------------

// One file of a write: where it lands, what stood there when the write began, its new content
// beside it (held open until the write is over, so the system cannot give its number to
// another file) and, while the other files go in place, its previous content.
struct Placement {
    QString path;                       // as given
    const QByteArray* bytes = nullptr;  // the new content, when the write is given it
    QString folderPath;                 // the folder the file lands in
    Fd folder;
    QByteArray name;         // the file's name in that folder
    Entry before;            // what the name held when the write began
    Fd aside;                // the new content
    QByteArray asideName;    // its hidden name
    bool asideMade = false;  // and it is there, until it is put in place
    struct stat written {};  // the new content as it was written
    QByteArray kept;         // the hidden name of the previous content, when it is kept
    bool keptMade = false;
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

// The record of a write, beside its first file, held (and locked) from before the write makes
// any file of its own until it has removed them.
class Journal {
public:
    // Takes the record beside the first file (waiting for another program's write of it),
    // settles what an earlier write of the files left, and records this write: the hidden
    // names of its own files are chosen and the record reaches the disk before any is made.
    bool Begin(std::vector<Placement>& files) {
        const Placement& first = files.front();
        folder_ = first.folder.Get();
        name_ = RecordName(first.name);
        if (SettleBeside(folder_, name_, kWaitForOtherWrite, &fd_) != Settled::Clear) {
            return false;
        }
        if (!Record(files)) {
            End();
            return false;
        }
        return true;
    }

    // Records that every new content is whole on disk: from here on, a write that dies is
    // finished.
    bool Commit(const std::vector<Placement>& files) {
        if (Fails(FileWriteStep::CommitJournal, files.front().path)) return false;
        for (size_t i = 0; i < files.size(); ++i) {
            RecordedFile& f = recorded_[i];
            f.aside = IdOf(files[i].written);
            if (f.keeps) {
                const Entry kept = EntryIn(files[i].folder.Get(), files[i].kept);
                if (kept.kind != Entry::Plain) return false;
                f.kept = IdOf(kept.st);
            }
        }
        return Append(PlacingLine(recorded_));
    }

    // Records how a write that failed while its files went in place ends.
    void Mark(const char* state) { Append(SealedLine(state)); }

    // The write is over: the record goes.
    void End() {
        Removed(folder_, name_);
        fd_.Reset();
    }

private:
    // Settles what earlier writes left beside the other files, then writes the record.
    bool Record(std::vector<Placement>& files) {
        const Placement& first = files.front();
        for (size_t i = 1; i < files.size(); ++i) {
            if (SettleBeside(files[i].folder.Get(), RecordName(files[i].name),
                             kWaitForOtherWrite) != Settled::Clear) {
                return false;
            }
        }
        if (Fails(FileWriteStep::BeginJournal, first.path)) return false;
        // What an earlier write was settled to is what this one begins with.
        for (Placement& p : files) {
            p.before = EntryIn(p.folder.Get(), p.name);
            if (p.before.kind == Entry::Other) return false;
        }

        const QByteArray writeId = NewWriteId();
        std::vector<RecordedFile> recorded;
        for (size_t i = 0; i < files.size(); ++i) {
            Placement& p = files[i];
            struct stat folder {};
            if (::fstat(p.folder.Get(), &folder) != 0) return false;
            p.asideName = HiddenName(p.name, writeId, "new");
            // The last file needs no copy of its past: when it fails, it has not replaced
            // anything.
            if (i + 1 < files.size() && p.before.kind == Entry::Plain) {
                p.kept = HiddenName(p.name, writeId, "old");
            }
            RecordedFile f;
            f.folderPath = NativeName(p.folderPath);
            f.folder = IdOf(folder);
            f.name = p.name;
            f.keeps = !p.kept.isEmpty();
            if (p.before.kind == Entry::Plain) f.before = IdOf(p.before.st);
            recorded.push_back(std::move(f));
        }
        const QByteArray start = RecordStart(writeId, recorded);
        if (::pwrite(fd_.Get(), start.constData(), static_cast<size_t>(start.size()), 0) !=
                start.size() ||
            !Sync(fd_.Get()) || !Sync(folder_)) {
            return false;
        }
        size_ = start.size();
        recorded_ = std::move(recorded);
        return true;
    }

    bool Append(const QByteArray& line) {
        if (::pwrite(fd_.Get(), line.constData(), static_cast<size_t>(line.size()), size_) !=
                line.size() ||
            !Sync(fd_.Get())) {
            return false;
        }
        size_ += line.size();
        return true;
    }

    int folder_ = -1;
    QByteArray name_;
    Fd fd_;
    qint64 size_ = 0;
    std::vector<RecordedFile> recorded_;
};

// A new, empty file beside the file, with the permissions the file has (a new file gets
// those of any new file).
bool MakeAside(Placement& p) {
    if (Fails(FileWriteStep::WriteAside, p.path)) return false;
    const bool existed = p.before.kind == Entry::Plain;
    p.aside = MakeHiddenFile(p.folder.Get(), p.asideName, existed ? 0600 : 0666);
    if (!p.aside.Valid()) return false;
    p.asideMade = true;
    if (existed) GiveMode(p.aside.Get(), p.before.st.st_mode & 0777);
    return true;
}

// The new content, written, is still the file made for it, and has reached the disk.
bool AsideIsWhole(Placement& p) {
    const Entry entry = EntryIn(p.folder.Get(), p.asideName);
    if (entry.kind != Entry::Plain || !Sync(p.aside.Get()) ||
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

// A copy of the file's present content under its hidden name beside it, with its permissions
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
    const Fd to = MakeHiddenFile(p.folder.Get(), p.kept, 0600);
    if (!to.Valid()) return false;
    p.keptMade = true;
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
        whole = Sync(to.Get());
    }
    return whole;
}

// The file's present content kept under its hidden name beside it until the write is done: a
// second link to the same file where the file system has them, a copy otherwise. Only the
// plain file the write began with is kept: anything else there now fails the write.
bool KeepPrevious(Placement& p) {
    if (Fails(FileWriteStep::KeepPrevious, p.path) ||
        !Unchanged(p.before, EntryIn(p.folder.Get(), p.name))) {
        return false;
    }
    if (!Fails(FileWriteStep::LinkPrevious, p.path)) {
        // A link to the name itself, never to what a link there would lead to.
        if (::linkat(p.folder.Get(), p.name.constData(), p.folder.Get(), p.kept.constData(), 0) ==
            0) {
            p.keptMade = true;
            const Entry kept = EntryIn(p.folder.Get(), p.kept);
            return kept.kind == Entry::Plain && Unchanged(p.before, kept);
        }
        if (errno == EEXIST) return false;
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
    p.asideMade = false;
    return true;
}

// Every file put in place gets its previous content back (a file that was not there goes
// again); false when any does not.
bool PutBack(std::vector<Placement>& files) {
    bool back = true;
    for (Placement& p : files) {
        if (!p.placed) continue;
        if (Fails(FileWriteStep::PutBack, p.path)) {
            back = false;
        } else if (p.kept.isEmpty()) {
            back = Removed(p.folder.Get(), p.name) && back;
        } else if (::renameat(p.folder.Get(), p.kept.constData(), p.folder.Get(),
                              p.name.constData()) == 0) {
            p.keptMade = false;
        } else {
            back = false;
        }
        Sync(p.folder.Get());
    }
    return back;
}

// Removes the write's own files that are still there; false when any stays.
bool RemoveOwnFiles(std::vector<Placement>& files) {
    bool removed = true;
    for (Placement& p : files) {
        if (p.asideMade) removed = Removed(p.folder.Get(), p.asideName) && removed;
        if (p.keptMade) removed = Removed(p.folder.Get(), p.kept) && removed;
        p.asideMade = p.keptMade = false;
    }
    return removed;
}

// Syncs the folders of the files, each once: their new names reach the disk.
void SyncFolders(const std::vector<Placement>& files) {
    std::vector<struct stat> synced;
    for (const Placement& p : files) {
        struct stat folder {};
        if (::fstat(p.folder.Get(), &folder) != 0) continue;
        if (std::none_of(synced.begin(), synced.end(), [&folder](const struct stat& done) {
                return SameFileOnDisk(done, folder);
            })) {
            Sync(p.folder.Get());
            synced.push_back(folder);
        }
    }
}

// Writes the files: the record of the write, then each one's new content beside it (through
// `fill`), then the previous content of all but the last kept, then each put in place. When
// the write fails before its files go in place, its own files go; when it fails while they
// go, those put in place get their past back. Whatever cannot be removed or put back stays
// named in the record, for the next open or write of the files to settle.
bool WriteInPlaces(std::vector<Placement>& files, const std::function<bool(Placement& p)>& fill) {
    Journal journal;
    if (!journal.Begin(files)) return false;
    const auto giveUp = [&files, &journal] {
        if (RemoveOwnFiles(files)) journal.End();
        return false;
    };
    for (Placement& p : files) {
        if (!MakeAside(p) || Fails(FileWriteStep::FillAside, p.path) || !fill(p) ||
            !AsideIsWhole(p)) {
            return giveUp();
        }
    }
    for (Placement& p : files) {
        if (!p.kept.isEmpty() && !KeepPrevious(p)) return giveUp();
    }
    // The names of the new and kept files reach the disk before the record says they are
    // there.
    SyncFolders(files);
    if (!journal.Commit(files)) return giveUp();
    for (Placement& p : files) {
        if (PutInPlace(p, files)) continue;
        // Nothing is put back over another program's write: what is there is that program's.
        if (!NoOtherWrite(files)) {
            journal.Mark("drop");
            return giveUp();
        }
        journal.Mark("undo");
        if (PutBack(files)) return giveUp();
        return false;
    }
    // The new names reach the disk (a USB stick may be pulled out once the save is done)
    // before the record of the write goes.
    SyncFolders(files);
    if (!Fails(FileWriteStep::EndJournal, files.front().path) && RemoveOwnFiles(files)) {
        journal.End();
    }
    return true;
}

}  // namespace

bool WriteFileThrough(const QString& path, const std::function<bool(const QString& aside)>& fill) {
    std::vector<Placement> files(1);
    if (!Prepare(files[0], path)) return false;
    return WriteInPlaces(files, [&fill](Placement& p) {
        // The writer is given the new file through the descriptor held for it, never by a name
        // in its folder, which may lead elsewhere by now.
        const QString held = QStringLiteral("/proc/self/fd/%1").arg(p.aside.Get());
        struct stat viaName {};
        struct stat made {};
        if (::stat(NativeName(held).constData(), &viaName) != 0 ||
            ::fstat(p.aside.Get(), &made) != 0 || !SameFileOnDisk(viaName, made)) {
            return false;
        }
        return fill(held);
    });
}

bool RemoveFile(const QString& path) {
    if (!IsExactFileName(path)) return false;
    // What a write of the file that stopped midway left goes too.
    SettleQuietly(path);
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
    if (files.empty()) return true;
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

namespace {

// What a name leads to, to tell whether a file was replaced or written meanwhile.
struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime {};
    bool operator==(const Stamp& other) const {
        return exists == other.exists && dev == other.dev && ino == other.ino &&
               size == other.size && mtime.tv_sec == other.mtime.tv_sec &&
               mtime.tv_nsec == other.mtime.tv_nsec;
    }
};

std::vector<Stamp> StampsOf(const std::vector<QString>& paths) {
    std::vector<Stamp> stamps;
    for (const QString& path : paths) {
        struct stat st {};
        Stamp stamp;
        if (::stat(NativeName(path).constData(), &st) == 0) {
            stamp = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
        }
        stamps.push_back(stamp);
    }
    return stamps;
}

}  // namespace

bool ReadFilesTogether(const std::vector<QString>& paths, const std::function<void()>& read) {
    const auto deadline = std::chrono::steady_clock::now() + kWaitForOtherWrite;
    const auto left = [&deadline] {
        return std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(
                                 deadline - std::chrono::steady_clock::now()));
    };
    for (;;) {
        for (const QString& path : paths) {
            const Settled settled = SettlePath(path, left());
            if (settled == Settled::Mixed || settled == Settled::Busy) return false;
        }
        const std::vector<Stamp> before = StampsOf(paths);
        read();
        // Read again should another program have begun a write of the files meanwhile.
        bool again = false;
        for (const QString& path : paths) {
            const Settled settled = SettlePath(path, 0ms);
            if (settled == Settled::Mixed) return false;
            again = again || settled == Settled::Busy;
        }
        if (!again && StampsOf(paths) == before) return true;
        if (left() == 0ms) return false;
        std::this_thread::sleep_for(10ms);
    }
}

void SetFileWriteFault(FileWriteFault fault) { Fault() = std::move(fault); }

}  // namespace meridant
