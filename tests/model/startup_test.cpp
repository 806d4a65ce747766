/*
 * Checks how program settings travel between language/mysetup.ini and global variables at
 * start-up. ReadProgramSettings fills the globals, replacing absent or unusable values with
 * defaults, and WriteStartupSettings stores the port and the cleared first-run mark. The tests run
 * inside a temporary program folder, and because the globals are shared, the fixture sets them
 * before each test. The choice of language from a locale name is tested separately, without the
 * fixture.
 */
#include <gtest/gtest.h>

#include "model/program_settings.h"
#include "model/program_startup.h"
#include "platform/ini_file.h"
#include "support/temp_program_folder.h"

namespace meridant {
namespace {

// One settings file and the values the globals must hold after it has been read.
struct SettingsCase {
    const char* what;
    const char* file;  // nullptr: no settings file at all
    bool firstRun;
    int comPort;
    int handshaking;
    int stopBit;
    int factoryFres;
};

class ProgramStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be off before each read, because it forces FirstRunFlag to false whatever the
        // file says.
        NoFactoryFile = false;
        FirstRunFlag = true;
        // 77 is none of the expected results, so a global that the read leaves untouched is
        // noticed. FirstRunFlag starts as true for the same reason, since its default is false.
        ComPort = ComHandshaking = ComStopBit = FactoryFresFlag = 77;
    }
    void TearDown() override { NoFactoryFile = false; }

    // GoogleTest builds a new fixture object for each test, so a settings file written in one test
    // is not seen by the next.
    TempProgramFolder folder;
};

TEST_F(ProgramStartupTest, MissingPartialOrWrongSettingsGiveSoundValues) {
    // The defaults are port 1, zero for the other numbers and no first run. 99999 and -40000 do
    // not fit in 16 bits and give the defaults, halves round to the even neighbour (2.5 to 2, 3.5
    // to 4), and a port of 0 is kept as a valid value.
    const SettingsCase cases[] = {
        {"no file", nullptr, false, 1, 0, 0, 0},
        {"empty file", "", false, 1, 0, 0, 0},
        {"other section", "[other]\ncomPort=5\n", false, 1, 0, 0, 0},
        {"all keys",
         "[language]\nIsFirstRun=1\nSkin=0\ncomPort=3\nHandshaking=2\nStopBit=1\nFactoryFres=4\n",
         true, 3, 2, 1, 4},
        {"only the port", "[LANGUAGE]\nCOMPORT= 12 \n", false, 12, 0, 0, 0},
        {"words and empty values",
         "[language]\nIsFirstRun=yes\ncomPort=abc\nHandshaking=\nStopBit=x1\nFactoryFres=-\n",
         false, 1, 0, 0, 0},
        {"numbers out of range", "[language]\ncomPort=99999\nStopBit=-40000\n", false, 1, 0, 0, 0},
        {"halves go to even", "[language]\nIsFirstRun=True\ncomPort=2.5\nHandshaking=3.5\n", true,
         2, 4, 0, 0},
        {"zero is false", "[language]\nIsFirstRun=0\ncomPort=0\n", false, 0, 0, 0, 0},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one folder, so the file of the row before has to go; a row without a file
        // would otherwise read it.
        folder.Remove(QStringLiteral("language/mysetup.ini"));
        if (c.file != nullptr) {
            ASSERT_TRUE(folder.WriteText(QStringLiteral("language/mysetup.ini"),
                                         QString::fromUtf8(c.file)));
        }
        // GoogleTest calls SetUp once per test, not per row. Calling it again restores the
        // markers, so a result cannot be left over from the previous row.
        SetUp();
        ReadProgramSettings();
        EXPECT_EQ(FirstRunFlag, c.firstRun);
        EXPECT_EQ(ComPort, c.comPort);
        EXPECT_EQ(ComHandshaking, c.handshaking);
        EXPECT_EQ(ComStopBit, c.stopBit);
        EXPECT_EQ(FactoryFresFlag, c.factoryFres);
    }
}

TEST_F(ProgramStartupTest, NoFactoryFileTurnsTheFirstRunOff) {
    ASSERT_TRUE(folder.WriteText(QStringLiteral("language/mysetup.ini"),
                                 QStringLiteral("[language]\nIsFirstRun=1\n")));
    // Must be set before the read, which is where it overrides the IsFirstRun=1 in the file.
    NoFactoryFile = true;
    ReadProgramSettings();
    EXPECT_FALSE(FirstRunFlag);
}

TEST_F(ProgramStartupTest, StartUpRewritesTheFirstRunOnceAndThePortAlways) {
    const QString file = SettingsFileName();
    ASSERT_TRUE(folder.WriteText(
        QStringLiteral("language/mysetup.ini"),
        QStringLiteral("; settings\n[language]\nIsFirstRun=1\nSkin=3\ncomPort=7\n")));
    ReadProgramSettings();
    // Changed after the read, so the 2 found in the file below can only come from the global and
    // not from the text that was read.
    ComPort = 2;
    WriteStartupSettings();
    // Only two values differ from the input. The comment line, the Skin key and the order of the
    // lines survive, so the file is edited in place rather than written anew.
    EXPECT_EQ(folder.ReadFile(QStringLiteral("language/mysetup.ini")).value_or(QByteArray()),
              QByteArray("; settings\n[language]\nIsFirstRun=0\nSkin=3\ncomPort=2\n"));

    ReadProgramSettings();
    EXPECT_FALSE(FirstRunFlag);
    ComPort = 0;
    WriteStartupSettings();
    // The default passed is empty, so a missing key would give "" and fail. Port 0 must really be
    // written, not treated as unset.
    EXPECT_EQ(GetPrivateProfileString("language", "comPort", "", file, 512), QStringLiteral("0"));
    EXPECT_EQ(GetPrivateProfileString("language", "IsFirstRun", "", file, 512),
              QStringLiteral("0"));
}

TEST_F(ProgramStartupTest, AMissingSettingsFileIsStartedAndAMissingFolderIsPassedOver) {
    ReadProgramSettings();
    WriteStartupSettings();  // no "language" folder: nothing written, nothing ends
    EXPECT_FALSE(folder.Exists(QStringLiteral("language/mysetup.ini")));

    // Writing this file creates the "language" folder but no mysetup.ini, which separates a
    // missing folder from a missing file.
    ASSERT_TRUE(folder.WriteText(QStringLiteral("language/english.ini"), QString()));
    ComPort = 4;
    WriteStartupSettings();
    EXPECT_EQ(GetPrivateProfileString("language", "comPort", "", SettingsFileName(), 512),
              QStringLiteral("4"));
}

TEST(ProgramStartup, OnlyMainlandChineseSelectsChinese) {
    EXPECT_EQ(LangIndexForLocale(QStringLiteral("zh_CN")), 2);
    // Other Chinese locales, the plain "C" locale and an empty name all fall back to index 1.
    for (const char* name : {"en_US", "zh_TW", "zh_SG", "fr_FR", "C", ""}) {
        EXPECT_EQ(LangIndexForLocale(QString::fromLatin1(name)), 1) << name;
    }
}

}  // namespace
}  // namespace meridant
