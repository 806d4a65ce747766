#pragma once
// Language texts: every visible text of the program is looked up by number in the language
// file of the current language (the program folder followed by LangPath). A window's controls
// carry the numbers of their texts, so that a window can be translated again after the language
// was switched (model/window_translation.h).
#include <QByteArray>
#include <QString>

#include "platform/ansi_code_page.h"

namespace meridant {

// Built-in captions, indexed by LangIndex (element 0 holds nothing).
extern QString CaptionClose[3];
extern QString CaptionHelp[3];

// The application's help file; empty until a help file is chosen (only while HelpFileOn).
extern QString AppHelpFile;

// The current language file: the program folder followed by LangPath.
QString LangFileFullName();

// Text `number` of section "OTHER" of the current language file: at most 254 characters,
// trimmed of blanks; an empty text when the file or the key is missing.
QString LangText(int number);

// Text of the five-digit key `key` of section "OPTION" of the current language file, read the
// way LangText reads "OTHER": at most 254 characters, an empty text for a missing key.
QString OptionText(int key);
QString OptionText(const QString& key);

// Text of key `key` (such as "9001" or "900C") of section "MSG" of the current language file,
// with leading and trailing blanks removed; `maxLength` is the most characters it can hold
// (254 for the 5-tone pages, 511 for the save offer of the main window's commands).
QString MsgText(const QString& key, int maxLength = 254);

// Fills CaptionClose and CaptionHelp for both languages.
void InitButtonCaptions();

// The slot of a built-in bilingual table for the current language: 2 for Chinese, otherwise 1.
int LangSlot();

// The ANSI code page of the program's language: GBK in Chinese, Windows-1252 in English.
AnsiCodePage ProgramCodePage();
// `bytes` that the radio holds as text, read in the code page of the program's language.
QString AnsiText(const QByteArray& bytes);

// Switches the current language: LangIndex, LangFileName and LangPath follow `langIndex`
// (2 Chinese, anything else English), so do Qt's own texts and formats (dialogs, standard
// buttons, the file dialog's dates and sizes), and the help file follows when HelpFileOn is set.
void SetLanguage(int langIndex);

}  // namespace meridant
