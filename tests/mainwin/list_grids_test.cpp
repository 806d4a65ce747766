/*
 * Drives the FM and AM frequency lists as a user would: a test puts entries into the global
 * CurData, redraws the grids, clicks a cell, types into the editor that opens over it and presses
 * Enter. It then checks the stored record, the cell text and the message box together, since a
 * commit has to keep them in step. Grid rows run one ahead of the records because row 0 is the
 * header, so row 4 shows entry 3. CurData outlives a test, so the fixture loads a new document
 * both before and after each one.
 */
#include "mainwin/list_grids.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <memory>

#include "mainwin/channel_grid.h"
#include "model/language.h"
#include "model/records.h"
#include "platform/flex_grid.h"
#include "platform/grid_editors.h"
#include "support/fake_main_window.h"
#include "support/message_box_script.h"
#include "support/temp_program_folder.h"
#include "tests/mainwin/grid_test_helpers.h"

namespace meridant {
namespace {

using test::ClickCell;
using test::KeyClick;
using test::PressEnter;
using test::TypeOver;
using test::TypeText;

FmRadioChannel& Fm(int i) { return CurData.FmRadioChannels[static_cast<size_t>(i)]; }
FixedText<8>& Am(int i) { return CurData.AmChannelFreqs[static_cast<size_t>(i)]; }

// The eight digits carry four decimals, so "00875000" is 87.5000. Used is set apart from the
// frequency, which lets a test build an entry that holds a frequency and still counts as empty.
void SetFm(int i, int used, const char* freq) {
    Fm(i).Used = static_cast<int16_t>(used);
    Fm(i).Freq = QString::fromLatin1(freq);
}

// The channel grid, the FM grid and the AM grid on one window, as the main window holds them.
class ListGridsTest : public ::testing::Test {
protected:
    // The document comes first because the grids are filled from it, and the channel controller
    // must exist before the list controller that takes its pointer. The controllers and grids are
    // used only while window_ lives.
    void SetUp() override {
        test::NewEnglishDocument();
        window_ = std::make_unique<test::GridWindow>(3);
        channels_ = new ChannelGridController(window_->Place(0));
        lists_ = new ListGridsController(window_->Place(1), window_->Place(2), channels_);
        fm_ = lists_->FmGrid();
        am_ = lists_->AmGrid();
        channels_->ShowListByData();
        window_->Show();
    }
    void TearDown() override {
        window_.reset();
        test::NewEnglishDocument();
    }

    void Refresh() {
        lists_->ReShowRadioListByData();
        lists_->ReShowAMListByData();
    }
    // Shows the FM (2) or AM (3) grid and enters a cell of it.
    void Enter(int grid, int row) {
        // ShowGridType commits and hides the open editor, so it is skipped when the grid is
        // already shown; the click alone then moves the editor.
        if (lists_->ShownGrid() != grid) lists_->ShowGridType(grid);
        ClickCell(grid == 2 ? fm_ : am_, row, 1);
    }
    // Types a text over the open editor and presses Enter.
    void TypeAndEnter(GridTextBox* editor, const QString& text) {
        // Enter also moves the editor one row down, so a second call types into the next row.
        TypeOver(editor, text);
        PressEnter(editor);
    }

