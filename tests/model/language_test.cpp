#include "model/language.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "model/language_dialog.h"
#include "model/message_tables.h"
#include "model/program_settings.h"
#include "support/fake_main_window.h"
#include "support/message_box_script.h"
#include "support/temp_program_folder.h"

namespace meridant {
namespace {

const QString kLongText = QString(300, QLatin1Char('x'));

// A program folder with two small language files; every test starts in English.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHelpFileOn_ = HelpFileOn;
        HelpFileOn = false;
        AppHelpFile.clear();
        SetLanguage(1);
        folder_.WriteText(QStringLiteral("language/english.ini"),
                          QStringLiteral("[OTHER]\n"
                                         "12=Twelve\n"
                                         "20=Meridant Sans\n"
                                         "21=11\n"
                                         "101=OK\n"
                                         "102=Cancel\n"
                                         "1000=Main window\n"
                                         "1001=Channel\n"
                                         "1029=File\n"
                                         "1030=Open\n"
                                         "1040=Receive frequency\n"
                                         "1041=Scan list\n"
                                         "1042=Scan tip\n"
                                         "1501=English\n"
                                         "1502=Chinese\n"
                                         "1503=Language\n"
                                         "1600=   padded text   \n"
                                         "1601=\n"
                                         "1603=\u3000Indented\u3000\n"
                                         "1602=") +
                              kLongText +
                              QStringLiteral("\n"
                                             "[OPTION]\n"
                                             "60052=5-Tone\n"
                                             "[MSG]\n"
                                             "9001=  Save the changes?\n"
                                             "900C=The own ID needs 5 digits.\n"));
        folder_.WriteText(QStringLiteral("language/chinese.ini"), QStringLiteral("[OTHER]\n"
                                                                                 "12=十二\n"
                                                                                 "20=Meridant Hei\n"
                                                                                 "21=9\n"
                                                                                 "101=确定\n"
                                                                                 "102=取消\n"
                                                                                 "1000=主窗口\n"
                                                                                 "1001=信道\n"
                                                                                 "1029=文件\n"
                                                                                 "1030=打开\n"
                                                                                 "1040=接收频率\n"
                                                                                 "1041=扫描列表\n"
                                                                                 "1042=扫描提示\n"
                                                                                 "1501=英文\n"
                                                                                 "1502=中文\n"
                                                                                 "1503=语言\n"
                                                                                 "[OPTION]\n"
                                                                                 "60052=五音\n"));
    }
    void TearDown() override {
        SetLanguage(1);
        HelpFileOn = savedHelpFileOn_;
        AppHelpFile.clear();
    }

    TempProgramFolder folder_;
    bool savedHelpFileOn_ = false;
};

TEST_F(LanguageTest, LangTextReadsSectionOtherTrimmedAndCut) {
    struct Case {
        int number;
        QString expected;
    };
    const Case cases[] = {
        {1001, QStringLiteral("Channel")},
        {1600, QStringLiteral("padded text")},  // blanks around the text are dropped
        {1601, QString()},                      // empty entry
        {4444, QString()},                      // missing key
        {1602, kLongText.left(254)},            // a longer entry arrives cut to 254 characters
        {1603, QStringLiteral("\u3000Indented\u3000")},  // only blanks are trimmed
        {60052, QString()},                              // a key of another section is not a text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LangText(c.number), c.expected) << c.number;
    }
}

TEST_F(LanguageTest, MissingLanguageFileGivesEmptyTexts) {
    ASSERT_TRUE(folder_.Remove(QStringLiteral("language/english.ini")));
    EXPECT_EQ(LangText(1001), QString());
    EXPECT_EQ(OptionText(60052), QString());
    EXPECT_EQ(MsgText(QStringLiteral("9001"), 511), QString());
}

TEST_F(LanguageTest, OptionAndMsgSectionsFollowTheLanguage) {
    EXPECT_EQ(OptionText(60052), QStringLiteral("5-Tone"));
    EXPECT_EQ(OptionText(QStringLiteral("60052")), QStringLiteral("5-Tone"));
    EXPECT_EQ(OptionText(60053), QString());
    EXPECT_EQ(MsgText(QStringLiteral("9001"), 511), QStringLiteral("Save the changes?"));
    EXPECT_EQ(MsgText(QStringLiteral("900c")), QStringLiteral("The own ID needs 5 digits."));
    EXPECT_EQ(MsgText(QStringLiteral("9001"), 4), QStringLiteral("Save"));

    SetLanguage(2);
    EXPECT_EQ(OptionText(60052), QStringLiteral("五音"));
    EXPECT_EQ(MsgText(QStringLiteral("9001"), 511), QString());  // not in the Chinese file
}

