#pragma once
// Qt's own texts in the program's language: the buttons of message boxes and button boxes, the
// file and printer dialogs and the context menus of text boxes, from the translations of Qt
// that the system installs (Debian's qt6-translations-l10n). Without them Qt's texts stay
// English; nothing is shown.
#include <QLocale>
#include <QString>

namespace meridant {

// Qt's texts follow `language` from now on (QLocale::Chinese for the Chinese program; English
// needs no translation), in place of the language set before. So does the default locale, which
// gives the formats of Qt's windows (dates, sizes, names of file types): zh_CN for Chinese; for
// English the system's locale when it is an English (or the C) locale, else en_US. Returns
// whether Qt's texts are in that language now: false when its translation is missing or no
// application exists yet.
bool UseQtLanguage(QLocale::Language language);

// The folder of Qt's translations: Qt's own unless a test set another one (an empty text
// restores Qt's).
QString QtTranslationsFolder();
void SetQtTranslationsFolder(const QString& folder);

}  // namespace meridant
