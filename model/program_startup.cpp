/*
 * Reads and writes the start-up settings in one INI section, using text conversions with fall-back
 * values. ReadProgramSettings fills the shared variables of program_settings, and
 * WriteStartupSettings later saves from them, so reading has to come first or the start value of
 * ComPort would overwrite the stored port.
 */
#include "model/program_startup.h"

#include <optional>

#include "model/program_settings.h"
#include "platform/app_paths.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

const QString kSection = QStringLiteral("language");

// A value of at most 511 characters, read through a buffer of 512 characters.
QString ReadSetting(const QString& key) {
    // An absent key yields the empty default, which then fails conversion and lets the caller's
    // fall-back apply.
    return GetPrivateProfileString(kSection, key, QString(), SettingsFileName(), 512).trimmed();
}

// "0" is false and any other number true; "True" and "False" are read as well.
std::optional<bool> ToBoolean(const QString& text) {
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    const std::optional<double> number = ParseNumber(text);
    if (!number) return std::nullopt;
    return *number != 0.0;
}

int IntegerOr(const QString& text, int fallback) { return ToInteger(text).value_or(fallback); }

}  // namespace

QString SettingsFileName() { return AppFile(QStringLiteral("\\language\\mysetup.ini")); }

// The whole name has to match, so "zh_TW" gives 1.
int LangIndexForLocale(const QString& localeName) {
    return localeName == QLatin1String("zh_CN") ? 2 : 1;
}

void ReadProgramSettings() {
    FirstRunFlag = ToBoolean(ReadSetting(QStringLiteral("IsFirstRun"))).value_or(false);
    // Has to follow the read, which would otherwise set the flag again; with it false,
    // WriteStartupSettings leaves IsFirstRun in the file alone.
    if (NoFactoryFile) FirstRunFlag = false;
    ReadSetting(QStringLiteral("Skin"));
    ComPort = IntegerOr(ReadSetting(QStringLiteral("comPort")), 1);
    ComHandshaking = IntegerOr(ReadSetting(QStringLiteral("Handshaking")), 0);
    ComStopBit = IntegerOr(ReadSetting(QStringLiteral("StopBit")), 0);
    FactoryFresFlag = IntegerOr(ReadSetting(QStringLiteral("FactoryFres")), 0);
}

void WriteStartupSettings() {
    if (FirstRunFlag) {
        // The flag in memory stays set for this run; the stored 0 makes the next start read false.
        WritePrivateProfileString(kSection, QStringLiteral("IsFirstRun"), QStringLiteral("0"),
                                  SettingsFileName());
    }
    WritePrivateProfileString(kSection, QStringLiteral("comPort"), IntText(ComPort),
                              SettingsFileName());
}

void ResetViewState() {
    CurGridRow = 0;
    CurGridCol = 0;
}

}  // namespace meridant
