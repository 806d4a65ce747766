#pragma once
// Things that can stand under a file's name in place of a plain file of the expected size: a
// named pipe (with a writer on its far side, so that a wrong open cannot hang the test), a link
// to /dev/zero (endless), a sparse file of 3 GB (huge, at no cost to the disk), a folder, or
// nothing at all. Each reader and writer of the program's files is tried on every one of them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <memory>

#include "support/watched_fifo.h"

namespace meridant::test {

enum class OddFile { Pipe, LinkToZero, HugeSparseFile, Folder, Missing };

struct OddFileCase {
    const char* name;
    OddFile kind;
};

inline constexpr OddFileCase kOddFiles[] = {
    {"named pipe", OddFile::Pipe},
    {"link to /dev/zero", OddFile::LinkToZero},
    {"3 GB sparse file", OddFile::HugeSparseFile},
    {"folder", OddFile::Folder},
    {"missing file", OddFile::Missing},
};

inline constexpr qint64 kHugeFileSize = qint64(3) << 30;

// One odd file under `path` for the lifetime of the object (a pipe is removed again with it).
class MadeOddFile {
public:
    MadeOddFile(const QString& path, OddFile kind) : path_(path), kind_(kind) {
        const QByteArray name = QFile::encodeName(path);
        switch (kind) {
            case OddFile::Pipe:
                fifo_ = std::make_unique<WatchedFifo>(path);
                made_ = fifo_->Made();
                break;
            case OddFile::LinkToZero:
                made_ = ::symlink("/dev/zero", name.constData()) == 0;
                break;
            case OddFile::HugeSparseFile: {
                const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                made_ = fd >= 0 && ::ftruncate(fd, kHugeFileSize) == 0;
                if (fd >= 0) ::close(fd);
                break;
            }
            case OddFile::Folder:
                made_ = QDir().mkpath(path);
                break;
            case OddFile::Missing:
                made_ = !QFile::exists(path);
                break;
        }
    }
    ~MadeOddFile() {
        fifo_.reset();
        if (kind_ == OddFile::Pipe) ::unlink(QFile::encodeName(path_).constData());
    }
    MadeOddFile(const MadeOddFile&) = delete;
    MadeOddFile& operator=(const MadeOddFile&) = delete;

    bool Made() const { return made_; }

    // Whether anything opened the pipe so far (never for the others); ends the pipe's watch.
    bool Opened() { return fifo_ && fifo_->Opened(); }

    // Whether the name still holds what was made, untouched: the same kind of thing, the sparse
    // file still 3 GB without a byte written into it, no file where there was none.
    bool Unchanged() const {
        const QByteArray name = QFile::encodeName(path_);
        struct stat st {};
        const bool exists = ::lstat(name.constData(), &st) == 0;
        switch (kind_) {
            case OddFile::Pipe:
                return exists && S_ISFIFO(st.st_mode);
            case OddFile::LinkToZero: {
                char target[32] = {};
                return exists && S_ISLNK(st.st_mode) &&
                       ::readlink(name.constData(), target, sizeof target - 1) == 9 &&
                       QByteArray(target) == "/dev/zero";
            }
            case OddFile::HugeSparseFile:
                return exists && S_ISREG(st.st_mode) && st.st_size == kHugeFileSize &&
                       st.st_blocks == 0;
            case OddFile::Folder:
                return exists && S_ISDIR(st.st_mode) &&
                       QDir(path_).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            case OddFile::Missing:
                return !exists;
        }
        return false;
    }

private:
    QString path_;
    OddFile kind_;
    bool made_ = false;
    std::unique_ptr<WatchedFifo> fifo_;
};

}  // namespace meridant::test
