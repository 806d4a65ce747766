/*
 * Tests the channel list at three levels: the cell texts worked out from one channel record, the
 * grid controller on a small test window, and the same grid inside the main window. The grid tests
 * click and type as a user would, then compare the global channel table with the cells, because a
 * commit has to change both. A grid row is the channel's number, whatever slot the channel has in
 * the table. Tests that change the table directly call a redraw before they look at the cells.
 * Channels, language, bands and the paste state are globals, so the fixture lays a new English
 * document before and after each test.
 */
#include "mainwin/channel_grid.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QScrollBar>
#include <functional>
#include <memory>

#include "mainwin/grid_host.h"
#include "mainwin/list_grids.h"
#include "mainwin/main_window.h"
#include "mainwin/page_service.h"
#include "model/channel_table.h"
#include "model/language.h"
#include "model/value_texts.h"
#include "platform/flex_grid.h"
#include "platform/grid_editors.h"
#include "support/fake_main_window.h"
#include "support/message_box_script.h"
#include "support/temp_program_folder.h"
#include "tests/mainwin/grid_test_helpers.h"
#include "tests/mainwin/main_window_fixture.h"

namespace meridant {
namespace {

using test::DoubleClickCell;
using test::KeyClick;
using test::PressEnter;
using test::TypeOver;
using test::TypeText;

// Looks a channel up by its number, not its slot, and gives null when no slot within ChannelCount
// has it. The pointer leads into the table itself, so writing through it edits the document
// without redrawing the grid.
ChannelRec* Channel(int number) {
    for (int i = 0; i < ChannelCount; ++i) {
        if (Channels[static_cast<size_t>(i)].Number == number)
            return &Channels[static_cast<size_t>(i)];
    }
    return nullptr;
}

QString StoredRx(int number) {
    const ChannelRec* c = Channel(number);
    return c != nullptr ? c->RxFreq.Text() : QStringLiteral("<none>");
}

// ---------------------------------------------------------------------------------------
// Cell texts of one channel, without widgets.

ChannelDisplayLists EnglishLists(bool virovi = false) {
    // The position in each list is the value stored in the record. The tones take CTCSS entries 0
    // to 50 and "Custom" follows as 51. The DCS list holds only the normal codes, ending in N,
    // although inverted ones are expected as texts too.
    ChannelDisplayLists lists;
    lists.steps = {"2.5K", "5K", "6.25K", "10K", "12.5K", "20K", "25K", "30K", "50K"};
    for (int i = 0; i < kCtcssToneCount; ++i) lists.ctcss << CtcssToneText(i);
    lists.ctcss << QStringLiteral("Custom");
    for (int c = 0; c < kDcsCodeCount; ++c) lists.dcs << DcsCodeText(c) + QStringLiteral("N");
    lists.none = QStringLiteral("None");
    lists.reservedNo = QStringLiteral("No");
    lists.reservedYes = QStringLiteral("Yes");
    lists.powerHigh = QStringLiteral("High");
    lists.powerLow = QStringLiteral("Low");
    lists.viroviModel = virovi;
    return lists;
}

// Frequencies are stored as nine digits in steps of 10 Hz: "043850000" is 438.50000 MHz and the
// offset "000500000" is 5 MHz. The name is padded with spaces to six characters.
ChannelRec SampleChannel() {
    ChannelRec c = NewChannelRec(5);
    c.RxFreq = QStringLiteral("043850000");
    c.TxOffset = QStringLiteral("000500000");
    c.Name = QStringLiteral("ABC   ");
    return c;
}

TEST(ChannelRowTexts, EveryColumnFollowsItsRuleAndOutOfRangeValuesFallBack) {
    // Each case changes one sample channel and names the single column to check. The field virovi
    // decides whether the signalling kinds 2 and 4 get a text of their own or read "None".
    struct Case {
        const char* what;
        std::function<void(ChannelRec&)> set;
        int column;  // 1..10
        QString expected;
        bool virovi = false;
    };
    const std::vector<Case> cases = {
        {"receive", [](ChannelRec&) {}, 1, "438.50000"},
        {"name trimmed", [](ChannelRec&) {}, 3, "ABC"},
        {"tx minus", [](ChannelRec& c) { c.OffsetDirection = 1; }, 2, "433.50000"},
        {"tx plus", [](ChannelRec& c) { c.OffsetDirection = 2; }, 2, "443.50000"},
        {"tx none keeps rx", [](ChannelRec& c) { c.OffsetDirection = 0; }, 2, "438.50000"},
        {"tx other direction", [](ChannelRec& c) { c.OffsetDirection = 7; }, 2, "438.50000"},
        {"tx of empty rx",
         [](ChannelRec& c) {
             // Nine F digits stand for no frequency. The transmit text must then be empty even
             // with a direction and an offset set, as there is nothing to add the offset to.
             c.RxFreq = QStringLiteral("FFFFFFFFF");
             c.OffsetDirection = 1;
         },
         2, ""},
        {"step", [](ChannelRec& c) { c.StepIndex = 2; }, 4, "6.25K"},
        {"step past list", [](ChannelRec& c) { c.StepIndex = 9; }, 4, ""},
        {"step negative", [](ChannelRec& c) { c.StepIndex = -3; }, 4, ""},
        {"bandwidth 0", [](ChannelRec& c) { c.Bandwidth = 0; }, 5, "25KHz"},
        {"bandwidth 3", [](ChannelRec& c) { c.Bandwidth = 3; }, 5, "12.5KHz"},
        {"reserved 1", [](ChannelRec& c) { c.Reserved1 = 1; }, 6, "Yes"},
        {"reserved 2", [](ChannelRec& c) { c.Reserved1 = 2; }, 6, "No"},
        {"power 1", [](ChannelRec& c) { c.PowerIndex = 1; }, 7, "Low"},
        {"power 4", [](ChannelRec& c) { c.PowerIndex = 4; }, 7, "High"},
        {"ctcss 0", [](ChannelRec& c) { c.DeToneType = 1; }, 8, "62.5"},
        {"ctcss 50",
         [](ChannelRec& c) {
             c.DeToneType = 1;
             c.DeCtcssIndex = 50;
         },
         8, "254.1"},
        {"ctcss 51 custom",
         [](ChannelRec& c) {
             c.DeToneType = 1;
             c.DeCtcssIndex = 51;
         },
         8, "Custom"},
        {"ctcss 52 empty",
         [](ChannelRec& c) {
             c.DeToneType = 1;
             // Entries run from 0 to 51, so 52 is the first index past the list and leaves the
             // cell empty.
             c.DeCtcssIndex = 52;
         },
         8, ""},
        {"ctcss 200 first",
         [](ChannelRec& c) {
             c.DeToneType = 1;
             // Not every index past the list gives an empty cell: 200 falls back to the first
             // tone, unlike 52 above.
             c.DeCtcssIndex = 200;
         },
         8, "62.5"},
        {"ctcss negative",
         [](ChannelRec& c) {
             c.EnToneType = 1;
             c.EnCtcssIndex = -7;
         },
         9, "62.5"},
        {"dcs 19",
         [](ChannelRec& c) {
             c.EnToneType = 2;
             // DCS codes are shown in octal: 19 is 2 * 8 + 3, hence "D023".
             c.EnDcsCode = 19;
         },
         9, "D023N"},
        {"dcs 19 inverted",
         [](ChannelRec& c) {
             c.EnToneType = 2;
             c.EnDcsCode = 19;
             c.EnDcsInverted = 1;
         },
         9, "D023I"},
        {"dcs 600",
         [](ChannelRec& c) {
             c.DeToneType = 2;
             // Only 512 codes exist, so 600 falls back to code 0. The polarity is judged
             // separately and survives the fallback, as the next case shows.
             c.DeDcsCode = 600;
         },
         8, "D000N"},
        {"dcs 600 inverted",
         [](ChannelRec& c) {
             c.DeToneType = 2;
             c.DeDcsCode = 600;
             // A value other than 0 or 1 still reads as inverted.
             c.DeDcsInverted = 3;
         },
         8, "D000I"},
        {"dcs negative",
         [](ChannelRec& c) {
             c.DeToneType = 2;
             c.DeDcsCode = -1;
         },
         8, "D000N"},
        {"tone type 5", [](ChannelRec& c) { c.DeToneType = 5; }, 8, "None"},
        {"no signalling", [](ChannelRec&) {}, 10, "None"},
        {"dtmf code 0", [](ChannelRec& c) { c.SignalType = 1; }, 10, "DTMF M1"},
        {"dtmf code 15",
         [](ChannelRec& c) {
             c.SignalType = 1;
             // The code counts from 0 but the label from 1, so 15 becomes "M16". The 2tone, 5tone
             // and MSK texts show their stored number unchanged.
             c.DtmfCode = 15;
         },
         10, "DTMF M16"},
        {"2tone other model",
         [](ChannelRec& c) {
             c.SignalType = 2;
             c.TwoToneCode = 4;
         },
         10, "None"},
        {"2tone virovi",
         [](ChannelRec& c) {
             c.SignalType = 2;
             c.TwoToneCode = 4;
         },
         10, "2tone 4", true},
        {"5tone 0", [](ChannelRec& c) { c.SignalType = 3; }, 10, "5tone 0"},
        {"msk other model", [](ChannelRec& c) { c.SignalType = 4; }, 10, "None"},
        {"msk virovi",
         [](ChannelRec& c) {
             c.SignalType = 4;
             c.MskCode = 31;
         },
         10, "MSK 31", true},
        {"signal type 9", [](ChannelRec& c) { c.SignalType = 9; }, 10, "None"},
    };
    for (const Case& c : cases) {
        ChannelRec channel = SampleChannel();
        c.set(channel);
        // Kept to prove that the fallbacks correct only the text. A damaged value must stay in the
        // record as it was read.
        const ChannelRec before = channel;
        const auto texts = ChannelRowTexts(channel, EnglishLists(c.virovi));
        // Column 0 is the row label and is not part of the texts, so column 1 is element 0.
        EXPECT_EQ(texts[static_cast<size_t>(c.column - 1)], c.expected) << c.what;
        EXPECT_EQ(channel, before) << c.what;
    }
}

// ---------------------------------------------------------------------------------------
// The grid on a window, with the default document: channels 1 (440 MHz), 2 (155 MHz) and
// 201..206.

class ChannelGridTest : public ::testing::Test {
protected:
    // The English document comes first because the controller fills its lists and headers from the
    // current language. The page hook notes the name of a page that would open, so no dialog
    // appears and the test can go on.
    void SetUp() override {
        test::NewEnglishDocument();
        window_ = std::make_unique<test::GridWindow>(1);
        controller_ = new ChannelGridController(window_->Place(0));
        grid_ = controller_->Grid();
        controller_->ShowListByData();
        window_->Show();
        SetPageOpenHook([this](const QString& name) {
            pagesOpened_ << name;
            return 0;
        });
    }
    // The hook captures this fixture and has to go before the fixture does. The window is
    // destroyed before the document is laid anew, so no grid is left to work on the table while it
    // changes.
    void TearDown() override {
        SetPageOpenHook({});
        window_.reset();
        test::NewEnglishDocument();
    }

