/*
 * Checks text lookup and window translation under a chosen language, working on the language files
 * and sample form of the shared fixture. SetLanguage stores the language in globals, and lookups
 * or translation passes made afterwards follow it, while captions already on a widget stay as they
 * are until they are set again. The tests therefore switch, translate and then compare, in that
 * order. Two of them delete the English file to show that missing texts come back empty instead of
 * failing.
 */
#include "model/language.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>

#include "language_fixture.h"
#include "model/message_tables.h"
#include "model/program_settings.h"
#include "model/window_translation.h"

namespace meridant {
namespace {

using test::kLongText;
using test::LanguageTest;
using test::SmallForm;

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
    // The file is deleted after the fixture has set it up, so the three lookups below have nothing
    // to read and must each answer with an empty string.
    ASSERT_TRUE(folder_.Remove(QStringLiteral("language/english.ini")));
    EXPECT_EQ(LangText(1001), QString());
    EXPECT_EQ(OptionText(60052), QString());
    EXPECT_EQ(MsgText(QStringLiteral("9001"), 511), QString());
}

TEST_F(LanguageTest, OptionAndMsgSectionsFollowTheLanguage) {
    EXPECT_EQ(OptionText(60052), QStringLiteral("5-Tone"));
    // The key may be passed as a number or as text; both forms reach the same entry.
    EXPECT_EQ(OptionText(QStringLiteral("60052")), QStringLiteral("5-Tone"));
    EXPECT_EQ(OptionText(60053), QString());
    EXPECT_EQ(MsgText(QStringLiteral("9001"), 511), QStringLiteral("Save the changes?"));
    // Message keys are passed as text because some, like 900c, are not decimal numbers.
    EXPECT_EQ(MsgText(QStringLiteral("900c")), QStringLiteral("The own ID needs 5 digits."));
    // The second argument limits the length: with 4, "Save the changes?" is cut to "Save".
    EXPECT_EQ(MsgText(QStringLiteral("9001"), 4), QStringLiteral("Save"));

    SetLanguage(2);
    EXPECT_EQ(OptionText(60052), QStringLiteral("五音"));
    EXPECT_EQ(MsgText(QStringLiteral("9001"), 511), QString());  // not in the Chinese file
}

TEST_F(LanguageTest, SetLanguageSetsPathAndHelpFileOnlyWithTheHelpSwitch) {
    SetLanguage(2);
    EXPECT_EQ(LangIndex, 2);
    EXPECT_EQ(LangFileName, QStringLiteral("chinese.ini"));
    // The path starts with a backslash and holds no program folder, unlike the help file names
    // checked below.
    EXPECT_EQ(LangPath, QStringLiteral("\\language\\chinese.ini"));
    EXPECT_TRUE(AppHelpFile.isEmpty());

    // Turning the switch on is not enough by itself: SetLanguage has to run again before
    // AppHelpFile is filled, even for the language already in use.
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

TEST_F(LanguageTest, TranslateFormReplacesCaptionsTipsAndFont) {
    SmallForm form;
    TranslateForm(&form.window);

    EXPECT_EQ(form.window.windowTitle(), QStringLiteral("Main window"));
    EXPECT_EQ(form.window.font().family(), QStringLiteral("Meridant Sans"));
    EXPECT_DOUBLE_EQ(form.window.font().pointSizeF(), 11.0);
    // The font set on the window has to arrive at the child widgets and the menu as well.
    EXPECT_EQ(form.label->font(), form.window.font());
    EXPECT_EQ(form.fileMenu->font(), form.window.font());

    EXPECT_EQ(form.label->text(), QStringLiteral("Channel"));
    EXPECT_EQ(form.wordLabel->text(), QStringLiteral("design"));  // a label's Tag is read whole
    EXPECT_EQ(form.leadingNumber->text(), QStringLiteral("Twelve"));
    EXPECT_EQ(form.zeroTag->text(), QStringLiteral("zero"));
    EXPECT_EQ(form.letterTag->text(), QStringLiteral("letters"));
    EXPECT_EQ(form.fileMenu->title(), QStringLiteral("File"));
    // The translated title replaces the number it came from, so the pass has to keep 1029 in the
    // Tag property; otherwise a later pass could not look the title up again.
    EXPECT_EQ(form.fileMenu->property(kTagProperty).toInt(), 1029);
    EXPECT_EQ(form.openAction->text(), QStringLiteral("Open"));
    EXPECT_EQ(form.taggedAction->text(), QStringLiteral("Scan list"));
    EXPECT_EQ(form.taggedAction->toolTip(), QStringLiteral("Scan tip"));
    EXPECT_EQ(form.textBox->toolTip(), QStringLiteral("Receive frequency"));
    EXPECT_EQ(form.taggedTip->toolTip(), QStringLiteral("Scan tip"));
    EXPECT_EQ(form.tabs->tabText(0), QStringLiteral("Channel"));
    EXPECT_EQ(form.tabs->tabToolTip(0), QStringLiteral("Scan tip"));
    EXPECT_TRUE(form.tabs->widget(0)->toolTip().isEmpty());  // the page itself gets no tip

    // The pass over the window stops short of this dialog, which does not take on the window's new
    // font.
    EXPECT_EQ(form.dialogLabel->text(), QStringLiteral("dialog"));
    EXPECT_NE(form.openDialog->font().family(), QStringLiteral("Meridant Sans"));
}

TEST_F(LanguageTest, SecondPassAfterLanguageSwitchTranslatesAgainFromKeptNumbers) {
    // One form goes through three passes: English, Chinese, English. From the second pass on the
    // captions hold translated text, so the numbers have to come from where they were kept.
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
    // The font is noted before the pass, since without a language file its family has to stay what
    // it was.
    const QFont designFont = form.window.font();
    TranslateForm(&form.window);
    // Numbered captions become empty rather than keeping their old text, while a caption without a
    // number, like letterTag below, is left alone.
    EXPECT_EQ(form.label->text(), QString());
    EXPECT_EQ(form.fileMenu->title(), QString());
    EXPECT_EQ(form.letterTag->text(), QStringLiteral("letters"));
    EXPECT_EQ(form.window.font().family(), designFont.family());
}

TEST_F(LanguageTest, CloseAndHelpCaptionsFollowTheLanguage) {
    // Captions are prepared once, before the language changes; the later switch decides which of
    // them a setter picks.
    InitButtonCaptions();
    QWidget window;
    auto* close = new QPushButton(&window);
    // The setters receive just the window, so these object names are what leads them to the two
    // buttons.
    close->setObjectName(QStringLiteral("CommandClose"));
    auto* help = new QPushButton(&window);
    help->setObjectName(QStringLiteral("CommandHelp"));

    SetCloseHelpCaptions(&window);
    EXPECT_EQ(close->text(), QStringLiteral("&Close"));
    EXPECT_EQ(help->text(), QStringLiteral("&Help"));
    SetLanguage(2);
    // Refreshing Close must not touch Help, which keeps its English caption until its own setter
    // runs.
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
    // The second index is the language, 1 for English and 2 for Chinese. The first is the
    // direction: [2][1] is the English write title, [1][2] the Chinese read title.
    EXPECT_EQ(MsgTables.TransferTitle[2][1], QStringLiteral("Write data to radio"));
    SetLanguage(2);
    EXPECT_EQ(CurrentMsg(MsgTables.FileErrorText), QStringLiteral("文件错误。"));
    EXPECT_EQ(CurrentMsg(MsgTables.ModelWrongText), QStringLiteral("机型类型错误。"));
    EXPECT_EQ(MsgTables.TransferTitle[1][2], QStringLiteral("从对讲机读取数据"));
}

}  // namespace
}  // namespace meridant
