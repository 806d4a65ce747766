/*
 * Checks that UseQtLanguage switches Qt's own windows and the default locale between Chinese and
 * English. The tests open message boxes, file dialogs, a printer dialog and a context menu,
 * collect the texts of their buttons and actions, and compare them with a table for each language.
 * Windows that block their caller are read and closed by handlers registered through WhenShown
 * before the call. Language and translations folder are shared by the whole process, so the
 * fixture puts both back after each test.
 */
#include "platform/qt_translations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeView>
#include <memory>

#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "support/message_box_script.h"
#include "widget_driver.h"

namespace meridant {
namespace {

bool ChineseTranslationInstalled() {
    // Looks in the folder in use at that moment, so it has to run before a test points the
    // translations folder elsewhere.
    return QFileInfo::exists(QtTranslationsFolder() + QStringLiteral("/qtbase_zh_CN.qm"));
}

class QtLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, while TearDown still runs.
        if (!ChineseTranslationInstalled()) {
            GTEST_SKIP() << "Qt's Chinese translation (qt6-translations-l10n) is not installed";
        }
    }
    void TearDown() override {
        // The folder comes first, so that the switch back to English no longer works with a test's
        // temporary folder.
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
        // Closes the box without choosing a button. The answer of MsgBox does not matter here,
        // only the texts gathered above.
        box->reject();
    });
    MsgBox(QStringLiteral("text"), buttons);
    // Sorting makes the comparison independent of the buttons' order; callers pass their expected
    // texts through Sorted to match.
    texts.sort();
    return texts;
}

QStringList Sorted(QStringList texts) {
    texts.sort();
    return texts;
}

// The texts must match exactly, including the "&" before a shortcut letter, which the Chinese
// texts carry in brackets at their end.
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
    // Each language is visited twice, so a translation left over from the previous switch would
    // show up in the next round.
    for (const LanguageTexts* texts : {&kChinese, &kEnglish, &kChinese, &kEnglish}) {
        SCOPED_TRACE(texts->open.toStdString());
        // If the switch fails, every text below would be wrong too, so the test stops here.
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
            // The dialog must hold exactly two such buttons; one more or one fewer makes the lists
            // differ.
            EXPECT_EQ(Sorted(seen), Sorted({save ? texts->save : texts->open, texts->cancel}));
        }

        // The printer dialog.
        QPrinter printer;
        // Built after the switch and never shown: its buttons exist once it is constructed. It may
        // have further buttons, so the checks only ask whether the two texts are among them.
        QPrintDialog printDialog(&printer);
        QStringList printButtons;
        for (const QDialogButtonBox* box : printDialog.findChildren<QDialogButtonBox*>()) {
            printButtons << ButtonTexts(box);
        }
        EXPECT_TRUE(printButtons.contains(texts->print)) << printButtons.join('|').toStdString();
        EXPECT_TRUE(printButtons.contains(texts->cancel));

        // The context menu of a text box.
        QLineEdit edit;
        // The caller owns the menu that createStandardContextMenu returns.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList actions;
        // An action's text can carry its shortcut after a tab, so "&Copy\tCtrl+C" is cut down to
        // "&Copy".
        for (const QAction* action : menu->actions()) actions << action->text().section('\t', 0, 0);
        EXPECT_TRUE(actions.contains(texts->copy)) << actions.join('|').toStdString();
    }
}

// The default locale, which gives Qt's formats, follows the language: Chinese formats in the
// Chinese program; in the English one the system's when it is English (or C), else en_US.
TEST_F(QtLanguageTest, DefaultLocaleFollowsTheLanguage) {
    const QLocale system = QLocale::system();
    const bool englishSystem =
        system.language() == QLocale::English || system.language() == QLocale::C;
    // The second pass starts from the state the first one left, which shows that the system's
    // formats come back after Chinese ones.
    for (int pass = 0; pass < 2; ++pass) {
        UseQtLanguage(QLocale::Chinese);
        // A default-constructed QLocale is a copy of the current default locale, the very thing
        // under test.
        EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
        UseQtLanguage(QLocale::English);
        EXPECT_EQ(QLocale(), englishSystem ? system : QLocale(QLocale::English));
    }
}