    QString Cell(int row, int col) const { return grid_->TextMatrix(row, col); }
    // Opens the editor of a cell with a double click.
    void Open(int row, int col) { DoubleClickCell(grid_, row, col); }
    // The focus goes to the grid first, so that the key reaches the grid even while an editor is
    // open over a cell.
    void CtrlKey(int key, Qt::KeyboardModifiers extra = Qt::NoModifier) {
        grid_->setFocus();
        KeyClick(grid_, key, Qt::ControlModifier | extra);
    }
    void GoTo(int row) { grid_->SetCurrentCell(row, 1); }

    TempProgramFolder folder_{true};
    FakeMainWindow fakeWindow_;
    MsgBoxScript boxes_;
    std::unique_ptr<test::GridWindow> window_;
    ChannelGridController* controller_ = nullptr;
    FlexGrid* grid_ = nullptr;
    QStringList pagesOpened_;
};

TEST_F(ChannelGridTest, ShowsEveryRowByChannelNumberWithLabelsHeadersAndColours) {
    EXPECT_EQ(Cell(0, 0), "CH");
    EXPECT_EQ(Cell(0, 1), "RX Frequency");
    EXPECT_EQ(Cell(0, 8), "CTCSS/DCS\r\nDecode");
    EXPECT_EQ(Cell(0, 9), "CTCSS/DCS\r\nEncode");
    EXPECT_EQ(Cell(0, 11), "Details");
    EXPECT_EQ(Cell(0, 12), "");

    // Memory channels are labelled from 0 while rows and channel numbers start at 1: channel 1
    // shows "0". The special channels, 201 to 206, have names instead.
    EXPECT_EQ(Cell(1, 0), "0");
    EXPECT_EQ(Cell(1, 1), "440.00000");
    EXPECT_EQ(Cell(2, 1), "155.00000");
    EXPECT_EQ(Cell(201, 0), "PL1");
    EXPECT_EQ(Cell(206, 0), "VFO2");
    // A row without a channel shows only its label and ">>".
    EXPECT_EQ(Cell(3, 0), "2");
    for (int col = 1; col <= 10; ++col) EXPECT_EQ(Cell(3, col), "") << col;
    EXPECT_EQ(Cell(3, 11), ">>");
    EXPECT_EQ(Cell(200, 11), ">>");

    EXPECT_EQ(grid_->CellForeColor(0, 4), QColor(0, 0, 155));
    EXPECT_EQ(grid_->CellForeColor(7, 0), QColor(0, 0, 255));
    EXPECT_EQ(grid_->CellBackColor(2, 1), QColor(250, 250, 240));
    EXPECT_EQ(grid_->CellBackColor(206, 12), QColor(250, 250, 240));
    // An invalid colour means that the cell has none of its own and takes the grid's default. Row
    // 1 and the label column are expected to be left that way.
    EXPECT_FALSE(grid_->CellBackColor(1, 1).isValid());
    EXPECT_FALSE(grid_->CellBackColor(2, 0).isValid());
    // Column 6 is hidden by its width alone. It keeps its place, so the columns after it keep
    // their numbers.
    EXPECT_EQ(grid_->ColWidth(6), 0);
}

TEST_F(ChannelGridTest, RedrawingEmptiesRowsWithoutAChannelInFull) {
    // A channel without a receive frequency still fills columns 2..10.
    Channel(2)->RxFreq = QStringLiteral("FFFFFFFFF");
    controller_->ReShowListByData();
    EXPECT_EQ(Cell(2, 1), "");
    EXPECT_EQ(Cell(2, 5), "25KHz");

    ASSERT_TRUE(DeleteChannel(2));
    controller_->ReShowListByData();
    for (int col = 1; col <= 10; ++col) EXPECT_EQ(Cell(2, col), "") << col;
    EXPECT_EQ(Cell(2, 0), "1");
    EXPECT_EQ(Cell(2, 11), ">>");

    // ReShowGrid of a row whose channel is gone empties it too.
    grid_->SetTextMatrix(3, 4, QStringLiteral("stale"));
    controller_->ReShowGrid(3);
    EXPECT_EQ(Cell(3, 4), "");
    controller_->ReShowGrid(0);    // no such row: nothing
    controller_->ReShowGrid(500);  // nor here
}

TEST_F(ChannelGridTest, DamagedChannelNumbersAndCountsAreSkipped) {
    // Neither 999 nor -4 is a row of the grid. The redraw has to pass over such records, and rows
    // 1 and 2 end up empty because no channel claims them any more.
    Channel(1)->Number = 999;
    Channel(2)->Number = -4;
    controller_->ReShowListByData();
    EXPECT_EQ(Cell(1, 1), "");
    ChannelCount = 500;  // more than the table holds
    controller_->ReShowListByData();
    ChannelCount = -3;
    controller_->ReShowListByData();
    // With a negative count no channel is drawn, not even the special ones, so row 201 has lost
    // the text it had before.
    EXPECT_EQ(Cell(201, 1), "");
}

TEST_F(ChannelGridTest, LanguageChangeRetranslatesButKeepsTheCustomToneNameAndTheLists) {
    auto items = [](const QComboBox* c) {
        QStringList all;
        for (int i = 0; i < c->count(); ++i) all << c->itemText(i);
        return all;
    };
    controller_->ShowListByData();  // a second time: no doubled entries
    // The 51 tones and "Custom" make 52. A refill that appended without clearing first would give
    // 104.
    EXPECT_EQ(controller_->ComboDe_CTCSS->count(), 52);
    EXPECT_EQ(grid_->findChild<QComboBox*>(QStringLiteral("ComboCTCSS"))->count(), 52);
    EXPECT_EQ(controller_->ComboDe_CDCSS->count(), 1024);
    // The normal codes fill entries 0 to 511 and the inverted ones follow in the same order: 512 +
    // 19 = 531 is code 19 inverted.
    EXPECT_EQ(controller_->ComboDe_CDCSS->itemText(531), "D023I");
    EXPECT_EQ(items(controller_->ComboStep).size(), 9);
    EXPECT_EQ(items(controller_->ComboWN), (QStringList{"25KHz", "12.5KHz"}));
    EXPECT_EQ(items(controller_->ComboPower), (QStringList{"High", "Low"}));
    EXPECT_EQ(items(controller_->ComboDe_CTC_Type), (QStringList{"None", "CTCSS", "DCS"}));
    // The list leaves out 2Tone and MSK here, so an entry's position is not the stored signalling
    // type: "5Tone" is entry 2 but is stored as 3.
    EXPECT_EQ(items(controller_->ComboOptSig), (QStringList{"None", "DTMF", "5Tone"}));

    Channel(1)->PowerIndex = 1;
    Channel(1)->DeToneType = 1;
    Channel(1)->DeCtcssIndex = 51;
    // All three language globals are set together, and the texts on the grid change only with the
    // ShowListByData call that follows.
    LangIndex = 2;
    LangFileName = QStringLiteral("chinese.ini");
    LangPath = QStringLiteral("\\language\\chinese.ini");
    controller_->ShowListByData();
    EXPECT_EQ(Cell(0, 1), LangText(1101));
    EXPECT_EQ(Cell(1, 7), LangText(1205));
    EXPECT_EQ(items(controller_->ComboPower), (QStringList{LangText(1204), LangText(1205)}));
    EXPECT_EQ(Cell(1, 8), "Custom");  // the custom tone keeps the first language's name
    EXPECT_EQ(controller_->ComboDe_CTCSS->count(), 52);
}

// ---------------------------------------------------------------------------------------
// Opening editors

TEST_F(ChannelGridTest, DoubleClickOpensTheEditorOverTheCellAndItStaysOpen) {
    Open(1, 3);
    ASSERT_FALSE(controller_->TextName->isHidden());
    EXPECT_TRUE(controller_->TextName->hasFocus());
    EXPECT_EQ(controller_->TextName->geometry(), grid_->CellRect(1, 3));
    // Opening an editor also sets the global channel number and column, which tell other code what
    // cell is being edited.
    EXPECT_EQ(CurChannelNo, 1);
    EXPECT_EQ(CurGridCol, 3);

    // The editor follows the grid when it scrolls.
    grid_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->value() + 5);
    EXPECT_EQ(controller_->TextName->geometry(), grid_->CellRect(1, 3));

