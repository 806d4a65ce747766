#pragma once
// A temporary program folder for the lifetime of the object: AppPath() points at it, and the
// real program folder (where the build placed the executables and the language files) is
// restored afterwards.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace meridant {

class TempProgramFolder {
public:
    // With `withLanguageFiles`, the language files of the build are copied into the folder's
    // "language" subfolder (see CopyLanguageFiles).
    explicit TempProgramFolder(bool withLanguageFiles = false);
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    // The folder, without a trailing separator.
    QString Path() const { return dir_.path(); }
    // The folder joined with a relative path written with "/" or "\".
    QString File(const QString& relative) const;

    // Writes a file below the folder (its subfolders are created); false on failure.
    bool WriteFile(const QString& relative, const QByteArray& bytes) const;
    // Writes a text file, UTF-8.
    bool WriteText(const QString& relative, const QString& text) const;
    // The content of a file below the folder, or nullopt when it cannot be read.
    std::optional<QByteArray> ReadFile(const QString& relative) const;
    bool Exists(const QString& relative) const;
    bool Remove(const QString& relative) const;

    // Copies every file of the build's language folder into "language" below this folder;
    // false when the build's language folder is missing or a copy fails.
    bool CopyLanguageFiles() const;
    // Copies one file from the build's program folder to the same relative place here.
    bool CopyFromBuild(const QString& relative) const;

    // The build's program folder (the folder of the test executable).
    static QString BuildProgramFolder();

private:
    QTemporaryDir dir_;
    QString buildFolder_;
};

}  // namespace meridant
