#pragma once
// Program-wide settings given their start values by Main, and the band tables.
#include <QString>
#include <cstdint>

namespace meridant {

extern bool NoFactoryFile;  // while false, every new document loads its factory file
extern bool HelpFileOn;     // help menu and help file switch
extern bool PrintMenuOn;    // print command switch
extern bool InitOnNew;      // set while the initialise command runs File New

extern int LangIndex;         // 1 English, 2 Chinese
extern QString LangFileName;  // "english.ini" or "chinese.ini"
extern QString LangPath;      // "\language\" & LangFileName, below the program folder

extern QString ProgrammingPassword;
extern int CurChannelNo;
extern int CurGridRow;
extern int CurGridCol;

extern double FmLow, FmHigh;  // FM broadcast limits, MHz
extern double AmLow, AmHigh;  // air band limits, MHz

extern QString RadioModelCode;
extern QString ModelName;
extern QString ModelDisplayName;
extern QString BandText;
extern int BandIndex;
extern QString RadioVersion;

// Index 0 UHF, 1 VHF, MHz. Receive frequencies are tested against the band tables,
// transmit frequencies against the limit tables; the two pairs are always equal.
extern double BandLow[2], BandHigh[2], LimitLow[2], LimitHigh[2];

extern bool IsOsVersion60;  // never true on this platform
extern bool FirstRunFlag;
extern int ComPort;  // serial port number the link opens, 0 for none
extern int ComHandshaking;
extern int ComStopBit;
extern int FactoryFresFlag;

}  // namespace meridant