    Open(1, 4);  // another editor: the name editor closes
    EXPECT_TRUE(controller_->TextName->isHidden());
    EXPECT_FALSE(controller_->ComboStep->isHidden());
    EXPECT_EQ(controller_->ComboStep->x(), grid_->CellRect(1, 4).x());
}

TEST_F(ChannelGridTest, CellsOfARowWithoutReceiveFrequencyOpenTheReceiveEditor) {
    // Row 7 has no channel, and its receive frequency must be entered before anything else can be.
    // Column 6 is left out because it is hidden, column 11 because it opens a dialog.
    for (const int col : {2, 3, 4, 5, 7, 8, 9, 10}) {
        // Closes the editor left open by the pass before, so that each column is tried from the
        // same state.
        controller_->SaveOldData();
        Open(7, col);
        EXPECT_FALSE(controller_->TextFreRx->isHidden()) << col;
        EXPECT_EQ(grid_->Col(), 1) << col;
        EXPECT_EQ(CurGridCol, 1) << col;
        EXPECT_EQ(controller_->TextFreRx->geometry(), grid_->CellRect(7, 1)) << col;
    }
    EXPECT_EQ(boxes_.ShownCount(), 0);
}

TEST_F(ChannelGridTest, HiddenColumnOpensNothingAndTheDetailsColumnOpensTheDialog) {
    // A column without width cannot be double-clicked, so the cell is made current in code and
    // opened by the edit command.
    grid_->SetCurrentCell(7, 6);
    ASSERT_EQ(grid_->Col(), 6);
    controller_->EditCurrentCell();
    EXPECT_FALSE(controller_->EditorOpen());
    Open(7, 11);  // a row without a channel, too
    Open(1, 11);
    EXPECT_EQ(pagesOpened_, (QStringList{"FrmCHEdit", "FrmCHEdit"}));
    EXPECT_EQ(CurChannelNo, 1);
    // Column 12 has neither an editor nor a page. The list of pages was compared above, and here
    // no editor may be open.
    Open(1, 12);
    EXPECT_FALSE(controller_->EditorOpen());
}

TEST_F(ChannelGridTest, EnterOnTheGridAndTheEditCommandOpenTheCurrentCell) {
    grid_->setFocus();
    grid_->SetCurrentCell(2, 3);
    PressEnter(grid_);
    EXPECT_FALSE(controller_->TextName->isHidden());
    controller_->SaveOldData();
    grid_->SetCurrentCell(1, 2);
    controller_->EditCurrentCell();
    EXPECT_FALSE(controller_->TextFreTx->isHidden());
}

// ---------------------------------------------------------------------------------------
// Text editors

TEST_F(ChannelGridTest, TypingAFrequencyIntoAnEmptyRowCreatesTheChannel) {
    // Frees a special row as well, so that creating a channel is tried on both an ordinary row and
    // a special one.
    ASSERT_TRUE(DeleteChannel(203));
    controller_->ReShowListByData();
    for (const int row : {7, 203}) {
        Open(row, 1);
        TypeText(controller_->TextFreRx, QStringLiteral("435.125"));
        PressEnter(controller_->TextFreRx);
        EXPECT_TRUE(controller_->TextFreRx->isHidden()) << row;
        EXPECT_TRUE(grid_->hasFocus()) << row;
        EXPECT_EQ(StoredRx(row), "043512500") << row;
        EXPECT_EQ(Cell(row, 1), "435.12500") << row;
    }
    // Eight channels in the default document, less the deleted 203, plus one for each of the two
    // rows typed into.
    EXPECT_EQ(ChannelCount, 9);
}

TEST_F(ChannelGridTest, ReceiveCommitTable) {
    ChannelRec* extra = nullptr;
    // Channel 9 is extra, so its deletion further down leaves memory channels 1 and 2 and is not
    // refused.
    ASSERT_TRUE(AddChannelWithFreq(9, QStringLiteral("430.0")));
    extra = Channel(9);
    ASSERT_NE(extra, nullptr);
    controller_->ReShowListByData();

    struct Case {
        const char* what;
        int row;
        QString typed;
        QString storedAfter;  // "<none>" when the channel is gone
        QString boxText;      // expected message, empty for none
    };
    // The cases build on each other: row 9 carries its value from one to the next, which is why
    // the deletion comes last for that row. 500 MHz is brought down to 480, and 435.0011 falls
    // back to 435.0000. The expected value for row 203 is read while the table is built, before a
    // case has run.
    const std::vector<Case> cases = {
        {"not a number leaves it", 9, "1.2.3", "043000000", ""},
        {"a lone dot leaves it", 9, ".", "043000000", ""},
        {"out of band is corrected", 9, "500", "048000000", "out of range"},
        {"in band is snapped", 9, "435.0011", "043500000", ""},
        {"empty deletes", 9, "", "<none>", ""},
        {"special row keeps", 203, "", StoredRx(203), ""},
    };
    for (const Case& c : cases) {
        // The box opens inside the Enter key press below, so its answer has to be scripted
        // beforehand.
        if (!c.boxText.isEmpty()) boxes_.Expect(c.boxText);
        Open(c.row, 1);
        TypeOver(controller_->TextFreRx, c.typed);
        PressEnter(controller_->TextFreRx);
        EXPECT_EQ(StoredRx(c.row), c.storedAfter) << c.what;
        const ChannelRec* now = Channel(c.row);
        // The cell must agree with the table after every commit, including one that was refused or
        // corrected, or the user would see a value that is not stored.
        EXPECT_EQ(Cell(c.row, 1), now ? StoredToFreqText(now->RxFreq.Text()) : QString()) << c.what;
        boxes_.VerifyDone();
    }
}

TEST_F(ChannelGridTest, ClearingTheOnlyMemoryChannelIsRefused) {
    // Leaves channel 1 as the only memory channel. Channels 201 to 206 are still in the table but
    // do not count as one to retain.
    ASSERT_TRUE(DeleteChannel(2));
    controller_->ReShowListByData();
    boxes_.Expect(QStringLiteral("Must retain the one channels!"));
    Open(1, 1);
    TypeOver(controller_->TextFreRx, QString());
    PressEnter(controller_->TextFreRx);
    EXPECT_EQ(StoredRx(1), "044000000");
    EXPECT_EQ(Cell(1, 1), "440.00000");
}

TEST_F(ChannelGridTest, OpeningAndLeavingAnEditorChangesNothing) {
    // A frequency off the 2.5 kHz raster, as read from a radio, and values the lists cannot
    // show exactly.
    ChannelRec& c = *Channel(1);
    // This is 435.00333 MHz, between the raster points 435.0025 and 435.0050. A commit that
    // snapped the untouched text would change it.
    c.RxFreq = QStringLiteral("043500333");
    c.TxOffset = QStringLiteral("000500000");
    c.OffsetDirection = 2;
    // Twelve lies past the nine steps of the list. The editor has no entry for it and must not
    // write back whatever it shows instead.
    c.StepIndex = 12;
    c.Bandwidth = 3;
    c.PowerIndex = 4;
    c.DeToneType = 7;
    c.SignalType = 1;
    c.DtmfCode = 3;
    c.Stored = 0;
    const ChannelRec before = c;
    controller_->ReShowListByData();

    for (const int col : {1, 2, 3, 4, 5, 7, 8, 9, 10}) {
        Open(1, col);
        ASSERT_TRUE(controller_->EditorOpen()) << col;
        // Every column has its own kind of editor, so the one just opened is found by the focus it
        // takes.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr) << col;
        PressEnter(editor);
        // Closes an editor that Enter may have left open, and this way of leaving must not write
        // either.
        controller_->SaveOldData();
        EXPECT_EQ(*Channel(1), before) << col;
    }
    // Leaving by clicking another cell, too.
    Open(1, 1);
    test::ClickCell(grid_, 2, 3);
    EXPECT_FALSE(controller_->EditorOpen());
    EXPECT_EQ(*Channel(1), before);
}

TEST_F(ChannelGridTest, TransmitAndNameCommitOnEnterOrOnLeavingTheCell) {
    Open(1, 2);
    // Channel 1 receives on 440 MHz, so 445 is stored as direction 2, plus, with an offset of 5
    // MHz. The transmit frequency itself is not kept.
    TypeOver(controller_->TextFreTx, QStringLiteral("445"));
    PressEnter(controller_->TextFreTx);
    EXPECT_EQ(Channel(1)->OffsetDirection, 2);
    EXPECT_EQ(Channel(1)->TxOffset.Text(), "000500000");
    EXPECT_EQ(Cell(1, 2), "445.00000");

    Open(2, 3);
    TypeOver(controller_->TextName, QStringLiteral("Tower"));
    test::ClickCell(grid_, 5, 5);  // entering another cell commits
    EXPECT_TRUE(controller_->TextName->isHidden());
    // The stored name is padded to six characters, while the cell shows it trimmed.
    EXPECT_EQ(Channel(2)->Name.Text(), "Tower ");
    EXPECT_EQ(Cell(2, 3), "Tower");
}

TEST_F(ChannelGridTest, EscapeKeepsTheEditorOpenAndAMoveWithTheArrowsCommits) {
    Open(2, 3);
    TypeOver(controller_->TextName, QStringLiteral("Hill"));
    // The escape character is sent along as the key's text, so this also shows that it does not
    // end up in the name.
    KeyClick(controller_->TextName, Qt::Key_Escape, {}, QStringLiteral("\x1b"));
    EXPECT_FALSE(controller_->TextName->isHidden());
    EXPECT_EQ(controller_->TextName->text(), "Hill");
    EXPECT_EQ(Channel(2)->Name.Trimmed(), "");
    // An arrow key the text box does not use moves the grid's current cell, which commits.
    KeyClick(controller_->TextName, Qt::Key_Up);
    EXPECT_TRUE(controller_->TextName->isHidden());
    EXPECT_EQ(Channel(2)->Name.Trimmed(), "Hill");
    EXPECT_EQ(Cell(2, 3), "Hill");
    EXPECT_EQ(grid_->Row(), 1);
    EXPECT_TRUE(grid_->hasFocus());

    // Escape on a closed list changes nothing either.
    Open(2, 5);
    KeyClick(controller_->ComboWN, Qt::Key_Escape, {}, QStringLiteral("\x1b"));
    EXPECT_FALSE(controller_->ComboWN->isHidden());
    EXPECT_EQ(Channel(2)->Bandwidth, 0);
}

TEST_F(ChannelGridTest, TheEditCommandBringsACellOutOfViewIntoViewFirst) {
    grid_->SetCurrentCell(205, 3);
    // Making row 205 current may have scrolled the grid to it. Going back to the top leaves it
    // current but out of view, which is the state this test needs.
    grid_->verticalScrollBar()->setValue(0);
    controller_->EditCurrentCell();
    ASSERT_FALSE(controller_->TextName->isHidden());
    EXPECT_EQ(controller_->TextName->geometry(), grid_->CellRect(205, 3));
    EXPECT_TRUE(grid_->viewport()->rect().contains(controller_->TextName->geometry()));
}

TEST_F(ChannelGridTest, TextEditorsAcceptOnlyTheirCharactersOnEveryInputPath) {
    Open(1, 3);
    GridTextBox* name = controller_->TextName;
    TypeOver(name, QStringLiteral("a\\b~c\u00e9dzzzz"));
    EXPECT_EQ(name->text(), "abcdzz");  // "\\", "~" and non-ASCII refused, six at most
    // Ctrl+C, Ctrl+V and Ctrl+X do nothing in the editors.
    QApplication::clipboard()->setText(QStringLiteral("x"));
    KeyClick(name, Qt::Key_A, Qt::ControlModifier);
    // Everything is to be selected by the key before, so a cut that worked would empty the box,
    // and a paste would bring in "x".
    KeyClick(name, Qt::Key_X, Qt::ControlModifier);
    KeyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "abcdzz");
    // Paste (context menu, Shift+Insert, middle button) and insertion by an input method go
    // through the same rules.
    name->clear();
    QApplication::clipboard()->setText(QStringLiteral("\u00fcber"));
    name->paste();
    // A paste is taken whole or not at all: "ber" is not picked out of it, and the eight letters
    // of "longname" are not cut to six. Typing, in contrast, drops single characters.
    EXPECT_EQ(name->text(), "");
    QApplication::clipboard()->setText(QStringLiteral("longname"));
    name->paste();
    EXPECT_EQ(name->text(), "");
    name->insert(QStringLiteral("ok"));
    EXPECT_EQ(name->text(), "ok");
    name->insert(QStringLiteral("~"));
    EXPECT_EQ(name->text(), "ok");

