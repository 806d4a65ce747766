// The function options page: its captions and lists as loading leaves them (the printed report
// reads them from a page that is never shown), how stored values are shown and stored back,
// the immediate writes into the working copy, the power-on text boxes and what OK and Cancel
// do to the configuration.
#include "settings/option_page.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "model/list_helpers.h"
#include "platform/controls.h"
#include "settings_page_fixture.h"

namespace meridant::test {
namespace {

using OptionPageTest = SettingsPageTest;

// These tests put values into CurData, build an FrmOption, work its controls and compare two
// places: OptionEdit, the working copy that option choices reach at once, and CurData, which
// changes only when OK is clicked. Stored values must be set before the page is built, because
// building it fills both the lists and OptionEdit. Some lists and switches stand for fields
// outside the option record; the page reads those from the controls when OK is clicked. That is
// why an out-of-range value survives OK in an option field but is replaced in such a configuration
// field.
OptionRec& Options() { return CurData.SettingsData.Options; }

// Building the page is enough to load it; no show event is needed. The checks sample the ends of
// each caption run instead of going through every control.
TEST_F(OptionPageTest, LoadingWithoutShowingFillsCaptionsAndLists) {
    FrmOption page;
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(page.windowTitle(), LangText(1701));
    EXPECT_EQ(page.Label1[0]->text(), LangText(1702));
    // The text number is 1702 plus the index up to label 17 (1702 + 17 = 1719) and 1701 plus the
    // index from label 19 (1701 + 19 = 1720). The samples on both sides of 18 catch a run that is
    // not shifted there.
    EXPECT_EQ(page.Label1[17]->text(), LangText(1719));
    EXPECT_EQ(page.Label1[19]->text(), LangText(1720));
    EXPECT_EQ(page.Label1[28]->text(), LangText(1729));
    EXPECT_EQ(page.Label1[29]->text(), "PF1");
    EXPECT_EQ(page.Label1[30]->text(), LangText(8104));
    EXPECT_EQ(page.Label2->text(), LangText(1739));
    EXPECT_EQ(page.Check1[1]->text(), LangText(1731));
    EXPECT_EQ(page.Check1[6]->text(), LangText(1736));
    EXPECT_EQ(page.Check1[7]->text(), LangText(8103));
    EXPECT_EQ(page.Check1[8]->text(), "AM Enbaled");
    EXPECT_EQ(page.Check1[13]->text(), "UHF CTCSS SELECT");
    EXPECT_EQ(page.CommandOK->text(), LangText(101));
    EXPECT_EQ(page.CommandCancel->text(), LangText(102));

    const QString off = LangText(1755);
    struct ListCase {
        int index;
        QStringList items;
    };
    // The off entry takes position 0, so the position equals the number shown: position 12 reads
    // 12 plus the unit text, and 27 is the last of 28 entries.
    QStringList tot{off};
    for (int n = 1; n <= 27; ++n) tot << QString::number(n) + LangText(1782);
    const ListCase lists[] = {
        {0, {LangText(1750), LangText(1751), LangText(1752)}},
        {1, {LangText(1753), LangText(1754)}},
        {7, Numbers(0, 9)},
        {9, {"5s", "10s", "15s", "SCP2s"}},
        {10, {"0s", "1s", "2s", "3s", LangText(8101)}},
        {13, {LangText(8102), LangText(8100), off}},
        {16, tot},
        {19, {off, "Repeater", "Busy"}},
        {20, {off, "1:2", "1:3", "1:5", "1:8", LangText(1757)}},
        {21, {off, "1750 Hz", "2100 Hz", "1000 Hz", "1450 Hz"}},
        {22, Numbers(1, 10)},
        {25, Numbers(1, 8)},
        {28,
         {"FM 64-108 MHz", "AM 118-136 MHz", "SW 2.3-21.85 MHz", "LW 0.52-1.71 MHz",
          "LW 0.153-0.279 MHz"}},
        {29, {"Off", "VOLT", "CALL", "FHSS"}},
    };
    // Whole lists are compared, so order and length count as well as wording. Many fields store
    // the bare list position, and an entry added or moved would change what existing values mean.
    for (const ListCase& c : lists) EXPECT_EQ(Items(page.Combo1[c.index]), c.items) << c.index;
    const QStringList voxDelay = Items(page.Combo1[23]);
    // The size is asserted first because the next lines index into the list. The samples fit steps
    // of 0.1 from 0.5: position 5 gives 1.0 and position 25 gives 3.0.
    ASSERT_EQ(voxDelay.size(), 26);
    EXPECT_EQ(voxDelay.front(), "0.5");
    EXPECT_EQ(voxDelay[5], "1.0");
    EXPECT_EQ(voxDelay.back(), "3.0");

    // A new document: the default channels 1, 2 and the four band-edge channels.
    const QStringList channels{"0", "1", "PL1", "PU1", "PL2", "PU2"};
    EXPECT_EQ(Items(page.Combo1[4]), channels);
    EXPECT_EQ(Items(page.Combo1[5]), channels);
    EXPECT_EQ(Items(page.Combo1[30]), channels);

    // Every list shows a value, the hidden ones included, so the report can read them.
    for (int i = 0; i <= 30; ++i) EXPECT_GE(page.Combo1[i]->currentIndex(), 0) << i;
}

// All three model names must give the same set of controls. The name is set before each page is
// built, because the checks follow directly on construction.
TEST_F(OptionPageTest, ControlsOfOtherModelsStayHiddenForEveryModel) {
    for (const char* model : {"RIDANT", "ZIVIDE", "VIROVI"}) {
        ModelName = QString::fromLatin1(model);
        FrmOption page;
        for (const int i : {0, 1, 2, 9, 10, 13, 14, 18, 19, 21, 25, 26, 27, 28, 29}) {
            // On a page that was never shown, isVisible() is false for every control. isHidden()
            // tells the ones hidden explicitly from those that would appear with the page.
            EXPECT_TRUE(page.Combo1[i]->isHidden()) << model << " " << i;
            EXPECT_TRUE(page.Label1[i]->isHidden()) << model << " " << i;
        }
        for (const int i : {0, 1, 5, 8, 9, 10, 11}) EXPECT_TRUE(page.Check1[i]->isHidden()) << i;
        // Only the first twelve text boxes carry the power-on text; 12 to 31 must stay hidden.
        for (int i = 12; i < 32; ++i) EXPECT_TRUE(page.Text1[i]->isHidden()) << i;
        for (const int i : {3, 4, 5, 6, 7, 8, 11, 12, 15, 16, 17, 20, 22, 23, 24, 30}) {
            EXPECT_FALSE(page.Combo1[i]->isHidden()) << model << " " << i;
            EXPECT_FALSE(page.Label1[i]->isHidden()) << model << " " << i;
        }
        for (const int i : {2, 3, 4, 6, 7, 12, 13}) {
            EXPECT_FALSE(page.Check1[i]->isHidden()) << i;
            EXPECT_EQ(page.Check1[i]->parentWidget(), page.Frame1) << i;
        }
        // Hidden controls lie outside the page.
        EXPECT_GE(page.Combo1[25]->x(), page.width());
    }
}

// Both languages are tried because caption widths differ. A label has to end at a fixed distance
// from its control, so a longer caption pushes its left edge further left.
TEST_F(OptionPageTest, LabelsEndThirtyTwipsBeforeTheirControls) {
    for (const int lang : {1, 2}) {
        SetLanguage(lang);
        FrmOption page;
        for (int i = 0; i <= 30; ++i) {
            if (i == 18) continue;
            EXPECT_EQ(LabelEnd(page.Label1[i]), page.Combo1[i]->x() - TwipsToPx(30)) << i;
            EXPECT_EQ(page.Label1[i]->y(), page.Combo1[i]->y()) << i;
            // A negative x would cut off the start of the caption. That matters only for labels
            // the user can see, so hidden ones are let off.
            if (!page.Label1[i]->isHidden()) {
                EXPECT_GE(page.Label1[i]->x(), 0) << lang << " " << i;
            }
        }
        EXPECT_EQ(LabelEnd(page.Label2), page.Text1[0]->x() - TwipsToPx(30));
        EXPECT_GE(page.Label2->x(), 0);
    }
}

TEST_F(OptionPageTest, ChannelListsHoldUsedChannelsUpToPu2InNumberOrder) {
    // The numbers are given unsorted and the lists must sort them. Entries show the channel number
    // minus one, so 1, 5 and 12 read 0, 4 and 11; 201 and 203 read PL1 and PL2, while 205 and 206
    // lie past PU2 and are left out.
    UseChannels({12, 205, 1, 203, 206, 5, 201});
    // The stored value is also the number minus one: 200 means channel 201. It is not a position
    // in the list, where PL1 stands at 3.
    Options().MemoryChannel1 = 200;  // PL1
    Options().MemoryChannel2 = 0;    // channel 1 shows as "0"
    CurData.PriorityChannel = 4;
    FrmOption page;
    const QStringList expected{"0", "4", "11", "PL1", "PL2"};
    EXPECT_EQ(Items(page.Combo1[4]), expected);
    EXPECT_EQ(Items(page.Combo1[5]), expected);
    EXPECT_EQ(Items(page.Combo1[30]), expected);
    EXPECT_EQ(page.Combo1[4]->currentText(), "PL1");
    EXPECT_EQ(page.Combo1[5]->currentText(), "0");
    EXPECT_EQ(page.Combo1[30]->currentText(), "4");

    ChooseText(page.Combo1[4], "PL2");
    ChooseText(page.Combo1[5], "11");
    ChooseText(page.Combo1[30], "PL1");
    // The two memory channels are in OptionEdit before OK. The priority channel belongs to CurData
    // itself, so its new value is checked only after the click.
    EXPECT_EQ(OptionEdit.MemoryChannel1, 202);
    EXPECT_EQ(OptionEdit.MemoryChannel2, 11);
    page.CommandOK->click();
    EXPECT_EQ(Options().MemoryChannel1, 202);
    EXPECT_EQ(Options().MemoryChannel2, 11);
    EXPECT_EQ(CurData.PriorityChannel, 200);
}

// PU2 is channel 204, the last one the lists accept, so this covers the upper end of the
// conversion from text to stored value.
TEST_F(OptionPageTest, ChoosingPu2StoresItsNumberMinusOne) {
    FrmOption page;
    ChooseText(page.Combo1[4], "PU2");
    page.CommandOK->click();
    EXPECT_EQ(Options().MemoryChannel1, 203);
}

TEST_F(OptionPageTest, ReferenceToAMissingChannelShowsTheFirstItem) {
    // Channels 3 and 7 show as 2 and 6. The stored 6 therefore finds its entry, while 50 matches
    // nothing and falls back to the first item.
    UseChannels({3, 7});
    Options().MemoryChannel1 = 50;
    Options().MemoryChannel2 = 6;
    CurData.PriorityChannel = 50;
    FrmOption page;
    EXPECT_EQ(page.Combo1[4]->currentText(), "2");
    EXPECT_EQ(page.Combo1[5]->currentText(), "6");
    EXPECT_EQ(page.Combo1[30]->currentText(), "2");
    page.CommandOK->click();
    // The option fields keep their stored values unless the user picks; the priority channel
    // takes what its list shows.
    EXPECT_EQ(Options().MemoryChannel1, 50);
    EXPECT_EQ(Options().MemoryChannel2, 6);
    EXPECT_EQ(CurData.PriorityChannel, 2);
}

TEST_F(OptionPageTest, EmptyChannelAndFmListsShowNothingAndKeepTheirFields) {
    // Channels 205 and 206 are in use but lie beyond the range of the lists, so all three channel
    // lists come out empty although the document has channels.
    UseChannels({205, 206});
    for (FmRadioChannel& fm : CurData.FmRadioChannels) fm.Used = 0;
    Options().MemoryChannel1 = 9;
    Options().FmChannelIndex = 4;
    CurData.PriorityChannel = 9;
    FrmOption page;
    for (const int i : {4, 5, 6, 30}) {
        EXPECT_EQ(page.Combo1[i]->count(), 0) << i;
        // Qt reports -1 when a combo box has no current item. The page must neither look up an
        // entry by that index nor store it.
        EXPECT_EQ(page.Combo1[i]->currentIndex(), -1) << i;
    }
    page.CommandOK->click();
    EXPECT_EQ(Options().MemoryChannel1, 9);
    EXPECT_EQ(Options().FmChannelIndex, 4);
    // With no item to read, the priority channel becomes 0, while the two option fields above keep
    // 9 and 4 because nothing was picked.
    EXPECT_EQ(CurData.PriorityChannel, 0);
}

// Broadcast entries show their array index unchanged, without the minus one of the channel lists.
// The VFO entry is marked as used here to prove that it is left out even then.
TEST_F(OptionPageTest, FmListHoldsTheUsedBroadcastEntriesWithoutTheVfo) {
    for (FmRadioChannel& fm : CurData.FmRadioChannels) fm.Used = 0;
    CurData.FmRadioChannels[2].Used = 1;
    CurData.FmRadioChannels[10].Used = 1;
    CurData.FmRadioChannels[kFmVfoIndex].Used = 1;
    // The field holds the entry's index, not its list position: 10 selects the second item, and
    // picking the first one stores 2.
    Options().FmChannelIndex = 10;
    FrmOption page;
    EXPECT_EQ(Items(page.Combo1[6]), QStringList({"2", "10"}));
    EXPECT_EQ(page.Combo1[6]->currentText(), "10");
    ChooseText(page.Combo1[6], "2");
    page.CommandOK->click();
    EXPECT_EQ(Options().FmChannelIndex, 2);
}

// An entry counts as filled when its frequency text is not empty. With none filled, the list still
// offers 0, and OK replaces the stored 9 with it.
TEST_F(OptionPageTest, AmListHoldsTheFilledEntriesOrZeroAlone) {
    CurData.AmMemoryChannel = 9;
    {
        FrmOption page;
        EXPECT_EQ(Items(page.Combo1[27]), QStringList({"0"}));
        page.CommandOK->click();
        EXPECT_EQ(CurData.AmMemoryChannel, 0);
    }
    CurData.AmChannelFreqs[3] = "1185000";
    CurData.AmChannelFreqs[7] = "1300000";
    // Entry 5 is empty, so the list shows its first item, 3. OK then stores 3, the entry's index,
    // not the list position 0.
    CurData.AmMemoryChannel = 5;
    FrmOption page;
    EXPECT_EQ(Items(page.Combo1[27]), QStringList({"3", "7"}));
    EXPECT_EQ(page.Combo1[27]->currentText(), "3");
    page.CommandOK->click();
    EXPECT_EQ(CurData.AmMemoryChannel, 3);
}

// A stored value outside its list shows the first item; an option field keeps its value unless
// the user picks, a configuration byte behind a list takes what the list shows.
TEST_F(OptionPageTest, OutOfRangeValuesShowTheFirstItem) {
    Options().Display1 = 5;
    Options().Tot = -3;
    // 26 is one past the last position of the 26-entry delay list. The -3 above covers the other
    // side, a value below zero.
    Options().VoxDelay = 26;
    CurData.SubUnitVolume = 9;
    CurData.AmDisplay = 3;
    CurData.FmAmBand = 200;
    CurData.Pf1Function = 4;
    FrmOption page;
    EXPECT_EQ(page.Combo1[1]->currentIndex(), 0);
    EXPECT_EQ(page.Combo1[16]->currentIndex(), 0);
    EXPECT_EQ(page.Combo1[23]->currentIndex(), 0);
    // The volume list starts at 1, so its first item reads 1 but stands for the stored value 0,
    // which is what OK writes below.
    EXPECT_EQ(page.Combo1[25]->currentText(), "1");
    EXPECT_EQ(page.Combo1[26]->currentIndex(), 0);
    page.CommandOK->click();
    EXPECT_EQ(Options().Display1, 5);
    EXPECT_EQ(Options().Tot, -3);
    EXPECT_EQ(Options().VoxDelay, 26);
    EXPECT_EQ(CurData.SubUnitVolume, 0);
    EXPECT_EQ(CurData.AmDisplay, 0);
    EXPECT_EQ(CurData.FmAmBand, 0);
    EXPECT_EQ(CurData.Pf1Function, 0);
}

TEST_F(OptionPageTest, StoredValuesShowAndChoicesGoIntoTheWorkingCopyAtOnce) {
    Options().Squelch1 = 7;
    Options().Backlight = 2;
    Options().Tot = 12;
    Options().VoxLevel = 9;
    CurData.SubUnitVolume = 3;
    FrmOption page;
    EXPECT_EQ(page.Combo1[7]->currentText(), "7");
    EXPECT_EQ(page.Combo1[11]->currentText(), LangText(1757));
    EXPECT_EQ(page.Combo1[16]->currentText(), "12" + LangText(1782));
    // Stored values are list positions, so the text depends on where a list starts: 9 reads 10
    // here because the list begins at 1, while 7 in the squelch list above reads 7 because that
    // one begins at 0.
    EXPECT_EQ(page.Combo1[22]->currentText(), "10");
    EXPECT_EQ(page.Combo1[25]->currentText(), "4");

    struct Pick {
        int list;
        int index;
        // The pointer to member lets one loop read the same field first from OptionEdit and, after
        // OK, from CurData.
        int16_t OptionRec::*field;
    };
    // Several rows pick the last entry, such as 27 in the 28-entry list or 25 in the delay list,
    // so a list that is cut short or shifted by one fails here.
    const Pick picks[] = {
        {3, 1, &OptionRec::RadioDisplay},
        {7, 3, &OptionRec::Squelch1},
        {8, 9, &OptionRec::Squelch2},
        {12, 2, &OptionRec::BacklightColour},
        {15, 1, &OptionRec::MainSelect},
        {16, 27, &OptionRec::Tot},
        {17, 3, &OptionRec::AutoPowerOff},
        {20, 5, &OptionRec::PowerSave},
        {22, 0, &OptionRec::VoxLevel},
        {23, 25, &OptionRec::VoxDelay},
        {24, 2, &OptionRec::TailEliminationMode},
    };
    const OptionRec before = Options();
    for (const Pick& p : picks) {
        Choose(page.Combo1[p.list], p.index);
        EXPECT_EQ(OptionEdit.*p.field, p.index) << p.list;
    }
    EXPECT_EQ(Options(), before);  // nothing reaches the configuration before OK
    Choose(page.Combo1[25], 7);    // read at OK only
    page.CommandOK->click();
    for (const Pick& p : picks) EXPECT_EQ(Options().*p.field, p.index) << p.list;
    EXPECT_EQ(CurData.SubUnitVolume, 7);
}

// Qt changes the current item of a closed combo box on an arrow key without opening the list. The
// page must take this as a pick, just like a click. The window has to be active for the focus and
// the key to arrive.
TEST_F(OptionPageTest, ArrowKeyOnAClosedListIsAChoice) {
    FrmOption page;
    ShowActive(page);
    page.Combo1[7]->setFocus();
    KeyClick(page.Combo1[7], Qt::Key_Down);
    EXPECT_EQ(page.Combo1[7]->currentIndex(), 1);
    EXPECT_EQ(OptionEdit.Squelch1, 1);
}

// Mode 1 sets both format lists to entry 1, locks them and leaves HiddenList alone. Mode 2 also
// sets entry 1 but leaves them enabled and resets HiddenList to 0; mode 0 does the same with entry
// 0.
TEST_F(OptionPageTest, DisplayModeSetsTheDisplayFormatLists) {
    struct Case {
        int mode;
        int formatIndex;
        bool formatsEnabled;
        bool variantReset;
    };
    for (const Case& c :
         {Case{1, 1, false, false}, Case{2, 1, true, true}, Case{0, 0, true, true}}) {
        // The page starts in a different mode from the one chosen, so each choice is a real
        // change: mode 0 starts from 2, the others from 0.
        Options().DisplayMode = c.mode == 0 ? 2 : 0;
        // 7 is neither of the expected results, 0 and 1, so a field that the mode change failed to
        // write would show up. HiddenList starts at 1 for the same reason.
        Options().Display1 = 7;
        Options().Display2 = 7;
        Options().HiddenList = 1;
        FrmOption page;
        Choose(page.Combo1[0], c.mode);
        for (const int i : {1, 2}) {
            EXPECT_EQ(page.Combo1[i]->currentIndex(), c.formatIndex) << c.mode;
            EXPECT_EQ(page.Combo1[i]->isEnabled(), c.formatsEnabled) << c.mode;
        }
        EXPECT_EQ(OptionEdit.DisplayMode, c.mode);
        EXPECT_EQ(OptionEdit.Display1, c.formatIndex);
        EXPECT_EQ(OptionEdit.Display2, c.formatIndex);
        EXPECT_EQ(OptionEdit.HiddenList, c.variantReset ? 0 : 1) << c.mode;
        EXPECT_EQ(page.Combo1[18]->currentIndex(), c.variantReset ? 0 : 1) << c.mode;
        EXPECT_TRUE(page.Combo1[18]->isHidden());
        page.CommandOK->click();
        EXPECT_EQ(Options().DisplayMode, c.mode);
        EXPECT_EQ(Options().Display1, c.formatIndex);
        EXPECT_EQ(Options().HiddenList, c.variantReset ? 0 : 1);
    }
}

// The lock on the format lists must come from loading too, not just from a choice, or a stored
// mode 1 would open with both lists editable.
TEST_F(OptionPageTest, DisplayModeOneLoadsWithTheFormatListsDisabled) {
    Options().DisplayMode = 1;
    Options().HiddenList = 1;
    FrmOption page;
    EXPECT_FALSE(page.Combo1[1]->isEnabled());
    EXPECT_FALSE(page.Combo1[2]->isEnabled());
    EXPECT_EQ(page.Combo1[18]->currentText(), LangText(1797));
}

TEST_F(OptionPageTest, SwitchesShowTheirFieldsAndOnlyOptionSwitchesWriteAtOnce) {
    Options().TailElimination = 1;
    Options().FullBand = 0;
    Options().VoicePrompt = 2;  // any value but 0 shows ticked
    CurData.RadioOn = 1;
    CurData.VoxEnabled = 0;
    CurData.UhfCtcssSelect = 1;
    FrmOption page;
    EXPECT_TRUE(page.Check1[3]->isChecked());
    EXPECT_FALSE(page.Check1[4]->isChecked());
    EXPECT_TRUE(page.Check1[6]->isChecked());
    EXPECT_TRUE(page.Check1[7]->isChecked());
    EXPECT_FALSE(page.Check1[12]->isChecked());
    EXPECT_TRUE(page.Check1[13]->isChecked());

    page.Check1[4]->click();
    EXPECT_EQ(OptionEdit.FullBand, 1);
    // This clears the ticked radio switch, and the next click ticks the VOX switch. Checking both
    // directions shows that OK reads the boxes as they stand.
    page.Check1[7]->click();
    page.Check1[12]->click();
    EXPECT_EQ(CurData.RadioOn, 1);  // the receiver switches are read at OK
    EXPECT_EQ(Options().FullBand, 0);
    page.CommandOK->click();
    EXPECT_EQ(Options().FullBand, 1);
    EXPECT_EQ(Options().TailElimination, 1);
    // The stored 2 comes back as 1 although nobody touched the box: a switch is written as 0 or 1,
    // unlike an untouched option list, which keeps an odd value.
    EXPECT_EQ(Options().VoicePrompt, 1);
    EXPECT_EQ(CurData.RadioOn, 0);
    EXPECT_EQ(CurData.VoxEnabled, 1);
    EXPECT_EQ(CurData.UhfCtcssSelect, 1);
}

// OK also reads the switches that this model hides, so loading has to fill them; otherwise OK
// would clear settings the user cannot see. The 3 becomes 1 because a ticked box carries no more
// than that.
TEST_F(OptionPageTest, HiddenReceiverSwitchesAreStoredFromWhatTheyShow) {
    CurData.AmEnabled = 1;
    CurData.FmEnabled = 0;
    CurData.SwEnabled = 3;
    CurData.LwEnabled = 1;
    FrmOption page;
    page.CommandOK->click();
    EXPECT_EQ(CurData.AmEnabled, 1);
    EXPECT_EQ(CurData.FmEnabled, 0);
    EXPECT_EQ(CurData.SwEnabled, 1);
    EXPECT_EQ(CurData.LwEnabled, 1);
}

TEST_F(OptionPageTest, PowerOnTextShowsOneCharacterPerBox) {
    struct Case {
        QByteArray stored;
        QStringList boxes;
        QByteArray storedAtOk;
    };
    // The explicit length of 12 is needed because a plain literal would end at the first zero
    // byte. Zero bytes and spaces both show as empty boxes, and every empty box is stored as a
    // space, so AB with ten zero bytes returns as AB and ten spaces.
    const Case cases[] = {
        {QByteArray("AB\0\0\0\0\0\0\0\0\0\0", 12),
         {"A", "B", "", "", "", "", "", "", "", "", "", ""},
         "AB          "},
        {"A C  HELLO!~", {"A", "", "C", "", "", "H", "E", "L", "L", "O", "!", "~"}, "A C  HELLO!~"},
        {QByteArray("\0           ", 12), QStringList(12, QString()), "            "},
    };
    for (const Case& c : cases) {
        Options().PowerOnText.AssignBytes(c.stored);
        FrmOption page;
        for (int i = 0; i < 12; ++i) EXPECT_EQ(page.Text1[i]->text(), c.boxes[i]) << i;
        page.CommandOK->click();
        EXPECT_EQ(Options().PowerOnText.Bytes(), c.storedAtOk);
    }
}

TEST_F(OptionPageTest, TypingRunsThroughTheTwelveBoxes) {
    Options().PowerOnText = "OLD";
    FrmOption page;
    ShowActive(page);
    page.Text1[0]->setFocus();
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), page.Text1[0]);
    // With the old character selected, the typed one replaces it, so a box never has to be cleared
    // first.
    EXPECT_EQ(page.Text1[0]->selectedText(), "O");  // the whole text is selected