// The file list of the program's file dialogs: sizes and dates in the language's formats, and
// every column but the name (which takes the room left) as wide as its texts and its heading.
TEST_F(QtLanguageTest, FileDialogShowsSizesAndDatesOfTheLanguageUncut) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("radio.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(123456, 'x'));
    file.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // Read after the file is closed, because writing changes the time.
    const QDateTime modified = QFileInfo(file).lastModified();

    for (const QLocale::Language language : {QLocale::Chinese, QLocale::English}) {
        ASSERT_TRUE(UseQtLanguage(language));
        QString size;
        QString date;
        QStringList cut;
        WhenShown<QFileDialog>([&](QFileDialog* dialog) {
            // The list is found by the object name it has in Qt's own file dialog. Without it the
            // dialog is closed at once, and the empty size and date fail the expectations below.
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            if (view == nullptr) {
                dialog->reject();
                return;
            }
            const QAbstractItemModel* list = view->model();
            // The folder is read in the background: wait until the file's row is filled in.
            QModelIndex row;
            QElapsedTimer waited;
            waited.start();
            // The handler keeps the dialog's event loop waiting, so it has to process events
            // itself for the folder to be read. The limit of 60 seconds keeps a list that never
            // fills from hanging the test.
            while (waited.elapsed() < 60000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                // Root and rows are looked up anew in each round, since the model changes while
                // events run and old indexes may no longer hold.
                const QModelIndex root = view->rootIndex();
                for (int r = 0; r < list->rowCount(root); ++r) {
                    const QModelIndex index = list->index(r, 0, root);
                    if (index.data().toString() == QStringLiteral("radio.dat")) row = index;
                }
                // The row can appear before its details do, so the wait goes on until the date in
                // column 3 has a text.
                if (row.isValid() && !row.siblingAtColumn(3).data().toString().isEmpty()) break;
            }
            // Events still queued when the row was filled in run first, so the widths are measured
            // after them. If the wait ran out, row is invalid and both texts read as empty.
            QCoreApplication::processEvents();
            size = row.siblingAtColumn(1).data().toString();
            date = row.siblingAtColumn(3).data().toString();
            const QHeaderView* header = view->header();
            for (int column = 1; column <= 3; ++column) {
                const int width = header->sectionSize(column);
                // sizeHintForColumn is protected in QTreeView but public in QAbstractItemView. The
                // cast makes it callable, and the tree view's own version still runs because the
                // function is virtual.
                if (static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column) >
                        width ||
                    header->sectionSizeHint(column) > width) {
                    // Collects the headings of columns that are too narrow, so that a failure
                    // names them.
                    cut << list->headerData(column, Qt::Horizontal).toString();
                }
            }
            dialog->reject();
        });
        ShowOpenDialog(QStringLiteral("Data (*.dat)|*.dat"), file.fileName(), true);
        // Made after the switch, so it has the formats of the chosen language. 123456 bytes, for
        // instance, are 123456 / 1024 = 120.56 KiB in a format with a decimal point.
        const QLocale locale;
        EXPECT_EQ(size.toStdString(), locale.formattedDataSize(123456).toStdString());
        EXPECT_EQ(date.toStdString(),
                  locale.toString(modified, QLocale::ShortFormat).toStdString());
        EXPECT_TRUE(cut.isEmpty()) << cut.join('|').toStdString();
    }
}

TEST_F(QtLanguageTest, WithoutTranslationsQtStaysEnglishAndSaysNothing) {
    QTemporaryDir empty;
    // An empty folder plays the part of an installation without translations.
    SetQtTranslationsFolder(empty.path());
    MsgBoxScript boxes;  // fails the test on any message box
    QStringList warnings;
    // Qt takes a plain function pointer as message handler, so the lambda cannot capture anything.
    // It reaches the list through this static pointer instead.
    static QStringList* captured = nullptr;
    captured = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { *captured << message; });
    EXPECT_FALSE(UseQtLanguage(QLocale::Chinese));
    // Put back right after the call under test, so that only its messages are collected and the
    // handler never outlives the list.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(ButtonTexts(&box), QStringList({"OK", "Cancel"}));

    // Once the translations are there again, the next switch finds them.
    SetQtTranslationsFolder(QString());
    EXPECT_TRUE(UseQtLanguage(QLocale::Chinese));
    // A new box, created after the switch, takes its text from the translation found again.
    QDialogButtonBox translated(QDialogButtonBox::Ok);
    EXPECT_EQ(ButtonTexts(&translated), QStringList{"确定"});
}

}  // namespace
}  // namespace meridant