    controller_->SaveOldData();
    Open(1, 1);
    GridTextBox* rx = controller_->TextFreRx;
    // The letter, the dash and the space are refused one by one, leaving 4, 3, 5, the dot and
    // 12345. That is the full nine characters, so 678 is refused too.
    TypeOver(rx, QStringLiteral("4a3-5.1 2345678"));
    EXPECT_EQ(rx->text(), "435.12345");
    // With the whole text selected, an accepted paste would replace it. The refusal must keep the
    // old text.
    rx->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    rx->paste();
    EXPECT_EQ(rx->text(), "435.12345");
    // Backspace works.
    rx->end(false);
    KeyClick(rx, Qt::Key_Backspace, {}, QStringLiteral("\b"));
    EXPECT_EQ(rx->text(), "435.1234");
}

// ---------------------------------------------------------------------------------------
// Lists

TEST_F(ChannelGridTest, SimpleListsWriteAChoiceAndOpenOnTheStoredValue) {
    Channel(1)->StepIndex = 3;
    Channel(1)->PowerIndex = 1;
    Channel(1)->SignalType = 1;
    controller_->ReShowListByData();

    Open(1, 4);
    EXPECT_EQ(controller_->ComboStep->currentIndex(), 3);
    KeyClick(controller_->ComboStep, Qt::Key_Down);  // the closed list: next entry, a choice
    EXPECT_EQ(Channel(1)->StepIndex, 4);
    EXPECT_EQ(Cell(1, 4), "12.5K");
    PressEnter(controller_->ComboStep);
    EXPECT_TRUE(controller_->ComboStep->isHidden());

    Open(1, 7);
    EXPECT_EQ(controller_->ComboPower->currentText(), "Low");
    KeyClick(controller_->ComboPower, Qt::Key_Up);
    EXPECT_EQ(Channel(1)->PowerIndex, 0);
    EXPECT_EQ(Cell(1, 7), "High");

    Open(1, 10);
    EXPECT_EQ(controller_->ComboOptSig->currentText(), "DTMF");
    EXPECT_EQ(Channel(1)->SignalType, 1);
    // Each signalling kind has its own code field. This one is set beforehand so that the cell can
    // show which field is used after the change.
    Channel(1)->FiveToneCode = 6;
    // Typing "5" picks "5Tone", entry 2 of this shorter list, and it has to be stored as type 3.
    // Storing the entry's position would make it 2tone.
    KeyClick(controller_->ComboOptSig, Qt::Key_5, {}, QStringLiteral("5"));
    EXPECT_EQ(Channel(1)->SignalType, 3);
    EXPECT_EQ(Cell(1, 10), "5tone 6");
}

