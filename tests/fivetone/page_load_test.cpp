// Loading the 5-tone page: captions and list texts by their numbers, the numeric option lists,
// the code-list grid, the labels beside their controls, and a load that changes nothing in the
// configuration (the printed report loads the page without showing it).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "fivetone/fivetone_page.h"
#include "fivetone/fivetone_standards.h"
#include "fivetone_fixture.h"
#include "model/data_files.h"
#include "platform/controls.h"

namespace meridant::test {
namespace {

using FiveTonePageLoad = FiveToneTest;

// The texts come back in index order, so comparing the result with a list checks count, order and
// wording at once.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
}

// The expected strings carry the text number itself, so a caption taken from the wrong number
// fails with both numbers in the message.
TEST_F(FiveTonePageLoad, CaptionsComeFromTheirNumbers) {
    Frm5Tone page;
    EXPECT_EQ(page.windowTitle(), "Eo60052");
    EXPECT_EQ(page.Command4->text(), "E3104");
    EXPECT_EQ(page.CommandOK->text(), "Eo60024");
    EXPECT_EQ(page.CommandCancel->text(), "Eo60025");
    const char* label1[13] = {"Eo60072", "E3004",   "Eo60070", "Eo60071", "Eo60081",
                              "Eo60307", "Eo60308", "Eo60309", "Eo60310", "Eo60311",
                              "Eo60314", "Eo60315", "Eo60316"};
    for (int i = 0; i <= 12; ++i) EXPECT_EQ(page.Label1[i]->text(), label1[i]) << i;
    EXPECT_EQ(page.Check1->text(), "Eo60312");
    for (QPushButton* b : {page.Command1, page.Command2, page.Command3})
        EXPECT_EQ(b->text(), "Eo60062");
    EXPECT_EQ(page.Label2[0]->text(), "Eo60079");
    EXPECT_EQ(page.Frame1[0]->title(), "Eo60302");
    EXPECT_EQ(page.Frame1[1]->title(), "Eo60303");
    EXPECT_EQ(page.Label3->text(), "Eo60095");
    EXPECT_EQ(page.Frame2->title(), "");
    EXPECT_EQ(page.Frame3->title(), "E30051");  // text 3005 followed by the code number
    const char* label4[4] = {"Eo60096", "Eo60070", "Eo60097", "Eo60306"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(page.Label4[i]->text(), label4[i]);
    const QStringList headers = {"Eo60053", "Eo60062", "Eo60079", "Eo60061", "Eo60080", "Eo60305"};
    // Row 0 of the grid is the heading row; the entries start at row 1.
    for (int c = 0; c < 6; ++c) EXPECT_EQ(page.MSHFlexGrid1->TextMatrix(0, c), headers[c]);
    EXPECT_EQ(Items(page.Combo1[2]), QStringList({"Eo60057", "Eo60058", "Eo60059"}));
    // Compared with Combo1[2], whose texts the line before has pinned, so both lists must offer
    // the same three choices in the same order.
    EXPECT_EQ(Items(page.Combo7[1]), Items(page.Combo1[2]));
    EXPECT_EQ(Items(page.Combo7[0]), QStringList({"Eo60098", "Eo60075", "Eo60074", "Eo60069",
                                                  "Eo60093", "Eo60082", "Eo60099", "Eo60100"}));
    EXPECT_EQ(Items(page.Combo6), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    // These four lists must follow the table of standards, so they are compared with the function
    // and not with literals. A name's position in the list is then also its index in the table.
    for (QComboBox* list : {page.Combo1[1], page.Combo2, page.Combo4[0], page.Combo4[1]})
        EXPECT_EQ(Items(list), FiveToneStandardNames());
}

TEST_F(FiveTonePageLoad, NumericListsHoldTheirValues) {
    Frm5Tone page;
    struct Case {
        QComboBox* list;
        int count;
        const char* first;
        const char* second;
        const char* last;
    };
    // The counts follow from the range: (last - first) / step + 1. So 30 to 100 by 1 gives 71, 0.0
    // to 25.0 by 0.1 gives 251, and 10 to 2550 by 10 gives 255. Combo1[7] has a text in front of
    // the 71 values 5 to 75, hence 72, so there the value at index i is i + 4.
    for (const Case& c :
         {Case{page.Combo1[3], 71, "30", "31", "100"}, Case{page.Combo3, 71, "30", "31", "100"},
          Case{page.Combo5[0], 71, "30", "31", "100"}, Case{page.Combo5[1], 71, "30", "31", "100"},
          Case{page.Combo1[5], 251, "0.0", "0.1", "25.0"},
          Case{page.Combo1[4], 255, "10", "20", "2550"},
          Case{page.Combo1[6], 255, "10", "20", "2550"},
          Case{page.Combo1[8], 255, "10", "20", "2550"},
          Case{page.Combo1[9], 256, "0", "10", "2550"},
          Case{page.Combo1[12], 251, "0", "10", "2500"},
          Case{page.Combo1[11], 201, "0", "10", "2000"},
          Case{page.Combo1[7], 72, "E1755", "5", "75"},
          Case{page.Combo1[10], 5, "E1755", "B", "F"}}) {
        // Stops the test on a wrong count, because the last item is looked up through c.count.
        ASSERT_EQ(c.list->count(), c.count) << c.first;
        EXPECT_EQ(c.list->itemText(0), c.first);
        EXPECT_EQ(c.list->itemText(1), c.second);
        EXPECT_EQ(c.list->itemText(c.count - 1), c.last);
    }
    // A value from the middle of the list: 123 steps of 0.1 must print as 12.3, with no rounding
    // error from the fraction.
    EXPECT_EQ(page.Combo1[5]->itemText(123), "12.3");
    // The letters skip E, which the first, second and last items alone would not show.
    EXPECT_EQ(Items(page.Combo1[10]), QStringList({"E1755", "B", "C", "D", "F"}));
}

TEST_F(FiveTonePageLoad, TheCodeListGrid) {
    Frm5Tone page;
    FlexGrid* grid = page.MSHFlexGrid1;
    // One heading row and 100 entries. Column 0 counts from 0, so row r shows r - 1: row 1 shows 0
    // and row 100 shows 99.
    EXPECT_EQ(grid->Rows(), 101);
    EXPECT_EQ(grid->Cols(), 6);
    EXPECT_EQ(grid->RowHeight(0), 500);
    // Heights and widths are given in twips, 15 to a pixel, and the division drops the remainder:
    // 500 / 15 is 33 pixels.
    EXPECT_EQ(grid->horizontalHeader()->height(), 500 / 15);
    const int widths[6] = {400, 1200, 4300, 1600, 1800, 1050};
    for (int c = 0; c < 6; ++c) {
        // ColWidth gives back the width that was set, in twips, even where the column is drawn
        // wider.
        EXPECT_EQ(grid->ColWidth(c), widths[c]);
        // A column is wider than that where its widest text needs it (codes of 40 tones).
        EXPECT_GE(grid->ColumnsWidthPixels(c, c), widths[c] / 15);
        EXPECT_EQ(grid->ColAlignment(c), Qt::AlignHCenter | Qt::AlignVCenter);
        EXPECT_EQ(grid->CellForeColor(0, c), QColor(0, 0, 155));
    }
    EXPECT_EQ(grid->TextMatrix(1, 0), "0");
    EXPECT_EQ(grid->TextMatrix(100, 0), "99");
    // Row 57 stands for the entry rows: their numbers are a brighter blue than the headings, 255
    // against 155.
    EXPECT_EQ(grid->CellForeColor(57, 0), QColor(0, 0, 255));
    EXPECT_EQ(grid->TextArray(6 * 100 + 0), "99");  // cells by index, row x columns + column
    // No editor is open, and the empty entries show their defaults.
    for (QWidget* editor :
         std::initializer_list<QWidget*>{page.Text3, page.Combo2, page.Combo3, page.Text6})
        EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(page.CurTone5Row, 0);
    EXPECT_EQ(page.CurInfoCodeID, 1);
    // The first and the last entry row, so a fill loop that starts late or ends early is noticed.
    for (int r : {1, 100}) {
        EXPECT_EQ(grid->TextMatrix(r, 2), "");
        EXPECT_EQ(grid->TextMatrix(r, 3), "ZVEI1");
        EXPECT_EQ(grid->TextMatrix(r, 4), "70");
    }
}

TEST_F(FiveTonePageLoad, LabelsEndAHundredTwipsLeftOfTheirControlsInBothLanguages) {
    for (int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        // Set before the page is built, because the captions and the label positions that depend
        // on them are made in the constructor.
        SetLanguage(lang);
        Frm5Tone page;
        // Whole pixels: 100 / 15 gives 6.
        const int gap = 100 / 15;
        const auto rightOf = [gap](const QLabel* label, const QWidget* control) {
            // QRect::right() is the last pixel inside the label, hence the + 1. A label at x = 10
            // that is 50 wide has right() = 59, so its control must start at 59 + 1 + 6 = 66.
            EXPECT_EQ(label->geometry().right() + 1 + gap, control->x())
                << label->text().toStdString();
            // Both positions are relative to the parent widget, so the comparison above means
            // something only when the parents are the same.
            EXPECT_EQ(label->parentWidget(), control->parentWidget());
        };
        rightOf(page.Label1[0], page.Text2);
        // Starts at 1 because Label1[0] belongs to Text2; from there on label and list share their
        // index.
        for (int n = 1; n <= 12; ++n) rightOf(page.Label1[n], page.Combo1[n]);
        rightOf(page.Label3, page.Combo6);
        rightOf(page.Label4[0], page.Combo7[0]);
        rightOf(page.Label4[1], page.Combo7[1]);
        rightOf(page.Label4[2], page.Text5);
        rightOf(page.Label4[3], page.Text7);
        // Shows that the language really changed. Otherwise the second pass would measure the
        // first one's captions again.
        EXPECT_TRUE(page.Label1[12]->text().startsWith(lang == 1 ? "E" : "C"));
    }
}

TEST_F(FiveTonePageLoad, TheRealLanguageFilesCaptionThePageInBothLanguages) {
    TempProgramFolder real(true);
    SetLanguage(1);
    Frm5Tone english;
    EXPECT_EQ(english.windowTitle(), "5-Tone");
    EXPECT_EQ(english.Combo7[0]->itemText(3), "Remote Kill");
    // The first page stays open across the switch and keeps the captions it was built with, which
    // is what lets the two titles be compared below.
    SetLanguage(2);
    Frm5Tone chinese;
    EXPECT_FALSE(chinese.windowTitle().isEmpty());
    EXPECT_NE(chinese.windowTitle(), english.windowTitle());
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(chinese.Combo7[0]->itemText(i).isEmpty()) << i;
}

TEST_F(FiveTonePageLoad, AMissingTextLeavesAnEmptyItemInItsPlace) {
    // The numbers listed are the ones left out of the files: 60074 is the third item of Combo7[0],
    // 60052 the window title and 60085 the heading above the tones in the panel.
    WriteLanguageFiles({60074, 60052, 60085});
    Frm5Tone page;
    ASSERT_EQ(page.Combo7[0]->count(), 8);
    EXPECT_EQ(page.Combo7[0]->itemText(1), "Eo60075");
    // The item must stay as an empty one. If it were dropped, the later items would move up and
    // their indexes would stand for other choices.
    EXPECT_EQ(page.Combo7[0]->itemText(2), "");
    EXPECT_EQ(page.Combo7[0]->itemText(3), "Eo60069");
    EXPECT_EQ(page.windowTitle(), "");
    EXPECT_TRUE(page.StandardPanelText().contains("\r\n(Hz)\r\n"));
}

TEST_F(FiveTonePageLoad, LoadingChangesNothingInTheConfiguration) {
    Five().ToneDuration = 0;  // shown corrected, stored only by OK
    Five().Standard = 20;
    Five().Entries[3].Duration = 200;
    SetEntry(4, QStringLiteral("12345"));
    Five().Entries[4].CodeLen = 3;
    CurData.FiveToneDecodeTime = 7;
    // Taken after the odd values are set, so the comparison at the end also fails if loading
    // writes a corrected value back.
    const RadioData before = CurData;
    const ChannelTable channels = Channels;
    {
        // The page lives in its own block, so its destructor has also run before the configuration
        // is compared.
        Frm5Tone page;
        EXPECT_TRUE(page.isHidden());
        EXPECT_EQ(page.Text2->text(), "12345");
        EXPECT_EQ(page.Combo1[3]->currentText(), "70");
        EXPECT_EQ(page.Combo1[11]->currentText(), "70");
        // The working copy took the block and its corrections.
        EXPECT_EQ(Work().ToneDuration, 70);
        EXPECT_EQ(Work().Entries[3].Duration, 70);
    }
    EXPECT_TRUE(CurData == before);
    EXPECT_TRUE(Channels == channels);
    EXPECT_TRUE(mainWindow_.Calls().empty());
}

TEST_F(FiveTonePageLoad, OpenedAtTheStandardOfThePttIdEndCode) {
    // The panel must follow this standard and not the one in Bot, which is set to a different one
    // so that a mix-up shows.
    Five().Eot.Standard = 14;  // EIA
    Five().Eot.Duration = 55;
    Five().Bot.Standard = 6;
    Frm5Tone page;
    EXPECT_TRUE(page.StandardPanelText().startsWith("EIA\r\nEo60085(Hz)\r\n0 600.0\r\n"));
    // The name, the heading, 16 tones and three closing lines make 21, and the last one ends in a
    // line break too.
    EXPECT_EQ(page.StandardPanelText().count("\r\n"), 21);
    // Text with 21 line breaks would split into 22 parts; 21 parts mean that the box does not hold
    // the final break.
    EXPECT_EQ(page.Text1->toPlainText().split('\n').size(), 21);
    EXPECT_EQ(page.Combo5[1]->currentText(), "55");  // the stored duration, not EIA's 33
    EXPECT_EQ(page.Combo4[0]->currentText(), "CCIR1");
}

}  // namespace
}  // namespace meridant::test
