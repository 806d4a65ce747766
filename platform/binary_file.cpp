#include "platform/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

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

// The name a write to `path` lands on: its symbolic links followed, as QSaveFile does.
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

// The present content of `target` kept under a new name beside it: a second link to the same
// file where the file system has them, a copy otherwise. Empty on failure.
QString KeepAside(const QString& target) {
    const QByteArray from = NativeName(target);
    for (int n = 0; n < 100; ++n) {
        const QString kept = target + QStringLiteral(".previous") + QString::number(n);
        if (::link(from.constData(), NativeName(kept).constData()) == 0) return kept;
        if (errno == EEXIST) continue;
        return QFile::copy(target, kept) ? kept : QString();
    }
    return QString();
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

bool WriteFileThrough(const QString& path, const std::function<bool(const QString& aside)>& fill) {
    if (!IsExactFileName(path)) return false;
    struct stat st {};
    bool missing = false;
    const bool existed = LookUp(path, st, missing);
    if (!existed && !missing) return false;
    const QString target = WriteTarget(path);
    if (Fails(FileWriteStep::WriteAside, path)) return false;

    // A new file of its own beside the target, with the permissions the target has (a new
    // target gets those of any new file).
    QString aside;
    int fd = -1;
    for (int n = 0; n < 100 && fd < 0; ++n) {
        aside = target + QStringLiteral(".%1.new").arg(QRandomGenerator::global()->generate(), 8,
                                                       16, QLatin1Char('0'));
        fd = ::open(NativeName(aside).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    const bool ready = !existed || ::fchmod(fd, st.st_mode & 07777) == 0;
    ::close(fd);

    bool whole = ready && fill(aside);
    if (whole) {
        // What was written reaches the disk before it replaces anything.
        const int written =
            ::open(NativeName(aside).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat ast {};
        whole =
            written >= 0 && ::fstat(written, &ast) == 0 && IsPlain(ast) && ::fsync(written) == 0;
        if (written >= 0) ::close(written);
    }
    if (!whole || Fails(FileWriteStep::PutInPlace, path) ||
        ::rename(NativeName(aside).constData(), NativeName(target).constData()) != 0) {
        ::unlink(NativeName(aside).constData());
        return false;
    }
    return true;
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
    struct Pending {
        const FileContent* content = nullptr;
        QString target;  // where the content lands
        bool existed = false;
        QString kept;  // the previous content while the others are put in place
        std::unique_ptr<QSaveFile> file;
    };
    std::vector<Pending> pending;
    pending.reserve(files.size());
    for (const FileContent& content : files) {
        if (!IsExactFileName(content.path)) return false;
        for (const Pending& other : pending) {
            if (SameFile(other.content->path, content.path)) return false;
        }
        Pending p;
        p.content = &content;
        p.target = WriteTarget(content.path);
        struct stat st {};
        if (::stat(NativeName(content.path).constData(), &st) == 0) {
            if (!IsPlain(st)) return false;
            p.existed = true;
        }
        pending.push_back(std::move(p));
    }

    // Until they are put in place, the new contents live in temporary files that QSaveFile
    // removes when it goes.
    for (Pending& p : pending) {
        const QByteArray& bytes = p.content->bytes;
        p.file = std::make_unique<QSaveFile>(p.content->path);
        // Unbuffered: a buffered write reports success while the later flush may fail unseen
        // (a full disk), and the file put in place would then be a cut one.
        if (Fails(FileWriteStep::WriteAside, p.content->path) ||
            !p.file->open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            p.file->write(bytes) != bytes.size() || p.file->size() != bytes.size()) {
            return false;
        }
    }

    const auto dropKept = [&pending](size_t from) {
        for (size_t i = from; i < pending.size(); ++i) {
            if (!pending[i].kept.isEmpty()) ::unlink(NativeName(pending[i].kept).constData());
        }
    };

    // The last file needs no copy of its past: when it fails, it has not replaced anything.
    for (size_t i = 0; i + 1 < pending.size(); ++i) {
        Pending& p = pending[i];
        if (!p.existed) continue;
        if (!Fails(FileWriteStep::KeepPrevious, p.content->path)) p.kept = KeepAside(p.target);
        if (p.kept.isEmpty()) {
            dropKept(0);
            return false;
        }
    }

    size_t placed = 0;
    for (; placed < pending.size(); ++placed) {
        Pending& p = pending[placed];
        if (Fails(FileWriteStep::PutInPlace, p.content->path)) {
            p.file->cancelWriting();
            break;
        }
        if (!p.file->commit()) break;
    }
    if (placed < pending.size()) {
        // Those put in place get their past back.
        for (size_t i = 0; i < placed; ++i) {
            Pending& p = pending[i];
            if (p.existed) {
                if (::rename(NativeName(p.kept).constData(), NativeName(p.target).constData()) ==
                    0) {
                    p.kept.clear();
                }
            } else {
                ::unlink(NativeName(p.target).constData());
            }
        }
        dropKept(placed);
        return false;
    }
    dropKept(0);
    return true;
}

void SetFileWriteFault(FileWriteFault fault) { Fault() = std::move(fault); }

}  // namespace meridant
