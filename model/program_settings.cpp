/*
 * Defines the program-wide settings with the values they hold until start-up code or a command
 * changes them.
 */
#include "model/program_settings.h"

namespace meridant {

bool NoFactoryFile = false;
bool HelpFileOn = false;
bool PrintMenuOn = false;
bool InitOnNew = false;

// These three describe one language and have to change together: index 1 goes with english.ini in
// both the name and the path.
int LangIndex = 1;
QString LangFileName = QStringLiteral("english.ini");
QString LangPath = QStringLiteral("\\language\\english.ini");

QString ProgrammingPassword;
int CurChannelNo = 0;
int CurGridRow = 0;
int CurGridCol = 0;

double FmLow = 76.0, FmHigh = 108.0;
double AmLow = 118.0, AmHigh = 136.0;

QString RadioModelCode = QStringLiteral("RIDANT");
QString ModelName = QStringLiteral("RIDANT");
QString ModelDisplayName = QStringLiteral("MERI-DANT");
// Must stay the text of band variant 0, which BandIndex and the frequency ranges below also
// describe.
QString BandText = QStringLiteral("UHF(400 - 480 MHz) VHF(136 - 174 MHz)");
int BandIndex = 0;
QString RadioVersion = QStringLiteral("V100");

double BandLow[2] = {400.0, 136.0}, BandHigh[2] = {480.0, 174.0};
double LimitLow[2] = {400.0, 136.0}, LimitHigh[2] = {480.0, 174.0};

bool IsOsVersion60 = false;
bool FirstRunFlag = false;
int ComPort = 1;
int ComHandshaking = 0;
int ComStopBit = 0;
int FactoryFresFlag = 0;

}  // namespace meridant
