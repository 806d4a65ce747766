// The 2-tone page and its code list: what loading shows and repairs, the tone boxes and the
// sequence, the bytes OK stores, and the grid with its two editors.
#include "signalling/two_tone_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include "platform/controls.h"
#include "signalling_fixture.h"

namespace meridant::test {
namespace {

// Refers into the document itself. Tests write through it before they build the page, which loads
// its values on construction, and read it again after OK; until then edits stand in SettingsWork.
TwoToneSettings& Params() { return CurData.SettingsData.TwoTone.Params; }
// Entry i is shown in grid row i + 1, since row 0 holds the headings.
TwoToneDecodeEntry& Entry(int i) {
    return CurData.SettingsData.TwoTone.Entries[static_cast<size_t>(i)];
}
// The 24 bytes of the 2-tone settings as they lie in the data file.
QByteArray SettingsBytes() { return ToBytes(CurData.SettingsData.TwoTone).left(24); }
// The 17 bytes of a code-list entry as they lie in the data file.
QByteArray EntryBytes(int i) { return ToBytes(CurData.SettingsData.TwoTone).mid(24 + 17 * i, 17); }

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

class TwoTonePageTest : public SignallingTest {
protected:
    // Opens the editor of a cell with a click, types over its text and leaves it with Enter.
    static void EnterCellText(Frm2Tone& page, int row, int col, const QString& text) {
        // The click needs a grid that is laid out, so callers run ShowPage first. It also commits
        // whatever cell was open before.
        ClickCell(page.MSHFlexGrid1, row, col);
        // The two tone columns share Text1; the name column has its own editor, Text3.
        TextBox* editor = col == 3 ? page.Text3 : page.Text1;
        ASSERT_FALSE(editor->isHidden());
        // Selecting all and deleting clears the editor first, so an empty `text` leaves the cell
        // blank. The text stays uncommitted until the caller presses Enter, clicks another cell,
        // scrolls or clicks OK.
        KeyClick(editor, Qt::Key_A, Qt::ControlModifier);
        KeyClick(editor, Qt::Key_Backspace, {}, QStringLiteral("\b"));
        TypeText(editor, text);
    }
};

TEST_F(TwoTonePageTest, LoadingHiddenFillsCaptionsListsAndTheDefaultSettings) {
    // The page is never shown in this test: construction alone has to fill it.
    Frm2Tone page;
    EXPECT_EQ(page.windowTitle(), OptionText(60051));
    EXPECT_FALSE(page.windowTitle().isEmpty());
    EXPECT_EQ(page.SSTab1->tabText(0), OptionText(60043));
    EXPECT_EQ(page.SSTab1->tabText(1), OptionText(60044));
    EXPECT_EQ(page.Label1[3]->text(), OptionText(60048));
    EXPECT_EQ(page.Label1[4]->text(), OptionText(60307));
    EXPECT_EQ(page.Label2[1]->text(), OptionText(60050));
    EXPECT_EQ(page.Label3[0]->text(), "A" + OptionText(60056));
    EXPECT_EQ(page.Label3[3]->text(), "D" + OptionText(60056));
    EXPECT_EQ(page.Check1->text(), OptionText(60312));
    EXPECT_EQ(page.CommandOK->text(), OptionText(60024));
    EXPECT_EQ(page.CommandCancel->text(), OptionText(60025));
    EXPECT_EQ(page.MSHFlexGrid1->TextMatrix(0, 0), OptionText(60053));
    EXPECT_EQ(page.MSHFlexGrid1->TextMatrix(0, 3), OptionText(60304));

    // The durations run in tenths from 0.5 to 10.0, so index i shows (i + 5) / 10 and index 95 is
    // the last.
    EXPECT_EQ(page.Combo1[0]->count(), 96);
    EXPECT_EQ(page.Combo1[0]->itemText(0), "0.5");
    EXPECT_EQ(page.Combo1[2]->itemText(95), "10.0");
    // Steps of 100 from 0 to 2000 make 21 items.
    EXPECT_EQ(page.Combo1[3]->count(), 21);
    EXPECT_EQ(page.Combo1[3]->itemText(20), "2000");
    // Tenths from 0.0 to 25.0 make 251 items, so 250 is the highest index that can be stored.
    EXPECT_EQ(page.Combo1[4]->count(), 251);
    EXPECT_EQ(page.Combo1[4]->itemText(250), "25.0");
    EXPECT_EQ(page.Combo2[0]->count(), 15);
    EXPECT_EQ(page.Combo2[0]->itemText(14), "Long C");
    EXPECT_EQ(page.Combo2[1]->itemText(2), OptionText(60059));

    // The default settings.
    EXPECT_EQ(page.Combo2[0]->currentText(), "A-B");
    EXPECT_EQ(page.Combo1[0]->currentText(), "0.5");
    EXPECT_EQ(page.Combo1[2]->currentText(), "1.0");
    EXPECT_EQ(page.Combo1[3]->currentText(), "0");
    EXPECT_EQ(page.Text2[0]->text(), "321.7");
    EXPECT_EQ(page.Text2[1]->text(), "928.1");
    EXPECT_EQ(page.Text2[2]->text(), "626.5");
    EXPECT_EQ(page.Text2[3]->text(), "2043.8");
    // Sequence A-B uses boxes A and B only; the other two show their tones but cannot be edited.
    EXPECT_TRUE(page.Text2[0]->isEnabled() && page.Text2[1]->isEnabled());
    EXPECT_FALSE(page.Text2[2]->isEnabled() || page.Text2[3]->isEnabled());
    EXPECT_TRUE(page.FormLoaded);
    EXPECT_EQ(page.CurTone2Row, 0);
    EXPECT_TRUE(page.Text1->isHidden() && page.Text3->isHidden());
}

TEST_F(TwoTonePageTest, StoredValuesTheListsCannotShowShowTheirFallbacks) {
    // The lists hold 5 to 100 tenths, so 3 lies below the range and 101 and 200 above it. The
    // first two durations fall back to 0.5 and the third to 1.0.
    Params().Duration1 = 3;
    Params().Duration2 = 101;
    Params().Duration3 = 200;
    // 21 and 251 are each one past the last index of their lists.
    Params().TimeIndex = 21;
    Params().DelayIndex = 251;
    Params().DecodeResponse = 9;
    // The last sequence is 14. For 20 the list shows A-B, yet no tone box is enabled, unlike when
    // A-B itself is stored.
    Params().Sequence = 20;
    Params().SideTone = 2;
    // A high byte of FFh, like the 00h of ToneC, counts as no tone, and the box shows its default.
    Params().ToneA = static_cast<int16_t>(0xFF12);
    Params().ToneB = 0x0B0A;  // 282.6 Hz
    Params().ToneC = 0x0012;  // high byte 00h
    Frm2Tone page;
    EXPECT_EQ(page.Combo1[0]->currentText(), "0.5");
    EXPECT_EQ(page.Combo1[1]->currentText(), "0.5");
    EXPECT_EQ(page.Combo1[2]->currentText(), "1.0");
    EXPECT_EQ(page.Combo1[3]->currentText(), "1000");
    EXPECT_EQ(page.Combo1[4]->currentText(), "0.0");
    EXPECT_EQ(page.Combo2[1]->currentIndex(), 0);
    EXPECT_EQ(page.Combo2[0]->currentText(), "A-B");
    for (const TextBox* box : page.Text2) EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(page.Check1->isChecked());
    // The side tone is repaired in the working copy while loading, before OK is clicked.
    EXPECT_EQ(SettingsWork.TwoTone.Params.SideTone, 0);
    EXPECT_EQ(page.Text2[0]->text(), "321.7");
    EXPECT_EQ(page.Text2[1]->text(), "282.6");
    EXPECT_EQ(page.Text2[2]->text(), "626.5");

    // OK without touching anything: sequence 0 from boxes A and B; B never entered keeps 282.6.
    page.CommandOK->click();
    const TwoToneSettings& p = Params();
    EXPECT_EQ(p.Sequence, 0);
    EXPECT_EQ(p.SideTone, 0);
    EXPECT_EQ(p.Duration1, 5);
    EXPECT_EQ(p.Duration3, 10);
    EXPECT_EQ(p.TimeIndex, 10);
    // Tones are stored in tenths of a hertz, 321.7 as 3217. Box B keeps 282.6 because the floor of
    // 288 applies only when a box is left, while OK raises only what is below 280.
    EXPECT_EQ(p.Tone1Freq, 3217);
    EXPECT_EQ(p.Tone2Freq, 2826);
    EXPECT_EQ(p.ToneB, 2826);
}

TEST_F(TwoTonePageTest, OkStoresTheDefaultSequenceByteForByte) {
    Frm2Tone page;
    page.CommandOK->click();
    const QByteArray bytes = SettingsBytes();
    // Compares the sequence with its tones first and the four box tones next; the bytes between
    // and after them, 9 to 11 and 20 to 23, belong to the test of the lists.
    EXPECT_EQ(bytes.left(9), Hex("0C912441003A481433"));
    EXPECT_EQ(bytes.mid(12, 8), Hex("910C41247918D64F"));
    // OK makes the main window show its list again, exactly once.
    EXPECT_EQ(window->Count("ReShowListByData"), 1);
}

TEST_F(TwoTonePageTest, TheSequenceNamesTheBoxesOfToneOneAndToneTwo) {
    struct Case {
        int sequence;
        // Indexes of the boxes the sequence uses, 0 for A to 3 for D. The check below only asks
        // whether a box is in the list, so the order does not matter to it.
        std::vector<int> enabled;
        QByteArray bytes0to8;
    };
    // Tones A..D 321.7, 928.1, 626.5, 2043.8 Hz.
    for (const Case& c : {Case{13, {1}, Hex("244100000D14330000")},       // Long B
                          Case{9, {3, 0}, Hex("4FD60C9109092C3A48")},     // D-A
                          Case{7, {2, 1}, Hex("18792441071DED1433")}}) {  // C-B
        SCOPED_TRACE(c.sequence);
        // OK of the previous case has stored its sequence in CurData, so each round needs a new
        // document before the page loads.
        NewData();
        Frm2Tone page;
        // The list index is itself the stored sequence number, which is why one value serves for
        // the choice and for the check after OK.
        ChooseItem(page.Combo2[0], c.sequence);
        for (int box = 0; box < 4; ++box) {
            const bool expected =
                std::find(c.enabled.begin(), c.enabled.end(), box) != c.enabled.end();
            EXPECT_EQ(page.Text2[box]->isEnabled(), expected) << box;
        }
        page.CommandOK->click();
        EXPECT_EQ(Params().Sequence, c.sequence);
        EXPECT_EQ(SettingsBytes().left(9), c.bytes0to8);
    }
}

TEST_F(TwoTonePageTest, ToneBoxesAreClampedWhenLeftAndAtOk) {
    // Only an enabled box can be typed into and left, so the sequence is set before the page
    // loads.
    Params().Sequence = 14;  // Long C: box C enabled
    Frm2Tone page;
    struct Case {
        QString typed;
        QString shown;
    };
    for (const Case& c :
         {Case{"5000", "3116"}, Case{"100", "288"}, Case{"", "288"}, Case{".", "288"},
          Case{"626.5", "626.5"}, Case{"1000.25", "1000.2"}}) {  // six characters at most
        // Leaving the box limits it to 288 to 3116, and empty text or a lone point counts as too
        // low. 1000.25 loses its seventh character while being typed and is in range as 1000.2.
        TypeInto(page.Text2[2], c.typed);
        EXPECT_EQ(page.Text2[2]->text(), c.shown) << c.typed.toStdString();
    }

    // OK: a text that is no number becomes 2000, a number below 280 becomes 280.
    page.Text2[0]->setText(QStringLiteral("1.2.3"));
    // 281 lies between the two floors: leaving the box would raise it to 288, but text set by code
    // never passes that step, and OK accepts 280 and above. It is stored as 2810.
    page.Text2[1]->setText(QStringLiteral("281"));
    page.Text2[3]->setText(QStringLiteral("100"));
    page.CommandOK->click();
    EXPECT_EQ(page.Text2[0]->text(), "2000");
    EXPECT_EQ(page.Text2[3]->text(), "280");
    // The replacement is also what gets stored: 2000 Hz is 20000 tenths, and still fits a signed
    // 16-bit field.
    EXPECT_EQ(Params().ToneA, 20000);
    EXPECT_EQ(Params().ToneB, 2810);
    EXPECT_EQ(Params().ToneD, 2800);
    EXPECT_EQ(Params().Tone1Freq, 10002);  // 1000.2 Hz from box C
    EXPECT_EQ(Params().Tone1Divider, 4799);
}

TEST_F(TwoTonePageTest, OkStoresTheListsAndTheSideTone) {
    Frm2Tone page;
    // Durations are stored in tenths, not as indexes: index 95 shows 10.0 and gives 100 (64h),
    // index 1 gives 6 and index 2 gives 7. The time list stores its index, 20 (14h).
    ChooseItem(page.Combo1[0], 95);
    ChooseItem(page.Combo1[1], 1);
    ChooseItem(page.Combo1[2], 2);
    ChooseItem(page.Combo1[3], 20);
    ChooseItem(page.Combo1[4], 250);
    ChooseItem(page.Combo2[1], 2);
    page.Check1->click();
    page.CommandOK->click();
    const QByteArray bytes = SettingsBytes();
    // The cast is needed where char is signed, as 250 would otherwise read as -6.
    EXPECT_EQ(uint8_t(bytes[9]), 250);
    EXPECT_EQ(uint8_t(bytes[10]), 2);
    EXPECT_EQ(uint8_t(bytes[11]), 1);
    EXPECT_EQ(bytes.mid(20, 4), Hex("64060714"));
}

TEST_F(TwoTonePageTest, CancelLeavesCurDataAsItWas) {
    // Loading repairs both of these values, so the test also shows that repairs stay in
    // SettingsWork until OK.
    Params().SideTone = 2;
    Params().ToneA = 0;
    // Taken before the page exists, so a change made by loading would be noticed as well.
    const QByteArray before = ToBytes(CurData);
    Frm2Tone page;
    ShowPage(&page);
    ChooseItem(page.Combo2[0], 3);
    EnterCellText(page, 2, 1, "500");
    // Enter commits the cell to the working copy, so Cancel has a finished edit to drop and not
    // just an open editor.
    PressEnter(page.Text1);
    page.CommandCancel->click();
    EXPECT_EQ(ToBytes(CurData), before);
    EXPECT_EQ(window->Count("ReShowListByData"), 0);
}

TEST_F(TwoTonePageTest, OkPointsChannelsAtEntriesInUse) {
    Channels[0].SignalType = 2;
    // Neither code will name an entry in use at OK: entry 5 is never filled, and entry 0 is
    // emptied below.
    Channels[0].TwoToneCode = 5;
    Channels[1].SignalType = 2;
    Channels[1].TwoToneCode = 0;
    Frm2Tone page;
    ShowPage(&page);
    EnterCellText(page, 1, 1, "");     // entry 0 emptied
    // The click on row 4 commits the emptied cell of row 1. This cell is still open at OK, which
    // has to commit it before it looks for an entry in use.
    EnterCellText(page, 4, 1, "400");  // entry 3 in use
    page.CommandOK->click();
    EXPECT_EQ(Channels[0].TwoToneCode, 3);
    EXPECT_EQ(Channels[1].TwoToneCode, 3);
    EXPECT_EQ(window->Count("ReShowListByData"), 1);
}

TEST_F(TwoTonePageTest, GridLayoutAndTheEntriesItShows) {
    Entry(1).Empty = 0;  // in use with both tones and a name holding a NUL
    Entry(1).Tone1Divider = 1865;
    Entry(1).Tone1Freq = 3217;
    Entry(1).Tone2Divider = 646;
    Entry(1).Tone2Freq = 9281;
    Entry(1).Name = QStringLiteral("AB") + QChar(0) + "CD";
    Entry(2).Empty = 0;  // in use without tone 2
    Entry(2).Tone1Divider = 1;
    Entry(2).Tone1Freq = 5000;
    Entry(2).Name = "NAME   ";
    Entry(3).Empty = 0;  // in use but no tone-1 divider: empty row
    Entry(3).Tone1Freq = 5000;
    Entry(4).Empty = 1;  // empty although it holds tones
    Entry(4).Tone1Divider = 1;
    Entry(4).Tone1Freq = 5000;
    Frm2Tone page;
    FlexGrid* grid = page.MSHFlexGrid1;
    // One heading row and 32 entries, numbered 0 to 31 in column 0.
    EXPECT_EQ(grid->Rows(), 33);
    EXPECT_EQ(grid->Cols(), 4);
    EXPECT_EQ(grid->ColWidth(0), 500);
    EXPECT_EQ(grid->ColWidth(1), 1378);
    EXPECT_EQ(grid->ColWidth(3), 1378);
    EXPECT_EQ(grid->TextMatrix(1, 0), "0");
    EXPECT_EQ(grid->TextMatrix(32, 0), "31");
    EXPECT_EQ(grid->CellForeColor(0, 2), QColor(0, 0, 155));
    EXPECT_EQ(grid->CellForeColor(7, 0), QColor(0, 0, 255));
    EXPECT_EQ(grid->ColAlignment(2), Qt::AlignCenter);
    const QStringList row1 = {grid->TextMatrix(1, 1), grid->TextMatrix(1, 2),
                              grid->TextMatrix(1, 3)};
    EXPECT_EQ(row1, QStringList({"321.7", "928.1", ""}));  // the default entry 0
    EXPECT_EQ(grid->TextMatrix(2, 1), "321.7");
    EXPECT_EQ(grid->TextMatrix(2, 2), "928.1");
    // The name is shown only up to its NUL.
    EXPECT_EQ(grid->TextMatrix(2, 3), "AB");
    EXPECT_EQ(grid->TextMatrix(3, 1), "500.0");
    EXPECT_EQ(grid->TextMatrix(3, 2), "");
    // The spaces that pad a name at its end are not shown.
    EXPECT_EQ(grid->TextMatrix(3, 3), "NAME");
    // Rows 4 and 5 belong to entries 3 and 4. With four columns, row 4, column 1 is index 17.
    for (int row : {4, 5}) {
        for (int col = 1; col <= 3; ++col) EXPECT_EQ(grid->TextArray(row * 4 + col), "");
    }
}

TEST_F(TwoTonePageTest, ToneCellsCommitTheirBytesAndEnterMovesOn) {
    Frm2Tone page;
    ShowPage(&page);
    FlexGrid* grid = page.MSHFlexGrid1;

    // Column 2 or 3 of an empty row puts the editor into column 1.
    for (int col : {2, 3}) {
        // Row 6 is entry 5, which is empty in a new document. A tone 2 or a name needs a tone 1
        // first.
        ClickCell(grid, 6, col);
        EXPECT_EQ(grid->Col(), 1);
        EXPECT_EQ(page.CurTone2Col, 1);
        EXPECT_FALSE(page.Text1->isHidden());
        EXPECT_TRUE(page.Text3->isHidden());
    }

    EnterCellText(page, 6, 1, "250");
    PressEnter(page.Text1);
    // The cell editor has the same limits as the tone boxes, and the grid shows a committed tone
    // with one decimal.
    EXPECT_EQ(grid->TextMatrix(6, 1), "288.0");
    // Committing a tone 1 puts the entry in use at once, in the working copy.
    EXPECT_EQ(SettingsWork.TwoTone.Entries[5].Empty, 0);
    EXPECT_EQ(grid->Row(), 6);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_FALSE(page.Text1->isHidden());

    // No click is needed: Enter has already opened the editor on column 2.
    TypeText(page.Text1, "5000");
    PressEnter(page.Text1);  // commits tone 2, opens the name
    EXPECT_EQ(grid->TextMatrix(6, 2), "3116.0");
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_FALSE(page.Text3->isHidden());
    TypeText(page.Text3, "AB\\C~DEFGH");
    EXPECT_EQ(page.Text3->text(), "ABCDEFG");  // "\" and "~" refused, seven at most
    PressEnter(page.Text3);
    // Enter in the name, the last column, moves to tone 1 of the next row.
    EXPECT_EQ(grid->Row(), 7);
    EXPECT_EQ(grid->Col(), 1);

    page.CommandOK->click();
    // Multi-byte values lie with the high byte first: 288.0 Hz is 2880 tenths, 0B40h, and 3116.0
    // Hz is 31160, 79B8h. Entry 5 starts at byte 24 + 17 * 5 = 109.
    EXPECT_EQ(EntryBytes(5),
              Hex("0000") + Hex("0823") + Hex("00C0") + Hex("0B40") + Hex("79B8") + "ABCDEFG");
}

TEST_F(TwoTonePageTest, ClearingTonesEmptiesTheEntryOrItsToneTwo) {
    Frm2Tone page;
    ShowPage(&page);
    FlexGrid* grid = page.MSHFlexGrid1;
    EnterCellText(page, 1, 3, "ONE");
    EnterCellText(page, 1, 2, "");  // clearing tone 2 of entry 0 (commits the name first)
    // Clicking another cell commits the cleared tone without Enter.
    ClickCell(grid, 2, 1);
    EXPECT_EQ(grid->TextMatrix(1, 2), "");
    EXPECT_EQ(grid->TextMatrix(1, 1), "321.7");
    // Without tone 2 the entry stays in use; only the divider and the frequency of that tone are
    // zeroed, and the name is kept, padded to seven characters.
    EXPECT_EQ(SettingsWork.TwoTone.Entries[0].Empty, 0);
    EXPECT_EQ(SettingsWork.TwoTone.Entries[0].Tone2Divider, 0);
    EXPECT_EQ(SettingsWork.TwoTone.Entries[0].Tone2Freq, 0);
    EXPECT_EQ(SettingsWork.TwoTone.Entries[0].Name.Text(), "ONE    ");

    // Clearing tone 1 gives up the whole entry, including its name.
    EnterCellText(page, 1, 1, "");
    ClickCell(grid, 2, 1);
    for (int col = 1; col <= 3; ++col) EXPECT_EQ(grid->TextMatrix(1, col), "");
    const TwoToneDecodeEntry& e = SettingsWork.TwoTone.Entries[0];
    EXPECT_EQ(e.Empty, 1);
    // The four values combined by OR are 0 only if each of them is 0.
    EXPECT_EQ(e.Tone1Divider | e.Tone2Divider | e.Tone1Freq | e.Tone2Freq, 0);
    EXPECT_EQ(e.Name.Text(), "       ");
}

TEST_F(TwoTonePageTest, EnterOnTheLastRowWrapsToTheFirst) {
    Frm2Tone page;
    ShowPage(&page);
    FlexGrid* grid = page.MSHFlexGrid1;
    ClickCell(grid, 32, 1);
    // With no tone 1 the row has nothing more to enter, so Enter skips columns 2 and 3.
    PressEnter(page.Text1);  // empty tone 1: next row, column 1
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);