    TypeChar(u'x');
    EXPECT_EQ(page.Text1[0]->text(), "x");
    EXPECT_EQ(QApplication::focusWidget(), page.Text1[1]);

    // Refused: "\", "~" and characters beyond plain ASCII; the focus stays.
    for (const QChar c : {QChar(u'\\'), QChar(u'~'), QChar(u'é'), QChar(u'中')}) {
        TypeChar(c);
        EXPECT_EQ(page.Text1[1]->text(), "L") << int(c.unicode());
        EXPECT_EQ(QApplication::focusWidget(), page.Text1[1]);
    }
    // Paste does nothing, by key or by any other way in.
    QApplication::clipboard()->setText(QStringLiteral("Z"));
    page.Text1[1]->selectAll();
    KeyClick(page.Text1[1], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(page.Text1[1]->text(), "L");
    EXPECT_EQ(page.Text1[1]->contextMenuPolicy(), Qt::PreventContextMenu);
    page.Text1[2]->selectAll();
    // insert() replaces the selection from code, bypassing the key handling, so a refusal here
    // shows that the box checks its content as well as its keys.
    page.Text1[2]->insert(QStringLiteral("\\"));
    EXPECT_EQ(page.Text1[2]->text(), "D");
    page.Text1[2]->insert(QStringLiteral("é"));
    EXPECT_EQ(page.Text1[2]->text(), "D");

    // Enter moves on without a character; Backspace empties a box.
    PressEnter(page.Text1[1]);
    EXPECT_EQ(QApplication::focusWidget(), page.Text1[2]);
    KeyClick(page.Text1[2], Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(page.Text1[2]->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), page.Text1[2]);
    TypeChar(u' ');
    EXPECT_EQ(QApplication::focusWidget(), page.Text1[3]);
    // Nine digits fill boxes 3 to 11. The last one has no box to move to, so the focus leaves for
    // the first visible list.
    for (const QChar c : QStringLiteral("123456789"))
        TypeChar(c);  // boxes 3..11, then on to the lists
    EXPECT_EQ(QApplication::focusWidget(), page.Combo1[3]);
    EXPECT_TRUE(page.isVisible());  // Enter or typing never pressed a button

    page.CommandOK->click();
    // The result combines every step: the typed x, the L that survived the refusals and the paste,
    // the space typed over the emptied third box, then the nine digits, twelve characters in all.
    EXPECT_EQ(Options().PowerOnText.Text(), "xL 123456789");
}

// Focus order is not index order: list 20 leads to list 15. Enter on the last switch only moves to
// the OK button; it neither toggles the switch nor accepts the page.
TEST_F(OptionPageTest, EnterOnAListOrSwitchMovesOnInFocusOrder) {
    FrmOption page;
    ShowActive(page);
    page.Combo1[3]->setFocus();
    Settle();
    PressEnter(page.Combo1[3]);
    EXPECT_EQ(QApplication::focusWidget(), page.Combo1[4]);
    page.Combo1[20]->setFocus();
    PressEnter(page.Combo1[20]);
    EXPECT_EQ(QApplication::focusWidget(), page.Combo1[15]);
    page.Check1[6]->setFocus();
    const bool ticked = page.Check1[6]->isChecked();
    PressEnter(page.Check1[6]);
    EXPECT_EQ(QApplication::focusWidget(), page.CommandOK);
    EXPECT_EQ(page.Check1[6]->isChecked(), ticked);
    EXPECT_TRUE(page.isVisible());
}

TEST_F(OptionPageTest, OkRebuildsThePageTreeOnce) {
    FrmOption page;
    page.CommandOK->click();
    EXPECT_EQ(page.result(), QDialog::Accepted);
    // The whole record of main window calls is compared, so a second rebuild or any other recorded
    // call would fail as well.
    EXPECT_EQ(mainWindow->CallTexts(), QStringList({"LoadShowTree"}));
}

TEST_F(OptionPageTest, OkWithoutChangesKeepsTheConfiguration) {
    // This copy is not const because the power-on text, the one field that OK may alter here, is
    // carried over before the comparison.
    RadioData before = CurData;
    FrmOption page;
    page.CommandOK->click();
    // An empty power-on text comes back as twelve spaces, one for each empty box.
    EXPECT_EQ(Options().PowerOnText.Text(), QString(12, u' '));
    before.SettingsData.Options.PowerOnText = Options().PowerOnText;
    EXPECT_EQ(CurData, before);
}

TEST_F(OptionPageTest, CancelLeavesTheConfigurationAndReopeningShowsStoredValues) {
    Options().Squelch2 = 4;
    const RadioData before = CurData;
    {
        FrmOption page;
        // The edits take each route into the page: an option list, the display mode with its side
        // effects, an option switch, a switch read at OK and a text box. None may reach CurData.
        Choose(page.Combo1[8], 8);
        Choose(page.Combo1[0], 1);
        page.Check1[3]->click();
        page.Check1[7]->click();
        page.Text1[0]->setText(QStringLiteral("Q"));
        page.CommandCancel->click();
        EXPECT_EQ(page.result(), QDialog::Rejected);
    }
    EXPECT_EQ(CurData, before);
    EXPECT_TRUE(mainWindow->CallTexts().isEmpty());
    FrmOption again;
    EXPECT_EQ(again.Combo1[8]->currentText(), "4");
    // OptionEdit outlives the page and still held the dropped edits, so opening the page again
    // must refill it from the configuration.
    EXPECT_EQ(OptionEdit, Options());
}

TEST_F(OptionPageTest, ChineseCaptionsComeFromTheChineseFile) {
    SetLanguage(2);
    FrmOption page;
    EXPECT_EQ(page.windowTitle(), LangText(1701));
    // The check above would also pass if both sides fell back to English, so this one proves that
    // the text really differs.
    EXPECT_NE(page.windowTitle(), QStringLiteral("Function Settings"));
    EXPECT_EQ(page.Combo1[11]->itemText(0), LangText(1755));
}

}  // namespace
}  // namespace meridant::test
