// The factory test-data mode on the file side: the access file that turns the mode on at
// start-up, the ".ted" files, and the companion ".ted" file that travels with a data file pair.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "link/exchange/factory_test_data.h"
#include "model/band_checks.h"
#include "model/data_files.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "platform/binary_file.h"
#include "support/factory_test_bytes.h"
#include "support/message_box_script.h"
#include "support/odd_files.h"
#include "support/temp_program_folder.h"

namespace meridant {
namespace {

using test::CountingTestBytes;
using test::ToByteArray;

class FactoryTestDataFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        LangIndex = 1;
        InitMessageTexts();
        ModelName = QStringLiteral("RIDANT");
        ModelDisplayName = ModelDisplayNameOf(ModelName);
        BandIndex = 0;
        BandText = BandTextOf(0);
        ParseBandLimits();
        NoFactoryFile = true;
        NewData();
        TestDataPath.clear();
    }
    void TearDown() override {
        TestModeOn = false;
        TestData.fill(0);
        FileTestData.fill(0);
        TestDataPath.clear();
        TestDataOwned = false;
        TestDataPath.clear();
        NoFactoryFile = false;
    }

    // Turns the mode on the way start-up does.
    void StartTestMode() {
        ASSERT_TRUE(folder.WriteFile(QStringLiteral("TestData.ini"), kTestAccessCode));
        CheckTestDataMode();
        ASSERT_TRUE(TestModeOn);
    }

    QString Path(const QString& relative) const { return folder.File(relative); }

    TempProgramFolder folder;
    MsgBoxScript boxes;  // nothing here shows a message
};

TEST_F(FactoryTestDataFilesTest, AccessFileTurnsTheModeOnOnlyForTheExactCode) {
    const QByteArray code = kTestAccessCode;
    struct Case {
        const char* name;
        std::optional<QByteArray> file;  // nullopt: no access file
        bool on;
    };
    const Case cases[] = {
        {"no file", std::nullopt, false},
        {"empty file", QByteArray(), false},
        {"the code", code, true},
        {"followed by blanks", code + "    ", true},
        {"followed by NULs", code + QByteArray(5, '\0'), true},
        {"NULs, then anything", code + QByteArray(1, '\0') + "rest of the record", true},
        // Only the first 128 bytes are read.
        {"past byte 128", code + QByteArray(128 - code.size(), ' ') + "XYZ", true},
        {"followed by a line break", code + "\r\n", false},
        {"preceded by a blank", " " + code, false},
        {"other letter case", code.toLower(), false},
        {"cut short", code.left(31), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Remove(QStringLiteral("TestData.ini"));
        if (c.file) {
            ASSERT_TRUE(folder.WriteFile(QStringLiteral("TestData.ini"), *c.file));
        }
        TestModeOn = !c.on;
        TestData = CountingTestBytes(1);
        FileTestData = CountingTestBytes(2);
        CheckTestDataMode();
        EXPECT_EQ(TestModeOn, c.on);
        // Whether or not the mode turns on, the test bytes start as zeros.
        EXPECT_EQ(TestData, TestBytes{});
        EXPECT_EQ(FileTestData, TestBytes{});
    }
}

TEST_F(FactoryTestDataFilesTest, CompanionPathReplacesTheLastFourCharacters) {
    EXPECT_EQ(TestDataFilePathFor(QStringLiteral("/data/radio.dat")), "/data/radio.ted");
    EXPECT_EQ(TestDataFilePathFor(QStringLiteral("/data/radio.DAT")), "/data/radio.ted");
    EXPECT_EQ(TestDataFilePathFor(QStringLiteral("a.dat")), "a.ted");
    EXPECT_EQ(TestDataFilePathFor(QStringLiteral("abcd")), ".ted");
    EXPECT_EQ(TestDataFilePathFor(QStringLiteral("abc")), "");
    EXPECT_EQ(TestDataFilePathFor(QString()), "");
}

TEST_F(FactoryTestDataFilesTest, TedFilesHoldTheSixteenBytesAndRememberThePath) {
    const QString ted = Path(QStringLiteral("bytes.ted"));
    ASSERT_TRUE(SaveTestDataFile(ted, CountingTestBytes(0xF0)));
    EXPECT_EQ(folder.ReadFile(QStringLiteral("bytes.ted")), ToByteArray(CountingTestBytes(0xF0)));
    EXPECT_EQ(TestDataPath, ted);

    TestDataPath.clear();
    TestBytes loaded{};
    ASSERT_TRUE(LoadTestDataFile(ted, loaded));
    EXPECT_EQ(loaded, CountingTestBytes(0xF0));
    EXPECT_EQ(TestDataPath, ted);

    // A longer file keeps its later bytes, and is read up to its 16th byte.
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("long.ted"), QByteArray(20, 'x')));
    ASSERT_TRUE(SaveTestDataFile(Path(QStringLiteral("long.ted")), CountingTestBytes(1)));
    EXPECT_EQ(folder.ReadFile(QStringLiteral("long.ted")),
              ToByteArray(CountingTestBytes(1)) + "xxxx");
    ASSERT_TRUE(LoadTestDataFile(Path(QStringLiteral("long.ted")), loaded));
    EXPECT_EQ(loaded, CountingTestBytes(1));
}