    EnterCellText(page, 32, 1, "300");
    PressEnter(page.Text1);
    // Tone 2 may stay empty once there is a tone 1: Enter still goes on to the name.
    PressEnter(page.Text1);  // tone 2 left empty
    ASSERT_EQ(grid->Col(), 3);
    PressEnter(page.Text3);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);
    // The wrapped move also opens the editor, filled with the tone of entry 0.
    EXPECT_EQ(page.Text1->text(), "321.7");
}

TEST_F(TwoTonePageTest, NameWithANulIsStoredShortenedWhenItsCellIsPassed) {
    Entry(0).Name = QStringLiteral("AB") + QChar(0) + "CDEF";
    Frm2Tone page;
    ShowPage(&page);
    ClickCell(page.MSHFlexGrid1, 1, 3);
    EXPECT_EQ(page.Text3->text(), "AB");
    // Leaving the cell commits the text it showed even though nothing was typed, so the characters
    // after the NUL give way to padding.
    ClickCell(page.MSHFlexGrid1, 2, 1);
    EXPECT_EQ(SettingsWork.TwoTone.Entries[0].Name.Text(), "AB     ");
}

TEST_F(TwoTonePageTest, OkCommitsTheOpenCellAndScrollingCommitsAndHidesTheEditor) {
    Frm2Tone page;
    ShowPage(&page);
    FlexGrid* grid = page.MSHFlexGrid1;
    EnterCellText(page, 3, 1, "1000");
    // Moves the bar with the cell still open. This needs the page shown, since the grid must be
    // laid out to have a range to scroll.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    EXPECT_TRUE(page.Text1->isHidden());
    EXPECT_EQ(grid->TextMatrix(3, 1), "1000.0");
    EXPECT_EQ(SettingsWork.TwoTone.Entries[2].Tone1Freq, 10000);
    ClickCell(grid, 3, 1);  // the same cell opens again
    EXPECT_FALSE(page.Text1->isHidden());
    EXPECT_EQ(page.Text1->text(), "1000.0");

    EnterCellText(page, 5, 1, "700");  // still open at OK
    page.CommandOK->click();
    // Entry reads CurData, so OK must first have committed the open cell and then stored the
    // working copy.
    EXPECT_EQ(Entry(4).Empty, 0);
    EXPECT_EQ(Entry(4).Tone1Freq, 7000);
    EXPECT_EQ(Entry(4).Tone1Divider, 857);
    // The cell that was committed by scrolling is stored as well.
    EXPECT_EQ(Entry(2).Tone1Freq, 10000);
}

}  // namespace
}  // namespace meridant::test
