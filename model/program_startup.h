#pragma once
// The program settings file "language/mysetup.ini" of the program folder, read and written at
// start-up, the language chosen from the system locale, and the reset of the view state.
#include <QString>

namespace meridant {

// The settings file: the program folder followed by "\language\mysetup.ini".
QString SettingsFileName();

// The language of a locale name: 2 (Chinese) for "zh_CN", 1 (English) for every other one.
int LangIndexForLocale(const QString& localeName);

// Reads the keys IsFirstRun, Skin, comPort, Handshaking, StopBit and FactoryFres of section
// "language" into FirstRunFlag, ComPort, ComHandshaking, ComStopBit and FactoryFresFlag (Skin
// is read and dropped). A missing file or key, or a value that does not convert, gives the
// start value: FirstRunFlag false, ComPort 1, the other three 0. FirstRunFlag is forced to
// false while NoFactoryFile is set.
void ReadProgramSettings();

// Writes back what start-up writes: IsFirstRun "0" when FirstRunFlag is set, and always
// comPort as the decimal text of ComPort. A file that cannot be written is passed over.
void WriteStartupSettings();

// The channel grid's editor position back to row 0, column 0.
void ResetViewState();

}  // namespace meridant
