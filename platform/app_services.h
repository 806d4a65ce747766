#pragma once
// Program-wide services: the help file, the system information program and the per-user
// settings store that keeps the window placement. Each has a test hook.
#include <QString>
#include <functional>

namespace meridant {

// Opens the help file `path` with the system's viewer for it; false when that fails. The file
// is not tested for existence first.
bool OpenHelpFile(const QString& path);
using HelpFileHook = std::function<bool(const QString& path)>;
void SetHelpFileHook(HelpFileHook hook);

// Starts the program `path` as a separate process with a normal window; false when it cannot
// be started.
bool StartProgram(const QString& path);
using StartProgramHook = std::function<bool(const QString& path)>;
void SetStartProgramHook(StartProgramHook hook);

// The per-user settings store: value `key` of `section` under `appName`, or `defaultValue`
// when it is absent. The store is a file below the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), looked up afresh on every call. A store file that is not
// a plain file or is larger than an INI file can be (kTextFileLimit) is neither read nor
// written: every value is then absent and every save fails.
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
// Stores `value` under `appName`, `section`, `key`; false when the store cannot be written.
bool SaveSetting(const QString& appName, const QString& section, const QString& key,
                 const QString& value);
// The file that holds the settings of `appName`.
QString SettingsFilePath(const QString& appName);

}  // namespace meridant
