/*
 * Looks up, reads, hashes, renames and removes files by name relative to an open folder
 * descriptor. LandingOf turns a path into a folder and a bare name, and OpenFolder gives the
 * descriptor that the other functions take. CheckedFile compares a file's content with an expected
 * id and keeps it open; its stat result can then go to MoveChecked or RemoveChecked, which compare
 * device and inode numbers to see whether a name leads to that same file.
 */
#include "platform/folder_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace meridant {

QByteArray NativeName(const QString& path) { return QFile::encodeName(path); }

bool IsPlain(const struct stat& st) { return S_ISREG(st.st_mode); }

void Fd::Reset() {
    if (fd_ >= 0) ::close(fd_);
    // With -1 stored, a second Reset or the destructor does nothing; closing the old number again
    // could hit a descriptor opened since.
    fd_ = -1;
}

Entry EntryIn(int folder, const QByteArray& name) {
    Entry entry;
    if (::fstatat(folder, name.constData(), &entry.st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Only ENOENT means the name is free. Another error, such as a denied search, gives Other,
        // so callers don't take the name for an empty place.
        entry.kind = errno == ENOENT ? Entry::Missing : Entry::Other;
    } else {
        entry.kind = IsPlain(entry.st) ? Entry::Plain : Entry::Other;
    }
    return entry;
}

bool SameFileOnDisk(const struct stat& a, const struct stat& b) {
    // Inode numbers are unique only within one device, so both must match.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Sync(int fd) { return ::fsync(fd) == 0; }

void SyncNames(int folder) {
    // The folder is held for searching only: it is synced through a descriptor of its own,
    // which needs the permission to read it.
    const Fd readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.Valid()) ::fsync(readable.Get());
}

bool Removed(int folder, const QByteArray& name) {
    // An empty name counts as removed, so a caller with nothing to remove needs no check of its
    // own.
    return name.isEmpty() || ::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT;
}

bool WriteBytes(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes is a failure too, since retrying it could loop forever.
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

std::optional<QByteArray> ReadAll(int fd, qint64 limit) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    // The extra byte leaves room to meet the end of the file: with 10 bytes and a limit of 100 the
    // buffer is 11, the reads give 10 and then 0, and the result is cut to 10.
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

std::optional<std::vector<QByteArray>> NamesIn(int folder) {
    // A listing of its own: the folder's descriptor stays as it is.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    DIR* dir = ::fdopendir(fd);
    // Once fdopendir succeeds, the descriptor belongs to `dir` and closedir closes it; only on
    // failure must it be closed here.
    if (dir == nullptr) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<QByteArray> names;
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // starts at 0 and is read before closedir can change it.
    errno = 0;
    while (const struct dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names.push_back(name);
    }
    const bool listed = errno == 0;
    ::closedir(dir);
    if (!listed) return std::nullopt;
    return names;
}

ContentId ContentIdOf(const QByteArray& bytes) {
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
}

std::optional<ContentId> ContentIdOfFile(int fd) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char chunk[64 * 1024];
    qint64 size = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(size));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        size += n;
        // The running count is tested, not an earlier stat size, so a file that grows during the
        // read is stopped as well. Exactly 268435456 bytes still pass.
        if (size > kMostRecordedContent) return std::nullopt;
        hash.addData(QByteArrayView(chunk, n));
    }
    return ContentId{size, hash.result()};
}

