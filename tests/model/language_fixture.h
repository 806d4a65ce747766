/*
 * Gives tests a known set of texts to look up and a widget tree whose tags point into that set.
 * The fixture writes both files before the test body runs and puts the program-wide language and
 * help settings back afterwards. The window is separate from the fixture, but its valid tags match
 * keys written there, such as 1001, which is "Channel" in English and "信道" in Chinese. Changing a
 * number or text in one half therefore means checking the other.
 */
#pragma once
// Two small language files in a temporary program folder (every test starts in English), and a
// small window whose controls carry their text numbers as the program's windows do.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "model/language.h"
#include "model/program_settings.h"
#include "model/window_translation.h"
#include "support/temp_program_folder.h"

namespace meridant::test {

// Stored below as text 1602, which gives lookups a value of 300 characters.
inline const QString kLongText = QString(300, QLatin1Char('x'));

// A program folder with two small language files; every test starts in English.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the next line, or the saved value would always be false and TearDown
        // would restore the wrong state.
        savedHelpFileOn_ = HelpFileOn;
        HelpFileOn = false;
        AppHelpFile.clear();
        SetLanguage(1);
        // Values 1600 to 1603 are edge cases: padding with plain spaces, an empty value, padding
        // with the wide space U+3000, and a very long value. Message 9001 likewise starts with two
        // spaces. The newline after the long value matters, since without it the [OPTION] heading
        // would become part of text 1602.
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
        // Holds fewer keys than the English file: 1600 to 1603 and the whole [MSG] section are
        // absent, so looking those up in language 2 meets a missing key.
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
        // The language and help settings outlive the fixture object, so a test that switched to
        // language 2 would otherwise pass it on to the next test in the same process.
        SetLanguage(1);
        HelpFileOn = savedHelpFileOn_;
        AppHelpFile.clear();
    }

    // Built before SetUp and destroyed after TearDown, so the folder exists for the whole test.
    TempProgramFolder folder_;
    bool savedHelpFileOn_ = false;
};

// A small window as the main window builds its own: controls carry their text numbers.
struct SmallForm {
    // Parent of the widgets below, directly or through the menu bar and tabs. Qt deletes them
    // along with it, so the raw pointers own nothing and must not be used once the form is gone.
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
        // Tags are stored both as integers, as here, and as strings, as on the label, so both
        // property types occur.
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
        // Not a whole number, yet its leading digits match text 12, "Twelve", which exists in both
        // files. The label and the push button share this tag so that the two control types can be
        // compared.
        wordLabel->setProperty(kTagProperty, QStringLiteral("12abc"));
        leadingNumber = new QPushButton(QStringLiteral("design"), &window);
        leadingNumber->setProperty(kTagProperty, QStringLiteral("12abc"));
        zeroTag = new QPushButton(QStringLiteral("zero"), &window);
        // Neither file has a text 0, and the next button's tag has no digits at all.
        zeroTag->setProperty(kTagProperty, QStringLiteral("0"));
        letterTag = new QPushButton(QStringLiteral("letters"), &window);
        letterTag->setProperty(kTagProperty, QStringLiteral("abc"));
        textBox = new QLineEdit(&window);
        textBox->setToolTip(QStringLiteral("1040"));  // design tool tip is the number
        taggedTip = new QLineEdit(&window);
        taggedTip->setProperty(kToolTipTagProperty, 1042);

        tabs = new QTabWidget(&window);
        auto* page = new QWidget;
        // The tags sit on the page, while the tab's caption and tool tip belong to the QTabWidget
        // and are reached by the page's index.
        page->setProperty(kTagProperty, 1001);
        page->setProperty(kToolTipTagProperty, 1042);
        tabs->addTab(page, QStringLiteral("design"));
        // The list type is spelled out because the pointers have different classes. The page is
        // left out as it already sits in the tabs.
        for (QWidget* w : std::initializer_list<QWidget*>{label, wordLabel, leadingNumber, zeroTag,
                                                          letterTag, textBox, taggedTip, tabs}) {
            layout->addWidget(w);
        }

        // A dialog open over the window is a window of its own and keeps its texts.
        openDialog = new QDialog(&window);
        dialogLabel = new QLabel(QStringLiteral("dialog"), openDialog);
        // Same tag as the label in the main window, so a text does exist for it. The dialog is
        // also a child object of the window, so a recursive search for children reaches this label
        // too.
        dialogLabel->setProperty(kTagProperty, 1001);
    }
};

}  // namespace meridant::test
