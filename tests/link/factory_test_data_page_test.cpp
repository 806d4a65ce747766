// The test-data page: its boxes, labels and key rules, Load and Save of ".ted" files, and OK
// and Cancel.
#include "link/dialogs/factory_test_data_page.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "model/data_files.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/program_settings.h"
#include "platform/file_dialogs.h"
#include "support/factory_test_bytes.h"
#include "support/message_box_script.h"
#include "support/raw_names.h"
#include "support/temp_program_folder.h"
#include "support/widget_input.h"

namespace meridant {
namespace {

using test::CountingTestBytes;
using test::ToByteArray;

using test::KeyClick;
using test::TypeText;

class FactoryTestDataPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLanguage(1);
        TestModeOn = true;
        TestData = CountingTestBytes(0x05);
        FileTestData = TestData;
        TestDataPath.clear();
        SetFileDialogHook([this](const FileDialogRequest& request) {
            requests.push_back(request);
            return answers.empty() ? QString() : answers.takeFirst();
        });
    }
    void TearDown() override {
        SetFileDialogHook({});
        TestModeOn = false;
        TestData.fill(0);
        FileTestData.fill(0);
        TestDataPath.clear();
        SetLanguage(1);
    }

    static QStringList BoxTexts(const FrmTestData& page) {
        QStringList texts;
        for (const QLineEdit* box : page.Text1) texts << box->text();
        return texts;
    }
    static QStringList HexTexts(const TestBytes& bytes) {
        QStringList texts;
        for (const uint8_t b : bytes)
            texts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        return texts;
    }

    TempProgramFolder folder{true};
    MsgBoxScript boxes;  // the page shows no message
    std::vector<FileDialogRequest> requests;
    QStringList answers;  // paths the file dialogs give, in order; none: cancelled
};

TEST_F(FactoryTestDataPageTest, OpeningShowsEveryByteAsTwoHexDigitsWithTheBuiltInLabels) {
    TestData[2] = 5;
    TestData[3] = 10;
    FrmTestData page;
    EXPECT_EQ(page.Text1[2]->text(), "05");
    EXPECT_EQ(page.Text1[3]->text(), "0A");
    EXPECT_EQ(BoxTexts(page), HexTexts(TestData));
    EXPECT_EQ(page.windowTitle(), "Test Data");
    EXPECT_EQ(page.Command1[0]->text(), "&Load");
    EXPECT_EQ(page.Label1[2]->text(), "Frequency Adjust");
    EXPECT_EQ(page.Label1[7]->text(), "Offset frequency of 12.5K");
    EXPECT_EQ(page.CommandOK->text(), LangText(101));
    // Bytes 0, 1 and 15 are carried, not shown.
    for (int i = 0; i < kTestDataSize; ++i) {
        const bool hidden = i == 0 || i == 1 || i == 15;
        EXPECT_EQ(page.Text1[static_cast<size_t>(i)]->isHidden(), hidden) << i;
        EXPECT_EQ(page.Label1[static_cast<size_t>(i)]->isHidden(), hidden) << i;
        // Every label ends 50 twips (3 pixels) left of its box.
        const QLabel* label = page.Label1[static_cast<size_t>(i)];
        const QLineEdit* box = page.Text1[static_cast<size_t>(i)];
        EXPECT_EQ(label->x() + label->width(), box->x() - 3) << i;
        EXPECT_EQ(label->y(), box->y()) << i;
    }

    SetLanguage(2);
    FrmTestData chinese;
    EXPECT_EQ(chinese.windowTitle(), "测试数据");
    EXPECT_EQ(chinese.Command1[1]->text(), "保存(&S)");
    EXPECT_EQ(chinese.Label1[9]->text(), "25K CTCSS");
    EXPECT_EQ(chinese.Label1[14]->text(), "VHF 静噪");
    EXPECT_EQ(FrmTestData::FileFilter(), "测试数据文件 (*.ted)|*.ted");
}