TEST_F(FactoryTestDataFilesTest, FailuresLeaveTheBufferAndThePathAlone) {
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("short.ted"), QByteArray(15, 'x')));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("folder/keep"), QByteArray()));
    TestDataPath = QStringLiteral("before.ted");
    TestBytes buffer = CountingTestBytes(7);
    for (const char* name : {"missing.ted", "short.ted", "folder"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(LoadTestDataFile(Path(QString::fromLatin1(name)), buffer));
        EXPECT_EQ(buffer, CountingTestBytes(7));
        EXPECT_EQ(TestDataPath, "before.ted");
    }
    EXPECT_FALSE(SaveTestDataFile(Path(QStringLiteral("folder")), buffer));
    EXPECT_FALSE(SaveTestDataFile(Path(QStringLiteral("no/such/folder/x.ted")), buffer));
    EXPECT_EQ(TestDataPath, "before.ted");
}

// The access file and a ".ted" file that are a pipe, a device, a folder or a huge file: the
// mode stays off at once, a huge ".ted" file gives its first 16 bytes (a record, all zero
// here) and none of them is written.
TEST_F(FactoryTestDataFilesTest, OddFilesAreReadNoFurtherThanTheirRecordAndNotWritten) {
    for (const test::OddFileCase& odd : test::kOddFiles) {
        if (odd.kind == test::OddFile::Missing) continue;
        SCOPED_TRACE(odd.name);
        const bool huge = odd.kind == test::OddFile::HugeSparseFile;
        for (const char* name : {"TestData.ini", "odd.ted"}) {
            SCOPED_TRACE(name);
            const QString path = Path(QString::fromLatin1(name));
            {
                test::MadeOddFile file(path, odd.kind);
                ASSERT_TRUE(file.Made());
                TestModeOn = true;
                CheckTestDataMode();
                EXPECT_FALSE(TestModeOn);
                TestDataPath = QStringLiteral("before.ted");
                TestBytes buffer = CountingTestBytes(7);
                EXPECT_EQ(LoadTestDataFile(path, buffer), huge);
                EXPECT_EQ(buffer, huge ? TestBytes{} : CountingTestBytes(7));
                TestDataPath = QStringLiteral("before.ted");
                EXPECT_FALSE(SaveTestDataFile(path, CountingTestBytes(1)));
                EXPECT_EQ(TestDataPath, "before.ted");
                EXPECT_FALSE(file.Opened());
                EXPECT_TRUE(file.Unchanged());
            }
            QDir(path).removeRecursively();
            QFile::remove(path);
        }
    }
}

TEST_F(FactoryTestDataFilesTest, AFailedSaveKeepsThePreviousFile) {
    const QString ted = Path(QStringLiteral("bytes.ted"));
    ASSERT_TRUE(SaveTestDataFile(ted, CountingTestBytes(0x10)));
    TestDataPath.clear();
    SetFileWriteFault(
        [](FileWriteStep step, const QString&) { return step == FileWriteStep::PutInPlace; });
    EXPECT_FALSE(SaveTestDataFile(ted, CountingTestBytes(0x20)));
    SetFileWriteFault({});
    EXPECT_EQ(folder.ReadFile(QStringLiteral("bytes.ted")), ToByteArray(CountingTestBytes(0x10)));
    EXPECT_EQ(TestDataPath, QString());
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bytes.ted"});
}

