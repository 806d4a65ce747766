// The language dialog: its captions and list, Cancel, and a switch of the open window's language.
#include "mainwin/language_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "model/language.h"
#include "model/language_fixture.h"
#include "model/program_settings.h"
#include "model/window_translation.h"
#include "support/fake_main_window.h"

namespace meridant {
namespace {

using test::LanguageTest;
using test::SmallForm;

TEST_F(LanguageTest, LanguageDialogLoadsItsCaptionsAndTheCurrentChoice) {
    // The language is set before the dialog is built because the test makes no later call that
    // would load captions: they must be in place once the constructor returns.
    SetLanguage(2);
    FrmLanguage dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("语言"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("语言"));
    EXPECT_EQ(dialog.CommandOK->text(), QStringLiteral("确定"));
    EXPECT_EQ(dialog.CommandCancel->text(), QStringLiteral("取消"));
    ASSERT_EQ(dialog.Combo1->count(), 2);
    EXPECT_EQ(dialog.Combo1->itemText(0), QStringLiteral("英文"));
    EXPECT_EQ(dialog.Combo1->itemText(1), QStringLiteral("中文"));
    // List entries count from 0 and LangIndex from 1, so language 2 is entry 1.
    EXPECT_EQ(dialog.Combo1->currentIndex(), 1);
}

TEST_F(LanguageTest, LanguageDialogCancelChangesNothing) {
    FakeMainWindow mainWindow;
    FrmLanguage dialog;
    // Entry 1 would mean language 2, so LangIndex still being 1 after Cancel shows that picking an
    // entry applies nothing by itself.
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
        // The base call records the name that CallTexts returns; without it the check for a single
        // Form_ReLoad would fail.
        FakeMainWindow::Form_ReLoad();
        TranslateForm(window_);
    }

private:
    // Not owned; the window must outlive this object.
    QWidget* window_;
};

TEST_F(LanguageTest, LanguageDialogSwitchesTheLanguageOfTheOpenWindow) {
    SmallForm form;
    // The window is translated once in the starting language, so the switch has to replace texts
    // already translated.
    TranslateForm(&form.window);
    TranslatingMainWindow mainWindow(&form.window);
    const QString settingsBefore = *folder_.ReadFile(QStringLiteral("language/english.ini"));

    FrmLanguage dialog;
    dialog.Combo1->setCurrentIndex(1);
    // The handler is called directly, with no exec(), so result() can be read straight afterwards.
    dialog.CommandOK_Click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(LangIndex, 2);
    EXPECT_EQ(LangPath, QStringLiteral("\\language\\chinese.ini"));
    EXPECT_TRUE(AppHelpFile.isEmpty());  // help switch off
    // Comparing the whole list also rules out a second reload or any other recorded call.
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
