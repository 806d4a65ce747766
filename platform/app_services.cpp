#include "platform/app_services.h"

#include <QDesktopServices>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "platform/binary_file.h"

namespace meridant {

namespace {

// QSettings opens and reads its file, and the lock file beside it, without looking at what
// they are: a named pipe would hold it forever and a link to a device would fill the memory.
// The store is used only when each is missing or a plain file of at most an INI file's size,
// under an exact name.
bool StoreUsable(const QString& path) {
    if (!IsExactFileName(path)) return false;
    for (const QString& file : {path, path + QStringLiteral(".lock")}) {
        if (FileIsMissing(file)) continue;
        const std::optional<qint64> size = PlainFileSize(file);
        if (!size || *size > kTextFileLimit) return false;
    }
    return true;
}

HelpFileHook& HelpHook() {
    static HelpFileHook hook;
    return hook;
}

StartProgramHook& StartHook() {
    static StartProgramHook hook;
    return hook;
}

}  // namespace

bool OpenHelpFile(const QString& path) {
    if (HelpHook()) {
        const HelpFileHook hook = HelpHook();
        return hook(path);
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetHelpFileHook(HelpFileHook hook) { HelpHook() = std::move(hook); }

bool StartProgram(const QString& path) {
    if (StartHook()) {
        const StartProgramHook hook = StartHook();
        return hook(path);
    }
    if (path.isEmpty()) return false;
    return QProcess::startDetached(path, {});
}

void SetStartProgramHook(StartProgramHook hook) { StartHook() = std::move(hook); }

QString SettingsFilePath(const QString& appName) {
    // Looked up on every call, so that a changed XDG_CONFIG_HOME (tests) takes effect.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder + u'/' + appName + u'/' + appName + QStringLiteral(".conf");
}

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue) {
    const QString path = SettingsFilePath(appName);
    if (!StoreUsable(path)) return defaultValue;
    QSettings store(path, QSettings::IniFormat);
    store.beginGroup(section);
    if (!store.contains(key)) return defaultValue;
    return store.value(key).toString();
}

bool SaveSetting(const QString& appName, const QString& section, const QString& key,
                 const QString& value) {
    const QString path = SettingsFilePath(appName);
    if (!StoreUsable(path)) return false;
    QSettings store(path, QSettings::IniFormat);
    store.beginGroup(section);
    store.setValue(key, value);
    store.endGroup();
    store.sync();
    return store.status() == QSettings::NoError;
}

}  // namespace meridant
