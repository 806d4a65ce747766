/*
 * Gives a test its own program folder: the constructor points the program's path at a temporary
 * directory through SetAppPath, and the destructor calls it again with an empty path. The methods
 * that read, write, check, remove or copy files turn relative names into full paths through File,
 * so they agree on separators. Setup problems are recorded as test failures, while the other
 * methods report theirs by return value.
 */
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/app_paths.h"

namespace meridant {

namespace {

// Leading slashes go so that the result can be joined below a folder: "\language\a.txt" becomes
// "language/a.txt", and "/" becomes empty.
QString Normalised(const QString& relative) {
    QString rest = relative;
    rest.replace(u'\\', u'/');
    while (rest.startsWith(u'/')) rest.remove(0, 1);
    return rest;
}

}  // namespace

QString TempProgramFolder::BuildProgramFolder() {
    // The executable's own folder, never the overridden program folder.
    return QCoreApplication::applicationDirPath();
}

TempProgramFolder::TempProgramFolder(bool withLanguageFiles) : buildFolder_(BuildProgramFolder()) {
    // ADD_FAILURE records the failure without leaving the constructor, so the steps below still
    // run.
    if (!dir_.isValid()) ADD_FAILURE() << "Cannot create a temporary program folder";
    SetAppPath(dir_.path());
    if (withLanguageFiles && !CopyLanguageFiles()) {
        ADD_FAILURE() << "Cannot copy the language files from " << buildFolder_.toStdString();
    }
}

TempProgramFolder::~TempProgramFolder() { SetAppPath(QString()); }

QString TempProgramFolder::File(const QString& relative) const {
    const QString rest = Normalised(relative);
    // An empty name, or one of slashes alone, gives the folder itself with no trailing slash.
    return rest.isEmpty() ? Path() : Path() + u'/' + rest;
}

bool TempProgramFolder::WriteFile(const QString& relative, const QByteArray& bytes) const {
    const QString path = File(relative);
    // Opening a file does not create its parent folders; mkpath also succeeds when they already
    // exist.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}

bool TempProgramFolder::WriteText(const QString& relative, const QString& text) const {
    return WriteFile(relative, text.toUtf8());
}

std::optional<QByteArray> TempProgramFolder::ReadFile(const QString& relative) const {
    QFile file(File(relative));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

bool TempProgramFolder::Exists(const QString& relative) const {
    return QFileInfo::exists(File(relative));
}

bool TempProgramFolder::Remove(const QString& relative) const {
    return QFile::remove(File(relative));
}

bool TempProgramFolder::CopyLanguageFiles() const {
    const QDir source(buildFolder_ + QStringLiteral("/language"));
    if (!source.exists()) return false;
    if (!QDir().mkpath(File(QStringLiteral("language")))) return false;
    bool ok = true;
    // Files directly in the source folder are listed; its subfolders are not entered.
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files)) {
        const QString target = File(QStringLiteral("language/") + entry.fileName());
        // QFile::copy refuses to overwrite, so an earlier copy must go first.
        QFile::remove(target);
        if (!QFile::copy(entry.absoluteFilePath(), target)) {
            // One failed copy makes the result false, but the remaining files are still tried.
            ok = false;
            continue;
        }
        // A copy keeps the source's permissions: the program rewrites some of these files.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return ok;
}

bool TempProgramFolder::CopyFromBuild(const QString& relative) const {
    const QString rest = Normalised(relative);
    const QString target = File(rest);
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) return false;
    QFile::remove(target);
    if (!QFile::copy(buildFolder_ + u'/' + rest, target)) return false;
    return QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
}

}  // namespace meridant