TEST_F(FactoryTestDataPageTest, BoxesTakeOnlyTwoHexDigitsRaisedToUpperCase) {
    FrmTestData page;
    QLineEdit* box = page.Text1[4];
    box->clear();
    TypeText(box, QStringLiteral("g-a"));
    EXPECT_EQ(box->text(), "A");
    TypeText(box, QStringLiteral("é1f"));
    EXPECT_EQ(box->text(), "A1");  // the third character does not fit
    KeyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "A");

    // Enter is not inserted and does not close the page; cut and paste do nothing.
    int closed = 0;
    QObject::connect(&page, &QDialog::finished, [&closed] { ++closed; });
    KeyClick(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(box->text(), "A");
    box->setText(QStringLiteral("7B"));
    box->selectAll();
    KeyClick(box, Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
    KeyClick(box, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(box->text(), "7B");

    // Text that comes in by other ways (paste, drag and drop) follows the same rule.
    QString pasted = QStringLiteral("ab");
    int pos = 0;
    EXPECT_EQ(box->validator()->validate(pasted, pos), QValidator::Acceptable);
    EXPECT_EQ(pasted, "AB");
    for (QString bad : {QStringLiteral("1g"), QStringLiteral("123"), QStringLiteral("-1")})
        EXPECT_EQ(box->validator()->validate(bad, pos), QValidator::Invalid) << bad.toStdString();
}

TEST_F(FactoryTestDataPageTest, OkTakesEveryBoxIntoTheTestBytesAndCancelNothing) {
    {
        FrmTestData page;
        page.Text1[2]->setText(QStringLiteral("FF"));
        page.CommandCancel_Click();
        EXPECT_EQ(page.result(), QDialog::Rejected);
        EXPECT_EQ(TestData, CountingTestBytes(0x05));
    }
    FrmTestData page;
    page.Text1[0]->setText(QStringLiteral("C0"));  // hidden, still carried
    page.Text1[2]->setText(QStringLiteral("7"));
    page.Text1[3]->clear();  // an empty box keeps its value
    page.CommandOK_Click();
    EXPECT_EQ(page.result(), QDialog::Accepted);
    TestBytes expected = CountingTestBytes(0x05);
    expected[0] = 0xC0;
    expected[2] = 0x07;
    EXPECT_EQ(TestData, expected);
    EXPECT_EQ(page.Text1[3]->text(), "08");
    // The page does not mark the document itself: the modified check sees the difference.
    EXPECT_NE(TestData, FileTestData);
}

TEST_F(FactoryTestDataPageTest, LoadShowsTheFileAndReplacesWhatWasTyped) {
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("in.ted"), ToByteArray(CountingTestBytes(0x40))));
    FrmTestData page;

    page.Text1[5]->setText(QStringLiteral("EE"));
    page.Command1_Click(0);  // cancelled
    EXPECT_EQ(page.Text1[5]->text(), "EE");

    answers = {folder.File(QStringLiteral("missing.ted"))};
    page.Command1_Click(0);  // reads nothing, shows the page's copy again
    EXPECT_EQ(BoxTexts(page), HexTexts(CountingTestBytes(0x05)));
    EXPECT_TRUE(TestDataPath.isEmpty());

    page.Text1[5]->setText(QStringLiteral("EE"));
    answers = {folder.File(QStringLiteral("in.ted"))};
    page.Command1_Click(0);
    EXPECT_EQ(BoxTexts(page), HexTexts(CountingTestBytes(0x40)));  // the hidden boxes too
    EXPECT_EQ(TestDataPath, folder.File(QStringLiteral("in.ted")));
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_FALSE(requests[0].save);
    EXPECT_EQ(requests[0].filter, "Test Data File (*.ted)|*.ted");
    EXPECT_EQ(TestData, CountingTestBytes(0x05));  // until OK
}

TEST_F(FactoryTestDataPageTest, SaveWritesTheBoxesUnderTheChosenName) {
    TestDataPath = folder.File(QStringLiteral("last.ted"));
    FrmTestData page;
    page.Text1[2]->setText(QStringLiteral("AB"));
    page.Text1[3]->clear();  // keeps its value

    page.Command1_Click(1);  // cancelled: nothing written, the boxes as they were
    EXPECT_FALSE(folder.Exists(QStringLiteral("last.ted")));
    EXPECT_EQ(page.Text1[3]->text(), "");
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].fileName, folder.File(QStringLiteral("last.ted")));
    EXPECT_EQ(requests[0].filter, "Test Data File (*.ted)|*.ted");

    answers = {folder.File(QStringLiteral("out.ted"))};
    page.Command1_Click(1);
    TestBytes expected = CountingTestBytes(0x05);
    expected[2] = 0xAB;
    EXPECT_EQ(folder.ReadFile(QStringLiteral("out.ted")), ToByteArray(expected));
    EXPECT_EQ(page.Text1[3]->text(), "08");  // the value written shows again
    EXPECT_EQ(TestDataPath, folder.File(QStringLiteral("out.ted")));
    EXPECT_EQ(TestData, CountingTestBytes(0x05));  // until OK
}

// A chosen name whose bytes are not UTF-8 would be written as another file: it is refused with
// "file error." and nothing is written, neither the chosen file nor a second one.
TEST_F(FactoryTestDataPageTest, SaveUnderANameThatIsNotExactShowsFileErrorAndWritesNothing) {
    InitMessageTexts();
    const QString root = folder.Path();
    const test::RawNamesCleanup cleanup(root);
    ASSERT_TRUE(test::MakeRawFile(root, test::kGbkName + ".ted", "sixteen bytes ..."));
    ASSERT_TRUE(test::MakeRawFolder(root, test::kGbkName));
    const QList<QByteArray> files = test::RawTree(root);
    FrmTestData page;
    page.Text1[3]->clear();
    for (const QByteArray& raw : {test::kGbkName + ".ted", test::kGbkName + "/new.ted"}) {
        SCOPED_TRACE(raw.toStdString());
        boxes.Expect(QStringLiteral("file error.")).Buttons(MsgButtons::OK);
        answers = {test::QtName(root, raw)};
        page.Command1_Click(1);
        EXPECT_TRUE(boxes.Done());
        EXPECT_EQ(test::RawTree(root), files);
        EXPECT_EQ(test::ReadRawFile(root, test::kGbkName + ".ted"),
                  QByteArray("sixteen bytes ..."));
        EXPECT_TRUE(TestDataPath.isEmpty());
        EXPECT_EQ(page.Text1[3]->text(), "");  // as after a cancel
    }
}

}  // namespace
}  // namespace meridant