TEST_F(LanguageTest, SetLanguageSetsPathAndHelpFileOnlyWithTheHelpSwitch) {
    SetLanguage(2);
    EXPECT_EQ(LangIndex, 2);
    EXPECT_EQ(LangFileName, QStringLiteral("chinese.ini"));
    EXPECT_EQ(LangPath, QStringLiteral("\\language\\chinese.ini"));
    EXPECT_TRUE(AppHelpFile.isEmpty());

    HelpFileOn = true;
    SetLanguage(2);
    EXPECT_EQ(AppHelpFile, folder_.File(QStringLiteral("DOZAZUDEZ.ada")));
    SetLanguage(1);
    EXPECT_EQ(AppHelpFile, folder_.File(QStringLiteral("ZODEZIZOD.odo")));
    // Anything but Chinese is English.
    SetLanguage(0);
    EXPECT_EQ(LangIndex, 1);
    EXPECT_EQ(LangPath, QStringLiteral("\\language\\english.ini"));
}

// A small window as the main window builds its own: controls carry their text numbers.
struct SmallForm {
    QWidget window;
    QMenuBar* menuBar = nullptr;
    QMenu* fileMenu = nullptr;
    QAction* openAction = nullptr;
    QAction* taggedAction = nullptr;
    QLabel* label = nullptr;
    QLabel* wordLabel = nullptr;
    QPushButton* leadingNumber = nullptr;
    QPushButton* zeroTag = nullptr;
    QPushButton* letterTag = nullptr;
    QLineEdit* textBox = nullptr;
    QLineEdit* taggedTip = nullptr;
    QTabWidget* tabs = nullptr;
    QDialog* openDialog = nullptr;
    QLabel* dialogLabel = nullptr;

    SmallForm() {
        window.setProperty(kTagProperty, 1000);
        auto* layout = new QVBoxLayout(&window);
        menuBar = new QMenuBar(&window);
        fileMenu = menuBar->addMenu(QStringLiteral("1029"));  // design caption is the number
        openAction = fileMenu->addAction(QStringLiteral("1030"));
        taggedAction = fileMenu->addAction(QStringLiteral("Scan"));
        taggedAction->setProperty(kTagProperty, QStringLiteral("1041"));
        taggedAction->setProperty(kToolTipTagProperty, 1042);
        layout->setMenuBar(menuBar);

        label = new QLabel(QStringLiteral("design"), &window);
        label->setProperty(kTagProperty, QStringLiteral("1001"));
        wordLabel = new QLabel(QStringLiteral("design"), &window);
        wordLabel->setProperty(kTagProperty, QStringLiteral("12abc"));
        leadingNumber = new QPushButton(QStringLiteral("design"), &window);
        leadingNumber->setProperty(kTagProperty, QStringLiteral("12abc"));
        zeroTag = new QPushButton(QStringLiteral("zero"), &window);
        zeroTag->setProperty(kTagProperty, QStringLiteral("0"));
        letterTag = new QPushButton(QStringLiteral("letters"), &window);
        letterTag->setProperty(kTagProperty, QStringLiteral("abc"));
        textBox = new QLineEdit(&window);
        textBox->setToolTip(QStringLiteral("1040"));  // design tool tip is the number
        taggedTip = new QLineEdit(&window);
        taggedTip->setProperty(kToolTipTagProperty, 1042);

        tabs = new QTabWidget(&window);
        auto* page = new QWidget;
        page->setProperty(kTagProperty, 1001);
        page->setProperty(kToolTipTagProperty, 1042);
        tabs->addTab(page, QStringLiteral("design"));
        for (QWidget* w : std::initializer_list<QWidget*>{label, wordLabel, leadingNumber, zeroTag,
                                                          letterTag, textBox, taggedTip, tabs}) {
            layout->addWidget(w);
        }

        // A dialog open over the window is a window of its own and keeps its texts.
        openDialog = new QDialog(&window);
        dialogLabel = new QLabel(QStringLiteral("dialog"), openDialog);
        dialogLabel->setProperty(kTagProperty, 1001);
    }
};

