// Reading the program's files: plain files only, looked up without blocking, never past the
// size that fits their kind; files written together read together, once what a write of them
// that stopped midway left is settled (platform/record_settling.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <thread>

#include "platform/binary_file.h"
#include "platform/folder_files.h"
#include "platform/record_settling.h"

namespace meridant {

namespace {

using namespace std::chrono_literals;

// Opens a plain file for reading, once what a write of it that stopped midway left is settled
// (without waiting for another program's write; a file alone is whole either way). The name is
// looked up before it is opened, so a pipe or a device is never opened at all; the opened file
// is looked at once more (the name may have changed in between), and the open itself never
// waits.
bool OpenPlainFile(QFile& file, const QString& path) {
    if (path.isEmpty()) return false;
    SettlePaths({path}, 0ms);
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

// Where a name leads: its landing, with the folder's links followed too.
QString PlaceOf(const QString& path) {
    const std::optional<Landing> landing = LandingOf(path);
    if (!landing) return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString folder = QFileInfo(landing->folderPath).canonicalFilePath();
    if (folder.isEmpty()) {
        return QDir::cleanPath(QDir(landing->folderPath).filePath(landing->fileName));
    }
    return QDir(folder).filePath(landing->fileName);
}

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

bool SameFile(const QString& a, const QString& b) {
    if (PlaceOf(a) == PlaceOf(b)) return true;
    struct stat sa {};
    struct stat sb {};
    return ::stat(NativeName(a).constData(), &sa) == 0 &&
           ::stat(NativeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool ReadFilesTogether(const std::vector<QString>& paths, const std::function<void()>& read) {
    const auto deadline = std::chrono::steady_clock::now() + kWaitForOtherWrite;
    const auto left = [&deadline] {
        return std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(
                                 deadline - std::chrono::steady_clock::now()));
    };
    for (;;) {
        const Settled settled = SettlePaths(paths, left());
        if (settled == Settled::Mixed || settled == Settled::Busy) return false;
        const std::vector<Stamp> before = StampsOf(paths);
        read();
        // Read again should another program have begun a write of the files meanwhile.
        const Settled after = SettlePaths(paths, 0ms);
        if (after == Settled::Mixed) return false;
        if (after != Settled::Busy && StampsOf(paths) == before) return true;
        if (left() == 0ms) return false;
        std::this_thread::sleep_for(10ms);
    }
}

}  // namespace meridant
