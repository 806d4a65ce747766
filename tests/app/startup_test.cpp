// Start-up: the program-wide settings, the settings file, the serial port, the first document
// and the main window.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "channels/batch_items.h"
#include "link/exchange/identification.h"
#include "link/exchange/radio_exchange.h"
#include "link/transport/port_list.h"
#include "model/band_checks.h"
#include "model/data_files.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/program_startup.h"
#include "model/records.h"
#include "platform/ini_file.h"
#include "platform/qt_translations.h"
#include "report/print_texts.h"
#include "support/message_box_script.h"
#include "support/odd_files.h"
#include "support/temp_program_folder.h"

namespace meridant {
namespace {

// Runs the real start-up in a temporary program folder. The serial port list is set through an
// environment variable, so the results do not hang on the ports of the machine that runs the
// tests.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable belongs to the whole process, so its value is kept here and put back in
        // TearDown for the tests that follow.
        previousPorts_ = qgetenv(kSerialPortsVariable);
        ASSERT_TRUE(folder.WriteFile(QStringLiteral("fake-port"), QByteArray()));
        // Port 555 is listed under the path of an ordinary file. Tests that expect a stored port
        // to be kept use this number.
        qputenv(kSerialPortsVariable,
                (QStringLiteral("COM555=") + folder.File(QStringLiteral("fake-port"))).toUtf8());
    }
    void TearDown() override { qputenv(kSerialPortsVariable, previousPorts_); }

    void WriteSettings(const QString& text) {
        ASSERT_TRUE(folder.WriteText(QStringLiteral("language/mysetup.ini"), text));
    }
    QString Setting(const char* key) const {
        // Reading the file again shows what start-up wrote to disk, not just what it holds in its
        // variables.
        return GetPrivateProfileString("language", key, "", SettingsFileName(), 512);
    }

    // Runs start-up; the main window it shows is kept until the test ends.
    QWidget* RunMain(const QString& locale) {
        // A test may start the program several times. The previous window goes before Main runs,
        // otherwise the assignment in the factory would destroy it in the middle of the next
        // start-up.
        window_.reset();
        QWidget* shown =
            Main([this] { return (window_ = std::make_unique<QWidget>()).get(); }, locale);
        EXPECT_EQ(shown, window_.get());
        return shown;
    }

    TempProgramFolder folder{true};
    MsgBoxScript boxes;  // start-up shows no message

private:
    QByteArray previousPorts_;
    std::unique_ptr<QWidget> window_;
};