TEST_F(ChannelGridTest, SignallingListOpensOnTheStoredKind) {
    // With all five kinds listed, each entry's position equals its stored type, so type 4 opens on
    // entry 4.
    controller_->SetSignallingList({QString(), "DTMF", "2Tone", "5Tone", "MSK"});
    Channel(2)->SignalType = 4;
    Open(2, 10);
    EXPECT_EQ(controller_->ComboOptSig->currentIndex(), 4);
    KeyClick(controller_->ComboOptSig, Qt::Key_Home);
    EXPECT_EQ(Channel(2)->SignalType, 0);
}

TEST_F(ChannelGridTest, TypingTheFirstLetterOfATypeOpensItsToneListAtOnce) {
    // The tone index is kept in the record while the type is still none. Choosing CTCSS later
    // brings the tone list up on entry 13, "100.0".
    Channel(1)->DeCtcssIndex = 13;
    Open(1, 8);
    EXPECT_EQ(controller_->ComboDe_CTC_Type->currentIndex(), 0);
    KeyClick(controller_->ComboDe_CTC_Type, Qt::Key_C, {}, QStringLiteral("C"));
    EXPECT_EQ(Channel(1)->DeToneType, 1);
    EXPECT_TRUE(controller_->ComboDe_CTC_Type->isHidden());
    ASSERT_FALSE(controller_->ComboDe_CTCSS->isHidden());
    EXPECT_EQ(controller_->ComboDe_CTCSS->currentText(), "100.0");  // the stored tone
    EXPECT_EQ(controller_->ComboDe_CTCSS->x(), grid_->CellRect(1, 8).x());
    EXPECT_EQ(Cell(1, 8), "100.0");

    // Enter in the tone list closes it and leaves the focus on the grid.
    PressEnter(controller_->ComboDe_CTCSS);
    EXPECT_FALSE(controller_->EditorOpen());
    EXPECT_TRUE(grid_->hasFocus());
    EXPECT_EQ(Channel(1)->DeCtcssIndex, 13);
}

