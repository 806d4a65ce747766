#pragma once
// Private-profile (INI) files with the behaviour the program relies on:
// section and key names compared without regard to case, the first match wins,
// a missing file, section or key gives the default, values are trimmed of blanks
// and cut to fit the caller's buffer (bufferSize - 1 characters), no escapes.
// Writing replaces the key's line in place, appends a missing key to its section
// or a missing section to the end of the file, and keeps every other line as it was.
// Files are UTF-8. A file that is not a plain file or is larger than an INI file can be
// (kTextFileLimit) is not read: it gives the defaults and is not written.
#include <QString>

namespace meridant {

// Value of `key` in `section` of `fileName`, at most bufferSize - 1 characters.
QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, const QString& fileName,
                                int bufferSize);

// Writes `key`=`value` into `section` of `fileName`, creating the file when it is missing.
// Returns false when the file cannot be read or written; it then stays as it was.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName);

}  // namespace meridant