TEST_F(StartupTest, StartUpPreparesEverythingAndShowsTheMainWindow) {
    // The port matches the one set in SetUp and must survive, while the first-run mark must be
    // cleared in the file.
    WriteSettings(QStringLiteral("[language]\nIsFirstRun=1\ncomPort=555\nStopBit=1\n"));
    // Leftovers of an earlier run are all put back to their start values.
    ModelName = QStringLiteral("VIROVI");
    BandIndex = 5;
    FmLow = 64.0;
    ProgrammingPassword = QStringLiteral("secret");
    CurGridRow = 4;
    RadioKilled = true;
    RadioStunned = true;

    QWidget* window = RunMain(QStringLiteral("en_US"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());

    EXPECT_EQ(LangIndex, 1);
    EXPECT_EQ(LangFileName, QStringLiteral("english.ini"));
    EXPECT_EQ(ModelName, QStringLiteral("RIDANT"));
    EXPECT_EQ(ModelDisplayName, QStringLiteral("MERI-DANT"));
    EXPECT_EQ(BandIndex, 0);
    EXPECT_EQ(BandText, QStringLiteral("UHF(400 - 480 MHz) VHF(136 - 174 MHz)"));
    EXPECT_DOUBLE_EQ(BandHigh[1], 174.0);
    EXPECT_DOUBLE_EQ(FmLow, 76.0);
    EXPECT_DOUBLE_EQ(AmHigh, 136.0);
    EXPECT_TRUE(ProgrammingPassword.isEmpty());
    EXPECT_EQ(CurGridRow, 0);
    EXPECT_EQ(ReadBlockSize, 16);
    EXPECT_FALSE(RadioKilled);
    EXPECT_FALSE(RadioStunned);

    EXPECT_EQ(ComPort, 555);
    EXPECT_EQ(ComStopBit, 1);
    EXPECT_EQ(Setting("IsFirstRun"), QStringLiteral("0"));
    EXPECT_EQ(Setting("comPort"), QStringLiteral("555"));

    EXPECT_EQ(ChannelCount, 8);
    EXPECT_TRUE(IsUntitled);
    EXPECT_FALSE(IsDataModified());
    EXPECT_EQ(MsgTables.FileErrorText[1], QStringLiteral("file error."));
    EXPECT_EQ(PrintText.Title[1], QStringLiteral("MERIDANT Radio Programming Information"));
    // Index 2 is the Chinese text although the current language is 1, so the tables are filled for
    // both languages and not just for the chosen one.
    EXPECT_EQ(OnOffText[2][2], QStringLiteral("开"));
    EXPECT_EQ(CaptionClose[1], QStringLiteral("&Close"));
    EXPECT_EQ(RadioInfo.Model, QStringLiteral("RIDANT"));
    // The file holds one byte per batch item. A missing file counts as size 0 and fails the check
    // instead of ending the test.
    EXPECT_EQ(folder.ReadFile(QStringLiteral("BatchFun.ini")).value_or(QByteArray()).size(),
              kBatchItemCount);
    EXPECT_EQ(BatchFunFlags[0], 1);
    EXPECT_EQ(BatchFunFlags[kBatchCompanderItem], 0);

    // Later new documents clear the radio's flags too.
    RadioKilled = true;
    // Called directly here, without start-up around it, to show that the reset belongs to NewData
    // itself.
    NewData();
    EXPECT_FALSE(RadioKilled);
}

TEST_F(StartupTest, TheLanguageFollowsTheSystemLocale) {
    // Qt's own buttons follow the first language too, where Qt's translations are installed.
    const auto okText = [] {
        // A new box is built on every call, so its caption comes from the translation in force at
        // that moment.
        QDialogButtonBox box(QDialogButtonBox::Ok);
        return box.button(QDialogButtonBox::Ok)->text();
    };
    // Qt's own translation files may not be installed, so the expected caption depends on whether
    // this one is there.
    const bool qtChinese =
        QFileInfo::exists(QtTranslationsFolder() + QStringLiteral("/qtbase_zh_CN.qm"));
    RunMain(QStringLiteral("zh_CN"));
    EXPECT_EQ(LangIndex, 2);
    EXPECT_EQ(LangFileName, QStringLiteral("chinese.ini"));
    EXPECT_EQ(LangPath, QStringLiteral("\\language\\chinese.ini"));
    EXPECT_EQ(okText(), qtChinese ? QStringLiteral("确定") : QStringLiteral("OK"));
    // Running after zh_CN in the same process, this also shows that Qt's Chinese captions are
    // taken away again.
    RunMain(QStringLiteral("zh_TW"));
    EXPECT_EQ(LangIndex, 1);
    EXPECT_EQ(okText(), QStringLiteral("OK"));
}

TEST_F(StartupTest, APortTheSystemNoLongerListsIsReplacedAndWrittenBack) {
    // 999 is not the port set up for the fixture, so start-up has to choose another.
    WriteSettings(QStringLiteral("[language]\nIsFirstRun=0\ncomPort=999\n"));
    RunMain(QStringLiteral("en_US"));
    const int first = FirstComPort();
    // Without this check the test would also pass if 999 were listed after all and simply kept.
    EXPECT_NE(first, 999);
    EXPECT_EQ(ComPort, first);
    EXPECT_EQ(Setting("comPort"), QString::number(first));
    EXPECT_EQ(Setting("IsFirstRun"), QStringLiteral("0"));
}

TEST_F(StartupTest, MissingOrBrokenSettingsStartTheProgramAllTheSame) {
    // With the settings file gone, the port read back below can only come from a file that
    // start-up wrote itself.
    folder.Remove(QStringLiteral("language/mysetup.ini"));
    EXPECT_NE(RunMain(QStringLiteral("en_US")), nullptr);
    EXPECT_FALSE(FirstRunFlag);
    EXPECT_EQ(Setting("comPort"), QString::number(ComPort));

    // A line outside any section, a word for a flag and a name for a number: none of them may
    // count as a first run or keep the window from coming.
    WriteSettings(QStringLiteral("garbage\n[language]\nIsFirstRun=maybe\ncomPort=COM3\n"));
    EXPECT_NE(RunMain(QStringLiteral("en_US")), nullptr);
    EXPECT_FALSE(FirstRunFlag);
    EXPECT_EQ(ChannelCount, 8);
}

// Each file start-up reads or writes, as a pipe, a device, a folder or a huge file: the main
// window still comes, nothing waits on a pipe and none of them is written.
TEST_F(StartupTest, OddFilesInTheProgramFolderDoNotHoldStartUp) {
    for (const char* name :
         {"language/english.ini", "language/mysetup.ini", "BatchFun.ini", "TestData.ini"}) {
        for (const test::OddFileCase& odd : test::kOddFiles) {
            // A missing file leaves nothing that could be opened or changed, so the checks below
            // would say nothing.
            if (odd.kind == test::OddFile::Missing) continue;
            SCOPED_TRACE(std::string(name) + ", " + odd.name);
            const QString path = folder.File(QString::fromLatin1(name));
            // Not every one of these files need exist beforehand, so only those that did are
            // written back at the end.
            const std::optional<QByteArray> saved = folder.ReadFile(QString::fromLatin1(name));
            folder.Remove(QString::fromLatin1(name));
            {
                // The block ends the life of the odd file before the path is cleaned up and the
                // saved contents return.
                test::MadeOddFile file(path, odd.kind);
                ASSERT_TRUE(file.Made());
                EXPECT_NE(RunMain(QStringLiteral("en_US")), nullptr);
                EXPECT_EQ(ChannelCount, 8);
                EXPECT_FALSE(TestModeOn);
                EXPECT_FALSE(file.Opened());
                EXPECT_TRUE(file.Unchanged());
            }
            // The path may hold a folder or a single file, so both ways of removing it are tried.
            QDir(path).removeRecursively();
            QFile::remove(path);
            if (saved) {
                ASSERT_TRUE(folder.WriteFile(QString::fromLatin1(name), *saved));
            }
        }
    }
}

// The program's main window comes with its radio link serving the program's exchange; the
// exchange has no port once the window is gone.
TEST_F(StartupTest, TheProgramsWindowBringsTheLinkTheExchangeTalksThrough) {
    {
        // The test owns the window here. The end of the block destroys it, and only then may the
        // exchange have lost its port owner.
        std::unique_ptr<QWidget> window(Main(NewProgramWindow, QStringLiteral("en_US")));
        ASSERT_NE(window, nullptr);
        EXPECT_NE(TheExchange().PortOwner(), nullptr);
    }
    EXPECT_EQ(TheExchange().PortOwner(), nullptr);
}

TEST_F(StartupTest, WithoutAMainWindowStartUpStillCompletes) {
    // An empty factory gives no window and a null result, yet the new document must still have
    // been made.
    EXPECT_EQ(Main(MainWindowFactory(), QStringLiteral("en_US")), nullptr);
    EXPECT_EQ(ChannelCount, 8);
}

}  // namespace
}  // namespace meridant
