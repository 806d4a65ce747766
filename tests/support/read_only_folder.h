#pragma once
// Makes a folder read-only while the object lives: nothing can be made, renamed or removed in
// it, while the files already in it can still be written. Permissions do not stop the
// superuser, so for the superuser the file system's immutable flag is set as well. Made()
// tells whether it worked (a file system without the flag may not); the folder is given back
// as it was on Release() or at the end.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace meridant::test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) {
        folder_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st {};
        if (folder_ < 0 || ::fstat(folder_, &st) != 0) return;
        mode_ = st.st_mode & 07777;
        ::fchmod(folder_, mode_ & ~0222);
        int flags = 0;
        if (::geteuid() == 0 && ::ioctl(folder_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ::ioctl(folder_, FS_IOC_SETFLAGS, &flags) == 0;
        }
        const int probe = ::openat(folder_, ".read-only-probe", O_WRONLY | O_CREAT | O_EXCL, 0600);
        made_ = probe < 0;
        if (probe >= 0) {
            ::close(probe);
            ::unlinkat(folder_, ".read-only-probe", 0);
        }
    }
    ~ReadOnlyFolder() { Release(); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Made() const { return made_; }

    void Release() {
        if (folder_ < 0) return;
        int flags = 0;
        if (immutable_ && ::ioctl(folder_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(folder_, FS_IOC_SETFLAGS, &flags);
        }
        ::fchmod(folder_, mode_);
        ::close(folder_);
        folder_ = -1;
    }

private:
    int folder_ = -1;
    mode_t mode_ = 0700;
    bool immutable_ = false;
    bool made_ = false;
};

}  // namespace meridant::test