Checked CheckedFile(int folder, const QByteArray& name, const ContentId& expected) {
    const Entry entry = EntryIn(folder, name);
    if (entry.kind != Entry::Plain || entry.st.st_size != expected.size) return {};
    Checked checked;
    checked.fd = Fd(::openat(folder, name.constData(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // The name may lead elsewhere since EntryIn looked, so the type is checked again on the
    // descriptor itself. A failed read gives nullopt, which never equals `expected`.
    if (!checked.fd.Valid() || ::fstat(checked.fd.Get(), &checked.st) != 0 ||
        !IsPlain(checked.st) || ContentIdOfFile(checked.fd.Get()) != expected) {
        return {};
    }
    return checked;
}

bool Holds(int folder, const QByteArray& name, const std::optional<ContentId>& expected) {
    if (!expected) return EntryIn(folder, name).kind == Entry::Missing;
    return CheckedFile(folder, name, *expected).Valid();
}

bool LeadsTo(int folder, const QByteArray& name, const struct stat& st) {
    const Entry entry = EntryIn(folder, name);
    return entry.kind == Entry::Plain && SameFileOnDisk(entry.st, st);
}

namespace {

int RenameIn(int folder, const QByteArray& from, const QByteArray& to, unsigned int flags) {
    return ::renameat2(folder, from.constData(), folder, to.constData(), flags);
}

// Whether a rename failed only because the file system cannot swap names or keep a name from
// being replaced: it is then renamed as any rename is.
bool FlagsRefused(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

}  // namespace

Move MoveChecked(int folder, const QByteArray& from, const QByteArray& to,
                 const struct stat& expected, NameSwaps swaps) {
    const bool stands = EntryIn(folder, to).kind != Entry::Missing;
    // Either flag makes the rename fail if `to` has appeared or vanished since the lookup.
    const unsigned int flags = stands ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    Move move = Move::Failed;
    if (!(stands && swaps == NameSwaps::Refused)) {
        if (RenameIn(folder, from, to, flags) == 0) {
            move = stands ? Move::Swapped : Move::Moved;
        } else if (!FlagsRefused(errno)) {
            // (EEXIST: something came under the name meanwhile; ENOENT: what stood there went.)
            return Move::Failed;
        }
    }
    // Still Failed here means that the swap was skipped or the flags were refused, so a plain
    // rename is tried, which replaces whatever stands under `to`.
    if (move == Move::Failed) {
        if (::renameat(folder, from.constData(), folder, to.constData()) != 0) return Move::Failed;
        move = Move::Moved;
    }
    // Checked after the rename, because `from` could change until then. If `from` was inode 7 and
    // `to` inode 9, a swap leaves 7 under `to` and 9 under `from`, and Swapped tells the caller
    // that the old file is still there.
    if (LeadsTo(folder, to, expected)) return move;
    // Not the file checked: everything goes back where it was.
    if (move == Move::Swapped) {
        RenameIn(folder, from, to, RENAME_EXCHANGE);
    } else {
        ::renameat(folder, to.constData(), folder, from.constData());
    }
    return Move::Failed;
}

bool RemoveChecked(int folder, const QByteArray& name, const struct stat& expected) {
    const Entry entry = EntryIn(folder, name);
    if (entry.kind == Entry::Missing) return true;
    return entry.kind == Entry::Plain && SameFileOnDisk(entry.st, expected) &&
           Removed(folder, name);
}

namespace {

// The name a write to `path` lands on: its symbolic links followed, as they are now.
QString WriteTarget(const QString& path) {
    QFileInfo info(path);
    if (!info.isSymLink()) return path;
    // A cycle of links would never end: the counter reaches 0 after 127 steps, and the path is
    // then returned unresolved.
    int depth = 128;
    while (--depth && info.isSymLink()) info.setFile(info.symLinkTarget());
    return depth > 0 ? info.filePath() : path;
}

}  // namespace

std::optional<Landing> LandingOf(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const QFileInfo target(WriteTarget(path));
    Landing landing{target.absolutePath(), target.fileName(), NativeName(target.fileName())};
    // A path ending in a slash, such as "/a/b/", has an empty file name and is refused here.
    if (landing.name.isEmpty() || landing.name == "." || landing.name == "..") return std::nullopt;
    return landing;
}

Fd OpenFolder(const QString& folderPath) {
    // An O_PATH descriptor serves for lookups but can't be read or synced, which is why NamesIn
    // and SyncNames open "." anew.
    return Fd(::open(NativeName(folderPath).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace meridant