TEST_F(ChannelGridTest, ArrowKeysDropTheTypeListAndEnterOpensTheToneList) {
    Channel(2)->EnDcsCode = 19;
    Channel(2)->EnDcsInverted = 1;
    Open(2, 9);
    GridComboBox* type = controller_->ComboEn_CTC_Type;
    // In a type list the arrow drops the list down and chooses nothing, unlike the step list,
    // where it takes the next entry at once. A choice here would replace the type list by a tone
    // list before the user reached the wanted type.
    KeyClick(type, Qt::Key_Down);
    ASSERT_TRUE(type->IsDroppedDown());
    KeyClick(type->view(), Qt::Key_Down);
    EXPECT_EQ(Channel(2)->EnToneType, 0);  // nothing chosen yet
    PressEnter(type->view());
    // The two Down presses lead from None past CTCSS to DCS, type 2, and it is stored only with
    // Enter.
    EXPECT_EQ(Channel(2)->EnToneType, 2);
    EXPECT_FALSE(type->IsDroppedDown());
    ASSERT_FALSE(controller_->ComboEn_CDCSS->isHidden());
    EXPECT_EQ(controller_->ComboEn_CDCSS->currentIndex(), 531);
    EXPECT_EQ(Cell(2, 9), "D023I");

    // Escape closes the open list without a choice.
    GridComboBox* dcs = controller_->ComboEn_CDCSS;
    KeyClick(dcs, Qt::Key_Up);
    ASSERT_TRUE(dcs->IsDroppedDown());
    KeyClick(dcs->view(), Qt::Key_Escape);
    // Lets pending events run, so that a late choice would have reached the record before it is
    // compared.
    test::Settle();
    EXPECT_EQ(Channel(2)->EnDcsCode, 19);
    EXPECT_EQ(Channel(2)->EnDcsInverted, 1);

    // Entry 531 chosen from a D023N code stores code 19 inverted.
    Channel(2)->EnDcsInverted = 0;
    KeyClick(dcs, Qt::Key_Down);
    ASSERT_TRUE(dcs->IsDroppedDown());
    // This moves only the highlight. The Enter that follows makes the choice, and entry 531 is
    // split into code 531 - 512 = 19 and the inverted flag.
    dcs->view()->setCurrentIndex(dcs->model()->index(531, 0));
    PressEnter(dcs->view());
    EXPECT_EQ(Channel(2)->EnDcsCode, 19);
    EXPECT_EQ(Channel(2)->EnDcsInverted, 1);
    EXPECT_FALSE(controller_->EditorOpen());
}

