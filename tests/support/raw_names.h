#pragma once
// File names whose bytes are not UTF-8, as names made on another system arrive (a GBK name
// unpacked here). They are made and looked at through the system's own calls, byte for byte;
// QtName gives what a file dialog hands the program for such a name.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <algorithm>
#include <optional>

namespace meridant::test {

// "中文" in GBK, as a Chinese system writes it: not UTF-8.
inline const QByteArray kGbkName = QByteArray("\xd6\xd0\xce\xc4", 4);

// The raw name of `path` below `folder`, joined with "/".
inline QByteArray RawPath(const QString& folder, const QByteArray& raw) {
    return QFile::encodeName(folder) + '/' + raw;
}

// What the program is given for the raw name below `folder` (its bytes decoded as Qt does).
inline QString QtName(const QString& folder, const QByteArray& raw) {
    return QFile::decodeName(RawPath(folder, raw));
}

// Make a folder or a file of raw name `raw` below `folder`.
inline bool MakeRawFolder(const QString& folder, const QByteArray& raw) {
    return ::mkdir(RawPath(folder, raw).constData(), 0700) == 0;
}

inline bool MakeRawFile(const QString& folder, const QByteArray& raw, const QByteArray& content) {
    const int fd = ::open(RawPath(folder, raw).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, content.constData(), static_cast<size_t>(content.size())) ==
                         static_cast<ssize_t>(content.size());
    return ::close(fd) == 0 && written;
}

// The content of the file of raw name `raw` below `folder`; nullopt when it cannot be read.
inline std::optional<QByteArray> ReadRawFile(const QString& folder, const QByteArray& raw) {
    const int fd = ::open(RawPath(folder, raw).constData(), O_RDONLY);
    if (fd < 0) return std::nullopt;
    QByteArray content;
    char chunk[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) content.append(chunk, n);
    ::close(fd);
    return content;
}

// The raw names of everything below the folder of raw name `folder` (subfolders included, as
// "sub/name"), sorted.
inline QList<QByteArray> RawTreeAt(const QByteArray& folder, const QByteArray& prefix) {
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name = entry->d_name;
        if (name == "." || name == "..") continue;
        names.append(prefix + name);
        struct stat st {};
        const QByteArray path = folder + '/' + name;
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            names += RawTreeAt(path, prefix + name + '/');
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

inline QList<QByteArray> RawTree(const QString& folder) {
    return RawTreeAt(QFile::encodeName(folder), QByteArray());
}

// Removes everything below the folder of raw name `folder`, byte for byte (Qt cannot remove
// what it cannot name).
inline void RemoveRawTreeAt(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name = entry->d_name;
        if (name == "." || name == "..") continue;
        const QByteArray path = folder + '/' + name;
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            RemoveRawTreeAt(path);
            ::rmdir(path.constData());
        } else {
            ::unlink(path.constData());
        }
    }
    ::closedir(dir);
}

// Empties `folder` when it goes, so that the temporary folder holding it can go too.
class RawNamesCleanup {
public:
    explicit RawNamesCleanup(const QString& folder) : folder_(QFile::encodeName(folder)) {}
    ~RawNamesCleanup() { RemoveRawTreeAt(folder_); }
    RawNamesCleanup(const RawNamesCleanup&) = delete;
    RawNamesCleanup& operator=(const RawNamesCleanup&) = delete;

private:
    QByteArray folder_;
};

}  // namespace meridant::test
