#pragma once
// Everything below a folder as it stands, to tell whether anything in it changed, byte for
// byte, and to lay the same tree out again elsewhere (as a copy does, every file then under
// other device and inode numbers, a second link becoming a file of its own): each entry's kind
// and permissions, a plain file's bytes (a file too large to be read whole: its size and the
// blocks it takes, as a sparse file keeps them), a link's target. Nothing is opened but plain
// files and folders; names are the system's bytes, relative to the folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <map>

namespace meridant::test {

struct SnapshotEntry {
    enum Kind { Plain, Link, Folder, Pipe, Other } kind = Other;
    QByteArray bytes;  // a plain file's content, a link's target
    qint64 size = 0;
    qint64 blocks = 0;  // of a plain file too large to be read
    mode_t mode = 0;
    bool operator==(const SnapshotEntry&) const = default;
};
using FolderSnapshot = std::map<QByteArray, SnapshotEntry>;

inline constexpr qint64 kLargestSnapshotFile = 16 * 1024 * 1024;

namespace snapshot_detail {

// The bytes of a plain file of `size` bytes (as many as it holds).
inline QByteArray ReadPlain(const QByteArray& path, qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    qint64 got = 0;
    while (fd >= 0 && got < size) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(size - got));
        if (n <= 0) break;
        got += n;
    }
    if (fd >= 0) ::close(fd);
    bytes.truncate(got);
    return bytes;
}

inline void Walk(const QByteArray& root, const QByteArray& relative, FolderSnapshot& into) {
    const QByteArray folder = relative.isEmpty() ? root : root + '/' + relative;
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr) return;
    while (const struct dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..") continue;
        const QByteArray key = relative.isEmpty() ? name : relative + '/' + name;
        const QByteArray path = root + '/' + key;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) continue;
        SnapshotEntry entry;
        entry.mode = st.st_mode & 07777;
        entry.size = st.st_size;
        if (S_ISREG(st.st_mode)) {
            entry.kind = SnapshotEntry::Plain;
            if (st.st_size > kLargestSnapshotFile) {
                entry.blocks = st.st_blocks;
            } else {
                entry.bytes = ReadPlain(path, st.st_size);
            }
        } else if (S_ISLNK(st.st_mode)) {
            entry.kind = SnapshotEntry::Link;
            char target[4096];
            const ssize_t n = ::readlink(path.constData(), target, sizeof target);
            if (n > 0) entry.bytes = QByteArray(target, n);
        } else if (S_ISDIR(st.st_mode)) {
            entry.kind = SnapshotEntry::Folder;
            entry.size = 0;
        } else if (S_ISFIFO(st.st_mode)) {
            entry.kind = SnapshotEntry::Pipe;
        }
        into[key] = entry;
        if (entry.kind == SnapshotEntry::Folder) Walk(root, key, into);
    }
    ::closedir(dir);
}

}  // namespace snapshot_detail

inline FolderSnapshot SnapshotOf(const QString& folder) {
    FolderSnapshot snapshot;
    snapshot_detail::Walk(QFile::encodeName(folder), QByteArray(), snapshot);
    return snapshot;
}

// Lays the tree out below `folder` (which exists); false when any entry cannot be made.
inline bool LayOut(const FolderSnapshot& snapshot, const QString& folder) {
    const QByteArray root = QFile::encodeName(folder);
    bool made = true;
    // A map keeps a folder before the entries in it.
    for (const auto& [key, entry] : snapshot) {
        const QByteArray path = root + '/' + key;
        switch (entry.kind) {
            case SnapshotEntry::Plain: {
                const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, entry.mode);
                if (fd < 0) {
                    made = false;
                    break;
                }
                const bool written =
                    entry.blocks != 0 || entry.size > kLargestSnapshotFile
                        ? ::ftruncate(fd, entry.size) == 0
                        : ::write(fd, entry.bytes.constData(),
                                  static_cast<size_t>(entry.bytes.size())) == entry.bytes.size();
                made = ::fchmod(fd, entry.mode) == 0 && written && made;
                ::close(fd);
                break;
            }
            case SnapshotEntry::Link:
                made = ::symlink(entry.bytes.constData(), path.constData()) == 0 && made;
                break;
            case SnapshotEntry::Folder:
                made = ::mkdir(path.constData(), entry.mode) == 0 && made;
                break;
            case SnapshotEntry::Pipe:
                made = ::mkfifo(path.constData(), entry.mode) == 0 && made;
                break;
            case SnapshotEntry::Other:
                made = false;
                break;
        }
    }
    return made;
}

}  // namespace meridant::test