TEST_F(FactoryTestDataFilesTest, CompanionFileRoundTripsWithTheDataFilePair) {
    StartTestMode();
    TestData = CountingTestBytes(0x30);
    TestDataOwned = true;           // as the test-data page's OK leaves them
    EXPECT_TRUE(IsDataModified());  // the test bytes differ from their file image

    ASSERT_TRUE(SaveDataFile(Path(QStringLiteral("b.dat"))));
    EXPECT_EQ(folder.ReadFile(QStringLiteral("b.ted")), ToByteArray(CountingTestBytes(0x30)));
    EXPECT_EQ(FileTestData, CountingTestBytes(0x30));
    EXPECT_FALSE(IsDataModified());

    TestData = CountingTestBytes(0x90);
    FileTestData = CountingTestBytes(0x90);
    ASSERT_TRUE(OpenDataFile(Path(QStringLiteral("b.dat"))));
    EXPECT_EQ(TestData, CountingTestBytes(0x30));
    EXPECT_EQ(FileTestData, CountingTestBytes(0x30));
    EXPECT_EQ(TestDataPath, Path(QStringLiteral("b.ted")));
    EXPECT_FALSE(IsDataModified());
}

TEST_F(FactoryTestDataFilesTest, DataFileWithoutCompanionDoesNotKeepThePreviousTestBytes) {
    StartTestMode();
    TestData = CountingTestBytes(0x30);
    TestDataOwned = true;
    ASSERT_TRUE(SaveDataFile(Path(QStringLiteral("with.dat"))));
    ASSERT_TRUE(SaveDataFile(Path(QStringLiteral("without.dat"))));
    ASSERT_TRUE(folder.Remove(QStringLiteral("without.ted")));

    ASSERT_TRUE(OpenDataFile(Path(QStringLiteral("with.dat"))));
    ASSERT_EQ(TestData, CountingTestBytes(0x30));
    ASSERT_TRUE(OpenDataFile(Path(QStringLiteral("without.dat"))));
    EXPECT_EQ(TestData, TestBytes{});
    EXPECT_EQ(FileTestData, TestBytes{});
    EXPECT_FALSE(IsDataModified());

    // An unreadable companion counts as none.
    ASSERT_TRUE(OpenDataFile(Path(QStringLiteral("with.dat"))));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("without.ted"), QByteArray(3, 'x')));
    ASSERT_TRUE(OpenDataFile(Path(QStringLiteral("without.dat"))));
    EXPECT_EQ(TestData, TestBytes{});

    // Without test bytes of its own the document writes no companion of zeros, which a later
    // open would take for the radio's calibration.
    EXPECT_FALSE(TestDataOwned);
    ASSERT_TRUE(SaveDataFile(Path(QStringLiteral("fresh.dat"))));
    EXPECT_FALSE(folder.Exists(QStringLiteral("fresh.ted")));
    // Saved over a file that had a companion, it leaves none behind: opening the file again
    // gives no test bytes from the document it replaced.
    ASSERT_TRUE(SaveDataFile(Path(QStringLiteral("with.dat"))));
    EXPECT_FALSE(folder.Exists(QStringLiteral("with.ted")));
    ASSERT_TRUE(OpenDataFile(Path(QStringLiteral("with.dat"))));
    EXPECT_EQ(TestData, TestBytes{});
}

TEST_F(FactoryTestDataFilesTest, OutsideTheModeNoCompanionFileIsWrittenOrRead) {
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("TestData.ini"), "not the code"));
    CheckTestDataMode();
    ASSERT_FALSE(TestModeOn);
    TestData = CountingTestBytes(0x30);
    ASSERT_TRUE(SaveDataFile(Path(QStringLiteral("b.dat"))));
    EXPECT_FALSE(folder.Exists(QStringLiteral("b.ted")));
    EXPECT_FALSE(IsDataModified());
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("b.ted"), ToByteArray(CountingTestBytes(0x50))));
    ASSERT_TRUE(OpenDataFile(Path(QStringLiteral("b.dat"))));
    EXPECT_EQ(TestData, CountingTestBytes(0x30));
}

}  // namespace
}  // namespace meridant