TEST_F(LanguageTest, TranslateFormReplacesCaptionsTipsAndFont) {
    SmallForm form;
    TranslateForm(&form.window);

    EXPECT_EQ(form.window.windowTitle(), QStringLiteral("Main window"));
    EXPECT_EQ(form.window.font().family(), QStringLiteral("Meridant Sans"));
    EXPECT_DOUBLE_EQ(form.window.font().pointSizeF(), 11.0);
    EXPECT_EQ(form.label->font(), form.window.font());
    EXPECT_EQ(form.fileMenu->font(), form.window.font());

    EXPECT_EQ(form.label->text(), QStringLiteral("Channel"));
    EXPECT_EQ(form.wordLabel->text(), QStringLiteral("design"));  // a label's Tag is read whole
    EXPECT_EQ(form.leadingNumber->text(), QStringLiteral("Twelve"));
    EXPECT_EQ(form.zeroTag->text(), QStringLiteral("zero"));
    EXPECT_EQ(form.letterTag->text(), QStringLiteral("letters"));
    EXPECT_EQ(form.fileMenu->title(), QStringLiteral("File"));
    EXPECT_EQ(form.fileMenu->property(kTagProperty).toInt(), 1029);
    EXPECT_EQ(form.openAction->text(), QStringLiteral("Open"));
    EXPECT_EQ(form.taggedAction->text(), QStringLiteral("Scan list"));
    EXPECT_EQ(form.taggedAction->toolTip(), QStringLiteral("Scan tip"));
    EXPECT_EQ(form.textBox->toolTip(), QStringLiteral("Receive frequency"));
    EXPECT_EQ(form.taggedTip->toolTip(), QStringLiteral("Scan tip"));
    EXPECT_EQ(form.tabs->tabText(0), QStringLiteral("Channel"));
    EXPECT_EQ(form.tabs->tabToolTip(0), QStringLiteral("Scan tip"));
    EXPECT_TRUE(form.tabs->widget(0)->toolTip().isEmpty());  // the page itself gets no tip

    EXPECT_EQ(form.dialogLabel->text(), QStringLiteral("dialog"));
    EXPECT_NE(form.openDialog->font().family(), QStringLiteral("Meridant Sans"));
}

TEST_F(LanguageTest, SecondPassAfterLanguageSwitchTranslatesAgainFromKeptNumbers) {
    SmallForm form;
    TranslateForm(&form.window);
    SetLanguage(2);
    TranslateForm(&form.window);

    EXPECT_EQ(form.window.windowTitle(), QStringLiteral("主窗口"));
    EXPECT_EQ(form.window.font().family(), QStringLiteral("Meridant Hei"));
    EXPECT_EQ(form.label->text(), QStringLiteral("信道"));
    EXPECT_EQ(form.leadingNumber->text(), QStringLiteral("十二"));
    // The menu's number was moved into its Tag by the first pass.
    EXPECT_EQ(form.fileMenu->title(), QStringLiteral("文件"));
    EXPECT_EQ(form.openAction->text(), QStringLiteral("打开"));
    // Tool tips follow the switch too.
    EXPECT_EQ(form.textBox->toolTip(), QStringLiteral("接收频率"));
    EXPECT_EQ(form.taggedAction->toolTip(), QStringLiteral("扫描提示"));
    EXPECT_EQ(form.tabs->tabText(0), QStringLiteral("信道"));
    EXPECT_EQ(form.tabs->tabToolTip(0), QStringLiteral("扫描提示"));

    SetLanguage(1);
    TranslateForm(&form.window);
    EXPECT_EQ(form.fileMenu->title(), QStringLiteral("File"));
    EXPECT_EQ(form.textBox->toolTip(), QStringLiteral("Receive frequency"));
}

TEST_F(LanguageTest, TranslateFormWithoutLanguageFileEmptiesNumberedCaptions) {
    ASSERT_TRUE(folder_.Remove(QStringLiteral("language/english.ini")));
    SmallForm form;
    const QFont designFont = form.window.font();
    TranslateForm(&form.window);
    EXPECT_EQ(form.label->text(), QString());
    EXPECT_EQ(form.fileMenu->title(), QString());
    EXPECT_EQ(form.letterTag->text(), QStringLiteral("letters"));
    EXPECT_EQ(form.window.font().family(), designFont.family());
}