TEST_F(ChannelGridTest, OpeningATypeListWritesNothingAndOpensNoToneList) {
    Channel(1)->DeToneType = 1;
    Channel(1)->Stored = 0;
    // The whole record is compared afterwards, so a write to another field, Stored for instance,
    // would show as well.
    const ChannelRec before = *Channel(1);
    Open(1, 8);
    EXPECT_EQ(controller_->ComboDe_CTC_Type->currentIndex(), 1);
    EXPECT_TRUE(controller_->ComboDe_CTCSS->isHidden());
    EXPECT_EQ(*Channel(1), before);
}

// ---------------------------------------------------------------------------------------
// Copy, cut and paste of whole channels

TEST_F(ChannelGridTest, PasteBeforeAnyCopyDoesNothing) {
    GoTo(1);
    CtrlKey(Qt::Key_V);
    // A used row must not lose its channel to an empty clipboard, and the empty row 7 below must
    // not gain one.
    EXPECT_EQ(ChannelCount, 8);
    GoTo(7);
    CtrlKey(Qt::Key_V);
    EXPECT_FALSE(ChannelExists(7));
}

TEST_F(ChannelGridTest, CopyPasteAndCutMoveWholeChannels) {
    Channel(1)->Name = QStringLiteral("One   ");
    GoTo(1);
    CtrlKey(Qt::Key_C);
    GoTo(7);
    CtrlKey(Qt::Key_V);  // an empty row: appended with the row's number
    ASSERT_TRUE(ChannelExists(7));
    EXPECT_EQ(Channel(7)->Name.Text(), "One   ");
    EXPECT_EQ(Cell(7, 3), "One");
    // A new channel goes into the last used slot, so the table is not sorted by number. Channel 7
    // stands after 201 to 206.
    EXPECT_EQ(Channels[static_cast<size_t>(ChannelCount - 1)].Number, 7);

    GoTo(2);
    CtrlKey(Qt::Key_V);  // a used row: replaced in place, its number kept
    EXPECT_EQ(Channel(2)->Name.Text(), "One   ");
    // The slot of channel 2 is still the second one. Were the number copied too, the table would
    // hold channel 1 twice.
    EXPECT_EQ(Channels[1].Number, 2);
    EXPECT_EQ(Cell(2, 1), "440.00000");

    GoTo(7);
    // Cutting also copies: the channel pasted into row 9 below comes from this key.
    CtrlKey(Qt::Key_X);
    EXPECT_FALSE(ChannelExists(7));
    EXPECT_EQ(Cell(7, 1), "");
    GoTo(9);
    CtrlKey(Qt::Key_V);
    EXPECT_TRUE(ChannelExists(9));
    EXPECT_EQ(Cell(9, 3), "One");

    // A copy of an empty row, pasted on a used row, deletes its channel.
    GoTo(50);
    CtrlKey(Qt::Key_C);
    GoTo(9);
    CtrlKey(Qt::Key_V);
    EXPECT_FALSE(ChannelExists(9));
    EXPECT_EQ(Cell(9, 1), "");
}

