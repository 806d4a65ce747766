#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace meridant {

namespace {

QString& OverriddenPath() {
    static QString path;
    return path;
}

QString ExecutableFolder() {
    if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
    // Without an application object the running executable is found through /proc.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.canonicalFilePath().isEmpty() ? QDir::currentPath()
                                             : QFileInfo(exe.canonicalFilePath()).absolutePath();
}

QString WithoutTrailingSeparator(QString folder) {
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
    return folder;
}

}  // namespace

QString AppPath() {
    const QString& overridden = OverriddenPath();
    return WithoutTrailingSeparator(overridden.isEmpty() ? ExecutableFolder() : overridden);
}

void SetAppPath(const QString& folder) { OverriddenPath() = folder; }

QString AppFile(const QString& relative) {
    QString rest = relative;
    rest.replace(u'\\', u'/');
    while (rest.startsWith(u'/')) rest.remove(0, 1);
    const QString base = AppPath();
    if (rest.isEmpty()) return base;
    return base.endsWith(u'/') ? base + rest : base + u'/' + rest;
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    // A directory look-up for a file name finds files only, never a folder of that name.
    return QFileInfo(path).isFile();
}

}  // namespace meridant
