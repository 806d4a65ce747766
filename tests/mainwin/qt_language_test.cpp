// Qt's own windows and buttons follow the language command.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "mainwin/language_dialog.h"
#include "model/language.h"
#include "model/program_settings.h"
#include "platform/qt_translations.h"
#include "support/fake_main_window.h"
#include "support/temp_program_folder.h"

namespace meridant {
namespace {

// The test is skipped when Qt's Chinese file is not installed, as the buttons could not change
// then. TearDown selects language 1 again, so a failure halfway does not leave Chinese on for
// later tests.
class QtLanguageCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(QtTranslationsFolder() + QStringLiteral("/qtbase_zh_CN.qm"))) {
            GTEST_SKIP() << "Qt's Chinese translation (qt6-translations-l10n) is not installed";
        }
        SetLanguage(1);
    }
    void TearDown() override { SetLanguage(1); }

    // Chooses a language in the language dialog, as the user does.
    void Choose(int langIndex) {
        FrmLanguage dialog;
        // Languages count from 1 and list rows from 0, so language 2 is row 1.
        dialog.Combo1->setCurrentIndex(langIndex - 1);
        dialog.CommandOK_Click();
        ASSERT_EQ(LangIndex, langIndex);
    }

    // Members are constructed before SetUp runs and destroyed after TearDown, so folder and main
    // window are there for each SetLanguage call.
    TempProgramFolder folder_{true};
    FakeMainWindow mainWindow_;
};

// Builds a new box on each call, so the texts are those Qt supplies at that moment; the box is
// never shown. The texts follow the order of the list below, not the platform's button layout.
QStringList StandardButtonTexts() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("MERIDANT"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No |
                        QMessageBox::Retry);
    QStringList texts;
    for (const QMessageBox::StandardButton button :
         {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No,
          QMessageBox::Retry}) {
        texts << box.button(button)->text();
    }
    return texts;
}

// Switching back to English matters as much as the first switch: it shows that the Chinese texts
// do not stay behind.
TEST_F(QtLanguageCommandTest, TheLanguageCommandSwitchesQtsButtons) {
    const QStringList english = {"OK", "Cancel", "&Yes", "&No", "Retry"};
    const QStringList chinese = {"确定", "取消", "是(&Y)", "否(&N)", "重试"};
    EXPECT_EQ(StandardButtonTexts(), english);
    Choose(2);
    EXPECT_EQ(StandardButtonTexts(), chinese);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    Choose(1);
    EXPECT_EQ(StandardButtonTexts(), english);
}

}  // namespace
}  // namespace meridant