TEST_F(ChannelGridTest, OnlyCtrlAloneActsOnChannels) {
    GoTo(1);
    CtrlKey(Qt::Key_C, Qt::ShiftModifier);
    CtrlKey(Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(ChannelExists(1));
    // PasteReady shows whether a copy was made, so it tells a key that did nothing from one that
    // copied without a visible change.
    EXPECT_FALSE(PasteReady[0]);
    KeyClick(grid_, Qt::Key_X);
    EXPECT_TRUE(ChannelExists(1));
    // Caps Lock makes no difference: the key is the same.
    CtrlKey(Qt::Key_C);
    EXPECT_TRUE(PasteReady[0]);
    // An open editor is not committed by these keys.
    Open(2, 3);
    TypeOver(controller_->TextName, QStringLiteral("Zed"));
    // The focus moves to the grid here, yet the editor stays open and "Zed" is not stored. Only
    // leaving the cell or pressing Enter commits.
    CtrlKey(Qt::Key_C);
    EXPECT_FALSE(controller_->TextName->isHidden());
    EXPECT_EQ(Channel(2)->Name.Trimmed(), "");
}

TEST_F(ChannelGridTest, CuttingTheLastMemoryChannelIsRefused) {
    // As with clearing the frequency, the special channels do not count, so channel 1 is the last
    // one that may not go.
    ASSERT_TRUE(DeleteChannel(2));
    boxes_.Expect(QStringLiteral("Must retain the one channels!"));
    GoTo(1);
    CtrlKey(Qt::Key_X);
    EXPECT_TRUE(ChannelExists(1));
    EXPECT_EQ(Cell(1, 1), "440.00000");
}

TEST_F(ChannelGridTest, APastedChannelTakesAFrequencyInsideTheCurrentBands) {
    // 470 MHz is copied while the wider bands still apply. The bands are narrowed only afterwards,
    // so the check has to happen when the channel is pasted.
    Channel(1)->RxFreq = QStringLiteral("047000000");
    GoTo(1);
    CtrlKey(Qt::Key_C);
    BandText = QStringLiteral("UHF(430 - 440 MHz) VHF(136 - 174 MHz)");
    // The new text has no effect on the limits until it is parsed. After that the upper band ends
    // at 440 MHz, and 470 is brought down to it.
    ParseBandLimits();
    boxes_.Expect(LangText(2001));
    GoTo(12);
    CtrlKey(Qt::Key_V);
    EXPECT_EQ(StoredRx(12), "044000000");
    EXPECT_EQ(Cell(12, 1), "440.00000");
}

TEST_F(ChannelGridTest, ChannelKeysRepairTheChannelReferences) {
    CurData.SettingsData.Options.MemoryChannel1 = 6;  // channel 7, which does not exist
    GoTo(1);
    // Ctrl pressed alone (the platform reports the modifier state before the press).
    KeyClick(grid_, Qt::Key_Control, Qt::NoModifier);
    // The reference counts from 0, so 203 means channel 204. The press of Ctrl alone is enough for
    // the repair, before another key follows.
    EXPECT_EQ(CurData.SettingsData.Options.MemoryChannel1, 204 - 1);
}

// ---------------------------------------------------------------------------------------
// The grids in the main window, through its public methods

class MainWindowGridsTest : public test::MainWindowTest {};

TEST_F(MainWindowGridsTest, TheWindowsGridsEditTheConfigurationThroughItsPublicMethods) {
    frmMain& window = Window();
    window.show();
    // Keyboard focus needs an active window. The wait lets showing and activation finish before
    // the first click.
    QApplication::setActiveWindow(&window);
    test::Settle(30);
    ChannelGridController* channels = window.Grids().Channels();
    FlexGrid* grid = channels->Grid();

    // The cells are drawn from the window's look-up lists, which hold the custom tone's entry.
    EXPECT_EQ(window.ComboCTCSS->count(), 52);
    EXPECT_EQ(grid->TextMatrix(1, 1), "440.00000");

    DoubleClickCell(grid, 2, 3);
    TypeText(channels->TextName, QStringLiteral("Base"));
    PressEnter(channels->TextName);
    EXPECT_EQ(Channel(2)->Name.Text(), "Base  ");
    EXPECT_EQ(grid->TextMatrix(2, 3), "Base");

    // The details column opens the channel dialog through the page service, on any row.
    DoubleClickCell(grid, 9, 11);
    EXPECT_EQ(pages_, QStringList{"FrmCHEdit"});
    // Row 9 has no channel, but the number is set all the same, so the dialog knows which row it
    // was opened for.
    EXPECT_EQ(CurChannelNo, 9);

    // A page that changed a channel redraws its row through the window.
    Channel(1)->Name = QStringLiteral("Peak");
    // Grid 0 is the channel grid and 1 is the row. The name was changed directly in the table, so
    // the cell stays old until this call.
    window.ReShowGrid(0, 1);
    EXPECT_EQ(grid->TextMatrix(1, 3), "Peak");

    // Any grid number commits and closes the editors; only a built grid is shown.
    DoubleClickCell(grid, 1, 3);
    TypeOver(channels->TextName, QStringLiteral("Zed"));
    window.ShowGridType(7);
    // The commit does not depend on the grid asked for being there: the name is stored although
    // grid 0 stays on view.
    EXPECT_EQ(Channel(1)->Name.Trimmed(), "Zed");
    EXPECT_TRUE(channels->TextName->isHidden());
    EXPECT_EQ(window.ShownGrid(), 0);
    EXPECT_TRUE(grid->isVisible());
    window.ShowGridType(2);
    EXPECT_TRUE(window.Grids().Lists()->FmGrid()->isVisible());
    EXPECT_FALSE(grid->isVisible());
}

}  // namespace
}  // namespace meridant
