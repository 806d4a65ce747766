#include "platform/qt_translations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>

#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "support/message_box_script.h"
#include "widget_driver.h"

namespace meridant {
namespace {

bool ChineseTranslationInstalled() {
    return QFileInfo::exists(QtTranslationsFolder() + QStringLiteral("/qtbase_zh_CN.qm"));
}

class QtLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ChineseTranslationInstalled()) {
            GTEST_SKIP() << "Qt's Chinese translation (qt6-translations-l10n) is not installed";
        }
    }
    void TearDown() override {
        SetQtTranslationsFolder(QString());
        UseQtLanguage(QLocale::English);
    }
};

QStringList ButtonTexts(const QDialogButtonBox* box) {
    QStringList texts;
    for (const QAbstractButton* button : box->buttons()) texts << button->text();
    return texts;
}

// The texts of the standard buttons a message box of the program shows, in the box's order.
QStringList RealMessageBoxButtons(MsgButtons buttons) {
    QStringList texts;
    WhenShown<QMessageBox>([&texts](QMessageBox* box) {
        for (const QAbstractButton* button : box->buttons()) texts << button->text();
        box->reject();
    });
    MsgBox(QStringLiteral("text"), buttons);
    texts.sort();
    return texts;
}

QStringList Sorted(QStringList texts) {
    texts.sort();
    return texts;
}

struct LanguageTexts {
    QLocale::Language language;
    QStringList okCancel;
    QStringList yesNoCancel;
    QStringList retryCancel;
    QString open;
    QString save;
    QString cancel;
    QString print;
    QString copy;
};

// Qt's own texts as its translations give them.
const LanguageTexts kChinese = {QLocale::Chinese, {"确定", "取消"}, {"是(&Y)", "否(&N)", "取消"},
                                {"重试", "取消"}, "打开(&O)",       "保存(&S)",
                                "取消",           "打印(&P)",       "复制(&C)"};
const LanguageTexts kEnglish = {QLocale::English,
                                {"OK", "Cancel"},
                                {"&Yes", "&No", "Cancel"},
                                {"Retry", "Cancel"},
                                "&Open",
                                "&Save",
                                "Cancel",
                                "&Print",
                                "&Copy"};

// Switching back and forth: every switch changes what Qt's windows show from then on.
TEST_F(QtLanguageTest, QtsWindowsAndButtonsSpeakTheChosenLanguage) {
    for (const LanguageTexts* texts : {&kChinese, &kEnglish, &kChinese, &kEnglish}) {
        SCOPED_TRACE(texts->open.toStdString());
        ASSERT_TRUE(UseQtLanguage(texts->language));

        // The program's message boxes take their buttons from Qt.
        EXPECT_EQ(RealMessageBoxButtons(MsgButtons::OK), QStringList{texts->okCancel[0]});
        EXPECT_EQ(RealMessageBoxButtons(MsgButtons::OKCancel), Sorted(texts->okCancel));
        EXPECT_EQ(RealMessageBoxButtons(MsgButtons::YesNoCancel), Sorted(texts->yesNoCancel));
        EXPECT_EQ(RealMessageBoxButtons(MsgButtons::RetryCancel), Sorted(texts->retryCancel));

        // The file dialogs of the program.
        for (const bool save : {false, true}) {
            QStringList seen;
            WhenShown<QFileDialog>([&seen](QFileDialog* dialog) {
                for (const QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
                    seen << ButtonTexts(box);
                }
                dialog->reject();
            });
            if (save) {
                ShowSaveDialog(QStringLiteral("Data (*.dat)|*.dat"), QString());
            } else {
                ShowOpenDialog(QStringLiteral("Data (*.dat)|*.dat"), QString(), true);
            }
            EXPECT_EQ(Sorted(seen), Sorted({save ? texts->save : texts->open, texts->cancel}));
        }

        // The printer dialog.
        QPrinter printer;
        QPrintDialog printDialog(&printer);
        QStringList printButtons;
        for (const QDialogButtonBox* box : printDialog.findChildren<QDialogButtonBox*>()) {
            printButtons << ButtonTexts(box);
        }
        EXPECT_TRUE(printButtons.contains(texts->print)) << printButtons.join('|').toStdString();
        EXPECT_TRUE(printButtons.contains(texts->cancel));

        // The context menu of a text box.
        QLineEdit edit;
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList actions;
        for (const QAction* action : menu->actions()) actions << action->text().section('\t', 0, 0);
        EXPECT_TRUE(actions.contains(texts->copy)) << actions.join('|').toStdString();
    }
}

TEST_F(QtLanguageTest, WithoutTranslationsQtStaysEnglishAndSaysNothing) {
    QTemporaryDir empty;
    SetQtTranslationsFolder(empty.path());
    MsgBoxScript boxes;  // fails the test on any message box
    QStringList warnings;
    static QStringList* captured = nullptr;
    captured = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { *captured << message; });
    EXPECT_FALSE(UseQtLanguage(QLocale::Chinese));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(ButtonTexts(&box), QStringList({"OK", "Cancel"}));

    // Once the translations are there again, the next switch finds them.
    SetQtTranslationsFolder(QString());
    EXPECT_TRUE(UseQtLanguage(QLocale::Chinese));
    QDialogButtonBox translated(QDialogButtonBox::Ok);
    EXPECT_EQ(ButtonTexts(&translated), QStringList{"确定"});
}

}  // namespace
}  // namespace meridant