TEST_F(LanguageTest, CloseAndHelpCaptionsFollowTheLanguage) {
    InitButtonCaptions();
    QWidget window;
    auto* close = new QPushButton(&window);
    close->setObjectName(QStringLiteral("CommandClose"));
    auto* help = new QPushButton(&window);
    help->setObjectName(QStringLiteral("CommandHelp"));

    SetCloseHelpCaptions(&window);
    EXPECT_EQ(close->text(), QStringLiteral("&Close"));
    EXPECT_EQ(help->text(), QStringLiteral("&Help"));
    SetLanguage(2);
    SetCloseCaption(&window);
    EXPECT_EQ(close->text(), QStringLiteral("关闭(&C)"));
    EXPECT_EQ(help->text(), QStringLiteral("&Help"));
    SetHelpCaption(&window);
    EXPECT_EQ(help->text(), QStringLiteral("帮助(&H)"));

    QWidget withoutButtons;
    SetCloseHelpCaptions(&withoutButtons);  // nothing to set, nothing breaks
}

TEST_F(LanguageTest, MessageTablesFollowTheLanguage) {
    InitMessageTexts();
    EXPECT_EQ(CurrentMsg(MsgTables.FileErrorText), QStringLiteral("file error."));
    EXPECT_EQ(CurrentMsg(MsgTables.BandWrongText), QStringLiteral("Frequencys is wrong!"));
    EXPECT_EQ(CurrentMsg(MsgTables.ReadConfirmText),
              QStringLiteral("Read data from radio.\r\nDo you wish continue?"));
    EXPECT_EQ(MsgTables.TransferTitle[2][1], QStringLiteral("Write data to radio"));
    SetLanguage(2);
    EXPECT_EQ(CurrentMsg(MsgTables.FileErrorText), QStringLiteral("文件错误。"));
    EXPECT_EQ(CurrentMsg(MsgTables.ModelWrongText), QStringLiteral("机型类型错误。"));
    EXPECT_EQ(MsgTables.TransferTitle[1][2], QStringLiteral("从对讲机读取数据"));
}

TEST_F(LanguageTest, LanguageDialogLoadsItsCaptionsAndTheCurrentChoice) {
    SetLanguage(2);
    FrmLanguage dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("语言"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("语言"));
    EXPECT_EQ(dialog.CommandOK->text(), QStringLiteral("确定"));
    EXPECT_EQ(dialog.CommandCancel->text(), QStringLiteral("取消"));
    ASSERT_EQ(dialog.Combo1->count(), 2);
    EXPECT_EQ(dialog.Combo1->itemText(0), QStringLiteral("英文"));
    EXPECT_EQ(dialog.Combo1->itemText(1), QStringLiteral("中文"));
    EXPECT_EQ(dialog.Combo1->currentIndex(), 1);
}

TEST_F(LanguageTest, LanguageDialogCancelChangesNothing) {
    FakeMainWindow mainWindow;
    FrmLanguage dialog;
    dialog.Combo1->setCurrentIndex(1);
    dialog.CommandCancel_Click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(LangIndex, 1);
    EXPECT_EQ(LangPath, QStringLiteral("\\language\\english.ini"));
    EXPECT_TRUE(mainWindow.Calls().empty());
}

// A main window whose Form_ReLoad translates its window again, as the real one does.
class TranslatingMainWindow : public FakeMainWindow {
public:
    explicit TranslatingMainWindow(QWidget* window) : window_(window) {}
    void Form_ReLoad() override {
        FakeMainWindow::Form_ReLoad();
        TranslateForm(window_);
    }

private:
    QWidget* window_;
};

TEST_F(LanguageTest, LanguageDialogSwitchesTheLanguageOfTheOpenWindow) {
    SmallForm form;
    TranslateForm(&form.window);
    TranslatingMainWindow mainWindow(&form.window);
    const QString settingsBefore = *folder_.ReadFile(QStringLiteral("language/english.ini"));

    FrmLanguage dialog;
    dialog.Combo1->setCurrentIndex(1);
    dialog.CommandOK_Click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(LangIndex, 2);
    EXPECT_EQ(LangPath, QStringLiteral("\\language\\chinese.ini"));
    EXPECT_TRUE(AppHelpFile.isEmpty());  // help switch off
    EXPECT_EQ(mainWindow.CallTexts(), QStringList{QStringLiteral("Form_ReLoad")});
    EXPECT_EQ(form.window.windowTitle(), QStringLiteral("主窗口"));
    EXPECT_EQ(form.fileMenu->title(), QStringLiteral("文件"));
    EXPECT_EQ(form.textBox->toolTip(), QStringLiteral("接收频率"));

    // The choice is kept nowhere but in memory.
    EXPECT_FALSE(folder_.Exists(QStringLiteral("language/mysetup.ini")));
    EXPECT_EQ(QString(*folder_.ReadFile(QStringLiteral("language/english.ini"))), settingsBefore);
}

}  // namespace
}  // namespace meridant
