#pragma once
// The program folder: the folder of the executable, where the language files, the settings
// file, the factory files and the item files lie. Tests point it at a temporary folder.
#include <QString>

namespace meridant {

// The program folder, without a trailing separator.
QString AppPath();
// Overrides the program folder (tests); an empty text restores the executable's folder.
void SetAppPath(const QString& folder);
// The program folder joined with a relative path written with "\" or "/"
// (AppFile("\\language\\mysetup.ini")).
QString AppFile(const QString& relative);
// True when the file exists (a directory look-up, as the program's existence tests are).
bool FileExists(const QString& path);

}  // namespace meridant
