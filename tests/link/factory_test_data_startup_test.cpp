// The factory test-data mode at start-up and for new documents.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "app/startup.h"
#include "link/exchange/factory_test_data.h"
#include "mainwin/page_service.h"
#include "model/data_files.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "support/factory_test_bytes.h"
#include "support/message_box_script.h"
#include "support/temp_program_folder.h"

namespace meridant {
namespace {

using test::CountingTestBytes;

class FactoryTestDataStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.WriteText(QStringLiteral("language/mysetup.ini"),
                                     QStringLiteral("[language]\nIsFirstRun=0\ncomPort=0\n")));
    }
    void TearDown() override {
        window_.reset();
        TestModeOn = false;
        TestData.fill(0);
        FileTestData.fill(0);
        TestDataOwned = false;
        TestDataPath.clear();
        SetRadioFlagsReset({});
        NoFactoryFile = false;
    }

    // A factory default pair for RIDANT, band variant 0, with a companion holding `bytes`.
    void WriteFactoryFiles(const TestBytes& bytes) {
        ASSERT_TRUE(folder.WriteFile(QStringLiteral("Init/keep"), QByteArray()));
        NoFactoryFile = true;
        NewData();
        ASSERT_TRUE(SaveDataFile(folder.File(QStringLiteral("Init/RIDANT_0.dat"))));
        ASSERT_TRUE(folder.WriteFile(
            QStringLiteral("Init/RIDANT_0.ted"),
            QByteArray(reinterpret_cast<const char*>(bytes.data()), kTestDataSize)));
    }

    QWidget* RunMain() {
        window_.reset();
        return Main([this] { return (window_ = std::make_unique<QWidget>()).get(); },
                    QStringLiteral("en_US"));
    }

    TempProgramFolder folder{true};
    MsgBoxScript boxes;  // start-up shows no message

private:
    std::unique_ptr<QWidget> window_;
};

TEST_F(FactoryTestDataStartupTest, ModeIsDecidedAfterTheFirstDocumentWithoutItsFactoryTestBytes) {
    WriteFactoryFiles(CountingTestBytes(0x60));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("TestData.ini"), kTestAccessCode));
    TestModeOn = false;  // as the program starts
    TestData = CountingTestBytes(0x70);

    ASSERT_NE(RunMain(), nullptr);
    EXPECT_TRUE(TestModeOn);
    EXPECT_EQ(TestData, TestBytes{});
    EXPECT_EQ(FileTestData, TestBytes{});
    EXPECT_FALSE(IsDataModified());
    EXPECT_TRUE(IsPageRegistered(QStringLiteral("FrmTestData")));

    // A later new document reads the test bytes beside the factory default file ...
    NewData();
    EXPECT_EQ(TestData, CountingTestBytes(0x60));
    EXPECT_FALSE(IsDataModified());

    // ... and without one starts from zeros, never with the previous document's bytes.
    ASSERT_TRUE(folder.Remove(QStringLiteral("Init/RIDANT_0.ted")));
    NewData();
    EXPECT_EQ(TestData, TestBytes{});
    ASSERT_TRUE(folder.Remove(QStringLiteral("Init/RIDANT_0.dat")));
    TestData = CountingTestBytes(0x33);
    NewData();
    EXPECT_EQ(TestData, TestBytes{});
    EXPECT_FALSE(IsDataModified());
}

}  // namespace
}  // namespace meridant