    TempProgramFolder folder_{true};
    FakeMainWindow fakeWindow_;
    MsgBoxScript boxes_;
    std::unique_ptr<test::GridWindow> window_;
    ChannelGridController* channels_ = nullptr;
    ListGridsController* lists_ = nullptr;
    FlexGrid* fm_ = nullptr;
    FlexGrid* am_ = nullptr;
};

TEST_F(ListGridsTest, ShowHeadersLabelsAndEntries) {
    SetFm(3, 1, "00875000");
    SetFm(4, 0, "00875000");
    SetFm(kFmVfoIndex, 1, "00990000");
    // Entries 0, 1 and 4 hold three forms of an empty AM entry: all F, all blanks and all zero
    // bytes. Entries 2 and 3 hold a frequency with and without its decimal point, and both must
    // show four decimals.
    Am(0) = QStringLiteral("FFFFFFFF");
    Am(1) = QString(8, u' ');
    Am(2) = QStringLiteral("118.5");
    Am(3) = QStringLiteral("01180050");
    CurData.AmChannelFreqs[4].AssignBytes(QByteArray(8, '\0'));
    Refresh();

    for (FlexGrid* grid : {fm_, am_}) {
        EXPECT_EQ(grid->TextMatrix(0, 0), "ID");
        EXPECT_EQ(grid->TextMatrix(0, 1), LangText(1101));
        EXPECT_EQ(grid->TextMatrix(1, 0), "0");
        EXPECT_EQ(grid->TextMatrix(100, 0), "99");
        EXPECT_EQ(grid->CellBackColor(100, 1), QColor(250, 250, 240));
        EXPECT_FALSE(grid->CellBackColor(99, 1).isValid());
        EXPECT_EQ(grid->CellForeColor(0, 1), QColor(0, 0, 155));
        EXPECT_EQ(grid->CellForeColor(5, 0), QColor(0, 0, 255));
    }
    EXPECT_EQ(fm_->TextMatrix(101, 0), "VFO");
    EXPECT_FALSE(fm_->CellBackColor(101, 1).isValid());
    EXPECT_EQ(fm_->TextMatrix(1, 1), "108.0000");
    EXPECT_EQ(fm_->TextMatrix(4, 1), "87.5000");
    EXPECT_EQ(fm_->TextMatrix(5, 1), "");  // not in use, whatever its frequency
    EXPECT_EQ(fm_->TextMatrix(101, 1), "99.0000");
    for (const int row : {1, 2, 5, 100}) EXPECT_EQ(am_->TextMatrix(row, 1), "") << row;
    EXPECT_EQ(am_->TextMatrix(3, 1), "118.5000");
    EXPECT_EQ(am_->TextMatrix(4, 1), "118.0050");
}

TEST_F(ListGridsTest, AFrequencyTypedIntoTheFmListIsSnappedStoredAndTheEditorMovesOn) {
    Enter(2, 4);
    GridTextBox* editor = lists_->Text2;
    ASSERT_FALSE(editor->isHidden());
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->geometry(), fm_->CellRect(4, 1));
    // 87.57 lies off the 50 kHz raster, between 87.55 and 87.60, and is stored as 87.55. Number
    // counts from one, so entry 3 gets 4.
    TypeAndEnter(editor, QStringLiteral("87.57"));
    EXPECT_EQ(Fm(3).Freq.Text(), "00875500");
    EXPECT_EQ(Fm(3).Used, 1);
    EXPECT_EQ(Fm(3).Number, 4);
    EXPECT_EQ(fm_->TextMatrix(4, 1), "87.5500");
    EXPECT_EQ(fm_->Row(), 5);
    EXPECT_EQ(lists_->RadioEditCell, (GridCell{5, 1}));
    EXPECT_EQ(editor->geometry(), fm_->CellRect(5, 1));
    EXPECT_TRUE(editor->hasFocus());
}

TEST_F(ListGridsTest, EnterWrapsFromTheLastRowToTheFirst) {
    // The FM list ends at row 101, the VFO, and the AM list at row 100, having no VFO row. From
    // there Enter goes to row 1, as row 0 is the header.
    Enter(2, 101);
    PressEnter(lists_->Text2);
    EXPECT_EQ(fm_->Row(), 1);
    EXPECT_EQ(lists_->RadioEditCell, (GridCell{1, 1}));
    Enter(3, 100);
    PressEnter(lists_->Text3);
    EXPECT_EQ(am_->Row(), 1);
    EXPECT_EQ(lists_->AmEditCell, (GridCell{1, 1}));
    EXPECT_FALSE(lists_->Text3->isHidden());
}

TEST_F(ListGridsTest, FmCommitTable) {
    struct Case {
        const char* what;
        int row;
        QString typed;
        QString freqAfter;
        int usedAfter;
        QString cellAfter;
        QString box;  // expected message, empty for none
    };
    // The cases run in order on one document and build on each other. The first puts entry 9 into
    // use, the fourth empties it, and with entry 10 cleared as well entry 0 is the last one in
    // use, so the fifth is refused without a message and 108.0000 comes back. Frequencies outside
    // 76 to 108 are pulled to the nearer limit, with a message.
    const std::vector<Case> cases = {
        {"a lone dot", 10, ".", "00760000", 1, "76.0000", LangText(2001)},
        {"above the range", 11, "120", "01080000", 1, "108.0000", LangText(2001)},
        {"empty vfo", 102 - 1, "", "01080000", 1, "108.0000", "VFO can't be null!"},
        {"clearing a memory entry", 10, "", "        ", 0, "", ""},
        {"the last used memory entry", 1, "", "01080000", 1, "108.0000", ""},
    };
    for (const Case& c : cases) {
        if (!c.box.isEmpty()) boxes_.Expect(c.box);
        Enter(2, c.row);
        TypeAndEnter(lists_->Text2, c.typed);
        const int e = c.row - 1;
        EXPECT_EQ(Fm(e).Freq.Text(), c.freqAfter) << c.what;
        EXPECT_EQ(Fm(e).Used, c.usedAfter) << c.what;
        EXPECT_EQ(fm_->TextMatrix(c.row, 1), c.cellAfter) << c.what;
        boxes_.VerifyDone();
        // Entry 10 (row 11) is cleared again so that entry 0 stays the last used memory entry.
        if (c.row == 11) {
            Enter(2, 11);
            TypeAndEnter(lists_->Text2, QString());
        }
    }
}

TEST_F(ListGridsTest, ClearingAnFmEntryMovesTheRadioChannelOption) {
    // The VFO is left out: it is not a memory entry and does not count when the last used one is
    // looked for.
    for (int i = 0; i < kFmVfoIndex; ++i) Fm(i).Used = 0;
    SetFm(5, 1, "00900000");
    Refresh();
    CurData.SettingsData.Options.FmChannelIndex = 5;
    Enter(2, 6);
    TypeAndEnter(lists_->Text2, QString());  // the only used entry: nothing, no message
    EXPECT_EQ(Fm(5).Used, 1);
    EXPECT_EQ(fm_->TextMatrix(6, 1), "90.0000");

    SetFm(9, 1, "00950000");
    Refresh();
    // Entry 9 is now in use too, so entry 5 may be cleared, and the option that pointed to it
    // moves from 5 to 9.
    Enter(2, 6);
    TypeAndEnter(lists_->Text2, QString());
    EXPECT_EQ(Fm(5).Used, 0);
    EXPECT_EQ(CurData.SettingsData.Options.FmChannelIndex, 9);

    // An option outside the list (a damaged file) is re-pointed too.
    CurData.SettingsData.Options.FmChannelIndex = 300;
    Enter(2, 20);
    TypeAndEnter(lists_->Text2, QStringLiteral("100"));
    EXPECT_EQ(CurData.SettingsData.Options.FmChannelIndex, 9);
}

TEST_F(ListGridsTest, AmEntriesAreStoredAsTextAndTheMemoryChannelFollows) {
    Am(0) = QStringLiteral("120.0000");
    Am(7) = QStringLiteral("121.0000");
    CurData.AmMemoryChannel = 7;
    Refresh();

    Enter(3, 3);
    // AM entries keep the text as shown, decimal point included: 125.5 becomes "125.5000", where
    // the FM list would store digits only.
    TypeAndEnter(lists_->Text3, QStringLiteral("125.5"));
    EXPECT_EQ(Am(2).Text(), "125.5000");
    EXPECT_EQ(am_->TextMatrix(3, 1), "125.5000");

    boxes_.Expect(LangText(2001));
    TypeAndEnter(lists_->Text3, QStringLiteral("140"));  // on row 4
    EXPECT_EQ(Am(3).Text(), "136.0000");
    boxes_.VerifyDone();

    Enter(3, 8);
    TypeAndEnter(lists_->Text3, QString());
    EXPECT_EQ(Am(7).Text(), QString(8, u' '));
    EXPECT_EQ(am_->TextMatrix(8, 1), "");
    // Entries 0, 2 and 3 still hold a frequency, and the lowest of them becomes the memory
    // channel.
    EXPECT_EQ(CurData.AmMemoryChannel, 0);

    // Every entry can be emptied; the memory channel then falls back to 0.
    for (const int row : {1, 3, 4}) {
        Enter(3, row);
        TypeAndEnter(lists_->Text3, QString());
    }
    for (int i = 0; i < kAmChannelCount; ++i) EXPECT_TRUE(Am(i).Trimmed().isEmpty()) << i;
    CurData.AmMemoryChannel = 200;  // damaged
    Enter(3, 50);
    TypeAndEnter(lists_->Text3, QStringLiteral("130"));
    EXPECT_EQ(CurData.AmMemoryChannel, 49);
}

TEST_F(ListGridsTest, MovingThroughTheListsWithoutTypingChangesNothing) {
    SetFm(2, 1, "00875250");  // off the 50 kHz raster, as a radio may hold it
    SetFm(kFmVfoIndex, 0, "FFFFFFFF");
    Fm(3).Freq = QStringLiteral("FFFFFFFF");
    Am(4) = QStringLiteral("FFFFFFFF");
    Refresh();
    const RadioData before = CurData;
    Enter(2, 3);
    // 101 presses from row 3 run through row 101, wrap to row 1 and end on row 3 again.
    for (int i = 0; i < 101; ++i) PressEnter(lists_->Text2);  // every row, the empty VFO too
    Enter(3, 1);
    for (int i = 0; i < 100; ++i) PressEnter(lists_->Text3);
    // Showing another grid closes the AM editor, so its commit is part of the comparison as well.
    lists_->ShowGridType(0);
    EXPECT_EQ(CurData, before);
    EXPECT_EQ(boxes_.ShownCount(), 0);
}

TEST_F(ListGridsTest, ClickingTheEditedCellOrEnteringItAgainChangesNothing) {
    Enter(2, 2);
    TypeOver(lists_->Text2, QStringLiteral("99"));
    // Entering the same cell must neither store the text nor reload the editor from the record, or
    // the half-typed 99 would be lost.
    fm_->SetCurrentCell(2, 1);  // the cell already under the editor
    ClickCell(fm_, 2, 1);
    EXPECT_EQ(lists_->Text2->text(), "99");
    EXPECT_EQ(Fm(1).Used, 0);
}

TEST_F(ListGridsTest, EditorsTakeOnlyFrequencyCharactersAndLimitTypingOnly) {
    Enter(2, 1);
    GridTextBox* fm = lists_->Text2;
    EXPECT_EQ(fm->text(), "108.0000");  // longer than can be typed, kept whole
    KeyClick(fm, Qt::Key_End);
    KeyClick(fm, Qt::Key_Backspace, {}, QStringLiteral("\b"));
    EXPECT_EQ(fm->text(), "108.000");
    // The letter is dropped and typing stops at six characters: of 98.7654 only 98.765 arrives.
    // The limit holds for typing alone, so a loaded or pasted text of eight characters stays
    // whole.
    TypeOver(fm, QStringLiteral("9a8.7654"));
    EXPECT_EQ(fm->text(), "98.765");
    EXPECT_EQ(fm->contextMenuPolicy(), Qt::DefaultContextMenu);
    lists_->HookEditors();
    EXPECT_EQ(fm->contextMenuPolicy(), Qt::PreventContextMenu);
    lists_->UnhookEditors();
    EXPECT_EQ(fm->contextMenuPolicy(), Qt::DefaultContextMenu);

    Enter(3, 1);
    GridTextBox* am = lists_->Text3;
    // One wrong character refuses the whole paste; the text stays empty instead of becoming 12.
    QApplication::clipboard()->setText(QStringLiteral("12x"));
    am->paste();
    EXPECT_EQ(am->text(), "");
    QApplication::clipboard()->setText(QStringLiteral("118.0250"));
    am->paste();
    EXPECT_EQ(am->text(), "118.0250");
    KeyClick(am, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(am->text(), "118.0250");
}

TEST_F(ListGridsTest, SwitchingGridsCommitsEveryEditor) {
    // A channel cell editor open: grid 2 is shown only after its text is stored.
    channels_->Grid()->SetCurrentCell(1, 3);
    channels_->EditCurrentCell();
    TypeText(channels_->TextName, QStringLiteral("Base"));
    lists_->ShowGridType(2);
    EXPECT_EQ(Channels[0].Name.Text(), "Base  ");
    EXPECT_TRUE(channels_->TextName->isHidden());
    EXPECT_FALSE(fm_->isHidden());
    EXPECT_TRUE(channels_->Grid()->isHidden());

    ClickCell(fm_, 30, 1);
    TypeOver(lists_->Text2, QStringLiteral("90"));
    lists_->ShowGridType(7);  // commits and hides, the FM grid stays shown
    EXPECT_EQ(Fm(29).Freq.Text(), "00900000");
    EXPECT_TRUE(lists_->Text2->isHidden());
    EXPECT_EQ(lists_->RadioEditCell, GridCell{});
    EXPECT_FALSE(fm_->isHidden());
    EXPECT_EQ(lists_->ShownGrid(), 2);

    lists_->ShowGridType(3);
    EXPECT_TRUE(fm_->isHidden());
    EXPECT_FALSE(am_->isHidden());
    lists_->ShowGridType(0);
    EXPECT_FALSE(channels_->Grid()->isHidden());
}

TEST_F(ListGridsTest, ChannelCopyKeysDoNothingOnTheListGrids) {
    Enter(2, 1);
    for (FlexGrid* grid : {fm_, am_}) {
        lists_->ShowGridType(grid == fm_ ? 2 : 3);
        grid->setFocus();
        KeyClick(grid, Qt::Key_C, Qt::ControlModifier);
        KeyClick(grid, Qt::Key_X, Qt::ControlModifier);
        KeyClick(grid, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_FALSE(PasteReady[0]);
    EXPECT_EQ(ChannelCount, 8);
    EXPECT_EQ(Fm(0).Used, 1);
}

TEST_F(ListGridsTest, ReloadingTheListsHidesTheFmEditorAndEnteringItsCellShowsItAgain) {
    Enter(2, 5);
    channels_->ShowListByData();
    EXPECT_TRUE(lists_->Text2->isHidden());
    // The cell is still the current one, but with the editor hidden a click on it has to open the
    // editor; only under a visible editor does the click change nothing.
    ClickCell(fm_, 5, 1);
    EXPECT_FALSE(lists_->Text2->isHidden());
}

}  // namespace
}  // namespace meridant
