#include "model/language.h"

#include "model/program_settings.h"
#include "platform/app_paths.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"
#include "platform/qt_translations.h"

namespace meridant {

QString CaptionClose[3];
QString CaptionHelp[3];
QString AppHelpFile;

namespace {

// A language text is read through a buffer of 255 characters, the last taken by the end
// mark, so that at most 254 characters arrive.
constexpr int kLangBufferSize = 255;

// The text without the blanks (spaces) on either side; other white space, such as the
// full-width space a Chinese text may start with, is part of the text.
QString TrimSpaces(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' ')) ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.mid(start, end - start);
}

QString ReadLanguageKey(const QString& section, const QString& key, int bufferSize) {
    return TrimSpaces(
        GetPrivateProfileString(section, key, QString(), LangFileFullName(), bufferSize));
}

}  // namespace

QString LangFileFullName() { return AppFile(LangPath); }

QString LangText(int number) {
    return ReadLanguageKey(QStringLiteral("OTHER"), IntText(number), kLangBufferSize);
}

QString OptionText(int key) { return OptionText(IntText(key)); }

QString OptionText(const QString& key) {
    return ReadLanguageKey(QStringLiteral("OPTION"), key, kLangBufferSize);
}

QString MsgText(const QString& key, int maxLength) {
    return ReadLanguageKey(QStringLiteral("MSG"), key, maxLength < 0 ? 1 : maxLength + 1);
}

void InitButtonCaptions() {
    CaptionClose[1] = QStringLiteral("&Close");
    CaptionClose[2] = QStringLiteral("关闭(&C)");
    CaptionHelp[1] = QStringLiteral("&Help");
    CaptionHelp[2] = QStringLiteral("帮助(&H)");
}

int LangSlot() { return LangIndex == 2 ? 2 : 1; }

AnsiCodePage ProgramCodePage() {
    return LangIndex == 2 ? AnsiCodePage::Gbk : AnsiCodePage::Windows1252;
}

QString AnsiText(const QByteArray& bytes) { return AnsiToText(bytes, ProgramCodePage()); }

void SetLanguage(int langIndex) {
    LangIndex = langIndex == 2 ? 2 : 1;
    LangFileName = LangIndex == 2 ? QStringLiteral("chinese.ini") : QStringLiteral("english.ini");
    LangPath = QStringLiteral("\\language\\") + LangFileName;
    // Qt's own windows and buttons follow.
    UseQtLanguage(LangIndex == 2 ? QLocale::Chinese : QLocale::English);
    if (HelpFileOn) {
        AppHelpFile = AppFile(LangIndex == 2 ? QStringLiteral("\\DOZAZUDEZ.ada")
                                             : QStringLiteral("\\ZODEZIZOD.odo"));
    }
}

}  // namespace meridant
