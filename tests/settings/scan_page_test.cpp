// The scan page: its lists, the revert choices each priority mode offers, which controls the
// scan and priority modes enable, the repairs loading makes and writes back at once, and what
// OK stores.
#include "settings/scan_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "platform/controls.h"
#include "settings_page_fixture.h"

namespace meridant::test {
namespace {

using ScanPageTest = SettingsPageTest;

// Returns a reference into CurData, not a copy. Values set through it before a page is built are
// what that page loads, and reads after OK or Cancel see what was written back.
ScanRec& Scan() { return CurData.SettingsData.Scan; }

// The revert choices as the page builds them, by position.
QStringList RevertChoices() {
    // The order here is the master order, and RevertChoice stores a position in it. Positions 2
    // and 6 name priority channel 1, positions 3 and 7 name channel 2, and 0, 1, 4 and 5 name
    // neither. Moving an entry changes the meaning of every position used in the tests below.
    const QString p = LangText(2403);
    const QString talkback = " + " + LangText(2433);
    return {LangText(2432), LangText(2432) + talkback, p + "1",           p + "2", LangText(2434),
            LangText(2435), p + "1" + talkback,        p + "2" + talkback};
}

// Picks entries by master position and keeps the order given. Each position must lie in 0 to 7,
// since the list is indexed directly.
QStringList RevertChoicesAt(std::initializer_list<int> positions) {
    const QStringList all = RevertChoices();
    QStringList items;
    for (const int position : positions) items << all[position];
    return items;
}

// Which of Combo1(1)..Combo1(12) are enabled, as a text of 0 and 1.
std::string EnabledLists(const FrmScan& page) {
    // The first character belongs to Combo1[1], so character k counted from zero belongs to
    // Combo1[k + 1]. Hidden lists are counted too, because being enabled does not depend on being
    // shown. Combo1[0] is left out: it stays usable when the scan mode turns the others off.
    std::string flags;
    for (int i = 1; i <= 12; ++i) flags += page.Combo1[i]->isEnabled() ? '1' : '0';
    return flags;
}

TEST_F(ScanPageTest, CaptionsAndLists) {
    FrmScan page;
    EXPECT_EQ(page.windowTitle(), LangText(2400));
    EXPECT_EQ(page.Label1[0]->text(), LangText(2402));
    EXPECT_EQ(page.Label1[4]->text(), LangText(2405));
    EXPECT_EQ(page.Label1[12]->text(), LangText(2412));
    EXPECT_EQ(page.Label1[3]->text(), "-");
    EXPECT_EQ(page.Check1->text(), LangText(2413));
    // The page is not shown here, so isVisible would be false for every list. isHidden is true
    // only for children that were hidden explicitly.
    for (const int i : {3, 5, 11, 12}) EXPECT_TRUE(page.Combo1[i]->isHidden()) << i;
    EXPECT_TRUE(page.Combo2->isHidden());

    const QString p = LangText(2403);
    EXPECT_EQ(Items(page.Combo1[0]), QStringList({LangText(2430), LangText(2431)}));
    EXPECT_EQ(Items(page.Combo1[1]),
              QStringList({LangText(2430), p + "1", p + "2", p + "1 + " + p + "2"}));
    EXPECT_EQ(Items(page.Combo2), RevertChoices());
    const QStringList scanBack = Items(page.Combo1[7]);
    // From 0.5 to 5.0 in steps of 0.1 makes 46 entries. Position n reads 0.5 + n / 10, so position
    // 5 reads 1.0.
    ASSERT_EQ(scanBack.size(), 46);
    EXPECT_EQ(scanBack.front(), "0.5");
    EXPECT_EQ(scanBack[5], "1.0");
    EXPECT_EQ(scanBack.back(), "5.0");
    EXPECT_EQ(Items(page.Combo1[8]), scanBack);
    const QStringList resume = Items(page.Combo1[10]);
    // These entries start at 0.1, so position n reads (n + 1) / 10 and position 49 reads 5.0.
    ASSERT_EQ(resume.size(), 50);
    EXPECT_EQ(resume.front(), "0.1");
    EXPECT_EQ(resume.back(), "5.0");
    EXPECT_EQ(Items(page.Combo1[11]),
              QStringList({LangText(2436), LangText(2437), LangText(2438), LangText(2439)}));
    const QStringList wait = Items(page.Combo1[12]);
    // From 50 to 6375 in steps of 25 makes 254 entries. The stored byte is the time divided by 25,
    // which is the list position plus 2: 50 is stored as 2 and 6375 as 255. Bytes 0 and 1 have no
    // entry of their own.
    ASSERT_EQ(wait.size(), 254);
    EXPECT_EQ(wait.front(), "50");
    EXPECT_EQ(wait.back(), "6375");

    for (int i = 0; i <= 12; ++i) {
        if (i == 3 || i == 5) continue;
        // Each caption must end the same distance before its list, whatever the length of its
        // text.
        EXPECT_EQ(LabelEnd(page.Label1[i]), page.Combo1[i]->x() - TwipsToPx(100)) << i;
    }
}

TEST_F(ScanPageTest, AllZeroRecordDisablesAllButScanMode) {
    Scan() = ScanRec{};
    FrmScan page;
    EXPECT_EQ(page.Combo1[0]->currentText(), LangText(2430));
    EXPECT_EQ(EnabledLists(page), "000000000000");
    EXPECT_FALSE(page.Check1->isEnabled());
    EXPECT_TRUE(page.Combo1[0]->isEnabled());
    EXPECT_EQ(page.Combo1[7]->currentText(), "0.5");
    EXPECT_EQ(page.Combo1[8]->currentText(), "0.5");
    EXPECT_EQ(page.Combo1[9]->currentText(), "0.1");
    EXPECT_EQ(page.Combo1[10]->currentText(), "0.1");
    EXPECT_EQ(page.Combo1[12]->currentText(), "50");
    EXPECT_EQ(Scan().WaitTime, 0);  // loading shows 50 ms but keeps the byte
    {
        // A second page loads the same record and is cancelled, which shows that neither loading
        // nor Cancel turns the 0 into the 2 that OK stores below.
        FrmScan cancelled;
        cancelled.CommandCancel->click();
        EXPECT_EQ(Scan().WaitTime, 0);
    }
    page.CommandOK->click();
    // The list stands at position 0, and OK adds 2 to the position.
    EXPECT_EQ(Scan().WaitTime, 2);
}

TEST_F(ScanPageTest, DefaultScanBackShowsOneSecond) {
    FrmScan page;
    // The value comes from the new document the fixture makes; 5 is a list position and reads 0.5
    // + 5 / 10 = 1.0.
    EXPECT_EQ(Scan().ScanBackA, 5);
    EXPECT_EQ(page.Combo1[7]->currentText(), "1.0");
    EXPECT_EQ(page.Combo1[8]->currentText(), "1.0");
}

TEST_F(ScanPageTest, PriorityModeSetsTheRevertChoicesAndTheChannelLists) {
    struct Case {
        int priorityMode;
        std::initializer_list<int> revert;
        const char* enabled;  // Combo1(1)..Combo1(12)
    };
    // List 1 and lists 6 to 12 are on in each mode. Lists 2 and 3 follow priority channel 1 (modes
    // 1 and 3), lists 4 and 5 follow channel 2 (modes 2 and 3). The revert positions follow the
    // same split: 2 and 6 need channel 1, 3 and 7 need channel 2.
    const Case cases[] = {
        {0, {0, 1, 4, 5}, "100001111111"},
        {1, {0, 1, 2, 4, 5, 6}, "111001111111"},
        {2, {0, 1, 3, 4, 5, 7}, "100111111111"},
        {3, {0, 1, 2, 3, 4, 5, 6, 7}, "111111111111"},
    };
    for (const Case& c : cases) {
        // With scan mode 0 all twelve lists would be disabled and the priority mode would not show
        // in the flags.
        Scan().ScanMode = 1;
        Scan().PriorityMode = static_cast<uint8_t>(c.priorityMode);
        FrmScan page;
        EXPECT_EQ(Items(page.Combo1[6]), RevertChoicesAt(c.revert)) << c.priorityMode;
        EXPECT_EQ(EnabledLists(page), c.enabled) << c.priorityMode;
        EXPECT_TRUE(page.Check1->isEnabled());
    }
}

TEST_F(ScanPageTest, ChoosingTheLastRevertEntryOfPriorityTwoStoresSeven) {
    Scan().ScanMode = 1;
    Scan().PriorityMode = 2;
    FrmScan page;
    EXPECT_TRUE(page.Combo1[4]->isEnabled());
    EXPECT_FALSE(page.Combo1[2]->isEnabled());
    // Mode 2 offers master positions 0, 1, 3, 4, 5 and 7. The last entry is therefore list
    // position 5 but master position 7, and 7 is what must be stored.
    Choose(page.Combo1[6], page.Combo1[6]->count() - 1);
    EXPECT_EQ(page.ScanEdit.RevertChoice, 7);
    page.CommandOK->click();
    EXPECT_EQ(Scan().RevertChoice, 7);
}

TEST_F(ScanPageTest, LoadingWritesItsRepairsBackAtOnce) {
    Scan().ScanMode = 1;
    Scan().PriorityMode = 0;
    Scan().RevertChoice = 2;  // not offered without a priority channel
    Scan().EntryTone = 2;
    FrmScan page;
    EXPECT_EQ(page.Combo1[6]->currentText(), RevertChoices()[0]);
    EXPECT_FALSE(page.Check1->isChecked());
    // The page is left by Cancel, so the repaired values checked below can only come from loading.
    page.CommandCancel->click();
    EXPECT_EQ(Scan().RevertChoice, 0);
    EXPECT_EQ(Scan().EntryTone, 0);
}

TEST_F(ScanPageTest, RevertChoiceOutsideTheMasterListBecomesZero) {
    Scan().ScanMode = 1;
    // Mode 3 offers all eight choices, so 9 is rejected for lying beyond the master list and not
    // for a missing priority channel.
    Scan().PriorityMode = 3;
    Scan().RevertChoice = 9;
    FrmScan page;
    EXPECT_EQ(page.Combo1[6]->currentIndex(), 0);
    EXPECT_EQ(Scan().RevertChoice, 0);
}

TEST_F(ScanPageTest, ChangingThePriorityModeMovesTheRevertChoice) {
    Scan().ScanMode = 1;
    Scan().PriorityMode = 3;
    Scan().RevertChoice = 6;
    FrmScan page;
    EXPECT_EQ(page.Combo1[6]->currentText(), RevertChoices()[6]);
    // Mode 0 drops master position 6, which names priority channel 1, so the choice falls back to
    // 0 in both the list and the working copy.
    Choose(page.Combo1[1], 0);
    EXPECT_EQ(page.Combo1[6]->currentText(), RevertChoices()[0]);
    EXPECT_EQ(page.ScanEdit.RevertChoice, 0);
    EXPECT_EQ(EnabledLists(page), "100001111111");
    // Back to both priority channels: the choice made under mode 0 stays.
    Choose(page.Combo1[1], 3);
    EXPECT_EQ(page.Combo1[6]->currentText(), RevertChoices()[0]);
    Choose(page.Combo1[6], 5);  // all eight offered: list position = master position
    EXPECT_EQ(page.ScanEdit.RevertChoice, 5);
    page.CommandOK->click();
    EXPECT_EQ(Scan().PriorityMode, 3);
    EXPECT_EQ(Scan().RevertChoice, 5);
}

TEST_F(ScanPageTest, ScanModeEnablesAndDisablesTheOtherControls) {
    Scan().ScanMode = 0;
    Scan().PriorityMode = 1;
    FrmScan page;
    EXPECT_EQ(EnabledLists(page), "000000000000");
    Choose(page.Combo1[0], 1);
    // Turning scanning on brings back the pattern of priority mode 1, not all lists: 4 and 5 stay
    // off.
    EXPECT_EQ(EnabledLists(page), "111001111111");
    EXPECT_TRUE(page.Check1->isEnabled());
    Choose(page.Combo1[0], 0);
    EXPECT_EQ(EnabledLists(page), "000000000000");
    EXPECT_FALSE(page.Check1->isEnabled());
}

TEST_F(ScanPageTest, PriorityChannelListsHoldTheUsedMemoryChannels) {
    UseChannels({5, 1, 12, 5, 201, 206});
    Scan().PriorityCh1 = 7;
    Scan().PriorityCh2 = 11;
    FrmScan page;
    // The lists show channel numbers less one, sorted and without repeats: 1, 5 and 12 become 0, 4
    // and 11, the second 5 adds nothing, and 201 and 206 are not offered.
    EXPECT_EQ(Items(page.Combo1[2]), QStringList({"0", "4", "11"}));
    EXPECT_EQ(Items(page.Combo1[4]), QStringList({"0", "4", "11"}));
    EXPECT_EQ(page.Combo1[2]->currentText(), "0");
    EXPECT_EQ(page.Combo1[4]->currentText(), "11");
    page.CommandOK->click();
    // Channel 7 is not in the list and becomes 0. The other value is stored as the number shown,
    // 11, not as its list position 2.
    EXPECT_EQ(Scan().PriorityCh1, 0);
    EXPECT_EQ(Scan().PriorityCh2, 11);
}

TEST_F(ScanPageTest, WithoutMemoryChannelsBothPriorityChannelsBecomeZero) {
    UseChannels({201, 205});
    Scan().PriorityCh1 = 7;
    Scan().PriorityCh2 = 9;
    FrmScan page;
    EXPECT_EQ(page.Combo1[2]->count(), 0);
    // An empty list has no current entry, so its index is -1; OK must store 0 in that case.
    EXPECT_EQ(page.Combo1[4]->currentIndex(), -1);
    page.CommandOK->click();
    EXPECT_EQ(Scan().PriorityCh1, 0);
    EXPECT_EQ(Scan().PriorityCh2, 0);
}

TEST_F(ScanPageTest, OkRepairsValuesOutsideTheLists) {
    // The values fill the record in the order its fields are declared. 46 and 50 are each the
    // first position past the end of a list of that length.
    Scan() = ScanRec{5, 9, 0, 46, 200, 50, 255, 4, 1, 1, 0xAB, 0, 0xCD, 0};
    FrmScan page;
    page.CommandOK->click();
    const ScanRec& s = Scan();
    EXPECT_EQ(s.ScanMode, 0);
    EXPECT_EQ(s.PriorityMode, 0);
    EXPECT_EQ(s.ScanBackA, 0);
    EXPECT_EQ(s.ScanBackB, 0);
    EXPECT_EQ(s.RxResume, 0);
    EXPECT_EQ(s.TxResume, 0);
    EXPECT_EQ(s.ScanType, 0);
    EXPECT_EQ(s.EntryTone, 1);
    // The smallest wait that has an entry is 2, shown as 50, so this repair does not end at 0 like
    // the others.
    EXPECT_EQ(s.WaitTime, 2);
    // No control shows the reserved bytes, so OK has to carry them over unchanged.
    EXPECT_EQ(s.ScanReserved1, 0xAB);
    EXPECT_EQ(s.ScanReserved2, 0xCD);
}

TEST_F(ScanPageTest, ChoicesAreStoredAtOk) {
    Scan().ScanMode = 1;
    Scan().WaitTime = 255;
    Scan().ScanType = 3;
    Scan().ScanReserved1 = 7;
    Scan().ScanReserved2 = 9;
    FrmScan page;
    EXPECT_EQ(page.Combo1[12]->currentText(), "6375");
    EXPECT_EQ(page.Combo1[11]->currentIndex(), 3);
    ChooseText(page.Combo1[7], "2.3");
    ChooseText(page.Combo1[8], "5.0");
    ChooseText(page.Combo1[9], "0.1");
    ChooseText(page.Combo1[10], "4.9");
    page.Check1->click();
    // Takes a copy, so the check compares the record as it was before OK.
    const ScanRec loaded = Scan();
    EXPECT_EQ(loaded.ScanBackA, 5);  // nothing before OK
    page.CommandOK->click();
    // 2.3 is (2.3 - 0.5) / 0.1 = position 18 and 5.0 is position 45. The resume lists start at
    // 0.1, so there 4.9 is position 48.
    EXPECT_EQ(Scan().ScanBackA, 18);
    EXPECT_EQ(Scan().ScanBackB, 45);
    EXPECT_EQ(Scan().RxResume, 0);
    EXPECT_EQ(Scan().TxResume, 48);
    EXPECT_EQ(Scan().EntryTone, 1);
    EXPECT_EQ(Scan().WaitTime, 255);
    EXPECT_EQ(Scan().ScanType, 3);
    EXPECT_EQ(Scan().ScanReserved1, 7);
    EXPECT_EQ(Scan().ScanReserved2, 9);
}

TEST_F(ScanPageTest, EqualRevertTextsStillStoreTheChosenPosition) {
    UseLanguageTexts({{2434, LangText(2432)}});  // "last called" reads like "selected"
    Scan().ScanMode = 1;
    Scan().PriorityMode = 0;
    Scan().RevertChoice = 4;
    FrmScan page;
    // Mode 0 offers master positions 0, 1, 4 and 5, so choice 4 stands at list position 2. Looking
    // the entry up by its text would find position 0 first and store the wrong choice.
    EXPECT_EQ(page.Combo1[6]->currentIndex(), 2);
    EXPECT_EQ(Scan().RevertChoice, 4);
    page.CommandOK->click();
    EXPECT_EQ(Scan().RevertChoice, 4);
}

TEST_F(ScanPageTest, CancelWritesNothingAfterLoading) {
    Scan().ScanMode = 1;
    FrmScan page;
    // The snapshot is taken after the page is built, because loading itself may write repairs to
    // CurData.
    const QByteArray loaded = ToBytes(CurData);
    Choose(page.Combo1[1], 3);
    // Mode 3 has to be chosen first: only then does the revert list have a position 7.
    Choose(page.Combo1[6], 7);
    Choose(page.Combo1[7], 20);
    page.Check1->click();
    page.CommandCancel->click();
    EXPECT_EQ(page.result(), QDialog::Rejected);
    EXPECT_EQ(ToBytes(CurData), loaded);
}

}  // namespace
}  // namespace meridant::test
