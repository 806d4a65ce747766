// The emergency alarm page: its lists, the identity-code list built from the DTMF and 5-tone
// codes, which controls the alarm type, channel selection and automatic detection enable, the
// repairs OK makes, and that loading (also for the printed report) and Cancel write nothing.
#include "settings/alarm_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "platform/controls.h"
#include "settings_page_fixture.h"

namespace meridant::test {
namespace {

using AlarmPageTest = SettingsPageTest;

// Returns a reference into CurData, so a test uses it both to prepare the record before a page is
// built and to read what OK has stored.
AlarmRec& Alarm() { return CurData.SettingsData.Alarm; }

// Takes code numbers counted from 1, as the page shows them, so 5 marks Codes[4] and appears as
// "M5". All lengths are cleared first; a code counts as defined once its length is not zero.
void DefineDtmfCodes(std::initializer_list<int> numbers) {
    for (DtmfCodeRec& code : CurData.SettingsData.Dtmf.Codes) code.Len = 0;
    for (const int n : numbers) CurData.SettingsData.Dtmf.Codes[n - 1].Len = 3;
}

// Takes positions as they are, without the shift by one that DefineDtmfCodes makes: position 3
// marks Entries[3] and is listed as "3". An entry is in use when Empty is 0.
void UseFiveToneEntries(std::initializer_list<int> positions) {
    for (FiveToneEntry& entry : CurData.SettingsData.FiveTone.Entries) entry.Empty = 1;
    for (const int p : positions) CurData.SettingsData.FiveTone.Entries[p].Empty = 0;
}

TEST_F(AlarmPageTest, CaptionsAndListsAsTheReportReadsThem) {
    FrmAlert page;
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(page.windowTitle(), LangText(2600));
    // Labels 0 to 9 take ten consecutive texts, 2602 to 2611. Label 10 breaks the run with 2616,
    // because 2612 to 2615 belong to the frame, the check box and the two labels inside it.
    for (int i = 0; i <= 9; ++i) EXPECT_EQ(page.Label1[i]->text(), LangText(2602 + i)) << i;
    EXPECT_EQ(page.Label1[10]->text(), LangText(2616));
    EXPECT_EQ(page.Frame1->title(), LangText(2612));
    EXPECT_EQ(page.Check1->text(), LangText(2613));
    EXPECT_EQ(page.Label2[0]->text(), LangText(2614));
    EXPECT_EQ(page.Label2[1]->text(), LangText(2615));
    EXPECT_TRUE(page.Combo1[7]->isHidden());
    EXPECT_TRUE(page.Label1[7]->isHidden());
    EXPECT_EQ(page.Combo1[7]->count(), 0);

    EXPECT_EQ(Items(page.Combo1[0]),
              QStringList({LangText(2630), LangText(2631), LangText(2632), LangText(2633)}));
    EXPECT_EQ(Items(page.Combo1[1]), QStringList({LangText(2436), "DTMF", "5Tone"}));
    for (const int i : {3, 4, 5}) EXPECT_EQ(Items(page.Combo1[i]), Numbers(1, 255)) << i;
    EXPECT_EQ(Items(page.Combo1[6]), QStringList({LangText(2634), LangText(2635)}));
    // One extra entry stands before the numbers, so here the list index equals the number shown:
    // index 12 is "12".
    EXPECT_EQ(Items(page.Combo1[9]), QStringList{LangText(2636)} + Numbers(1, 255));
    EXPECT_EQ(Items(page.Combo1[10]),
              QStringList({LangText(2436), "10", "20", "30", "60", "90", "120", "150", "180"}));
    // The ends of these two ranges decide what OK repairs: 255 is already outside the first list,
    // and anything below 5 is outside the second.
    EXPECT_EQ(Items(page.Combo2[0]), Numbers(1, 254));
    EXPECT_EQ(Items(page.Combo2[1]), Numbers(5, 255));
    EXPECT_EQ(page.Check1->parentWidget(), page.Frame1);
    EXPECT_EQ(page.Combo2[1]->parentWidget(), page.Frame1);

    for (int i = 0; i <= 9; ++i) {
        // List 7 is hidden and empty, so the position of its label does not matter.
        if (i == 7) continue;
        EXPECT_EQ(LabelEnd(page.Label1[i]), page.Combo1[i]->x() - TwipsToPx(100)) << i;
    }
    // Label 10 is measured against list 1, not against the list with its own index.
    EXPECT_EQ(LabelEnd(page.Label1[10]), page.Combo1[1]->x() - TwipsToPx(100));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(LabelEnd(page.Label2[i]), page.Combo2[i]->x() - TwipsToPx(100)) << i;
}

TEST_F(AlarmPageTest, DefaultsWithChannelOne) {
    UseChannels({1});
    // A full copy taken before the page exists, so that the comparison further down catches any
    // write made while loading.
    const RadioData before = CurData;
    FrmAlert page;
    EXPECT_EQ(page.Combo1[0]->currentText(), LangText(2630));
    EXPECT_TRUE(page.Combo1[3]->isEnabled());
    EXPECT_EQ(page.Combo1[3]->currentText(), "1");
    // Alarm type 0 leaves only list 3 of the lists 1 to 5 open; the identity lists and the other
    // two times are disabled.
    for (const int i : {1, 2, 4, 5}) EXPECT_FALSE(page.Combo1[i]->isEnabled()) << i;
    EXPECT_EQ(page.Combo1[1]->currentText(), LangText(2436));
    EXPECT_EQ(page.Combo1[2]->count(), 0);
    EXPECT_EQ(page.Combo1[6]->currentText(), LangText(2634));
    EXPECT_TRUE(page.Combo1[8]->isEnabled());
    // Channel numbers given to UseChannels count from 1 while the page lists them from 0, so
    // channel 1 appears as "0".
    EXPECT_EQ(Items(page.Combo1[8]), QStringList({"0"}));
    EXPECT_EQ(page.Combo1[8]->currentText(), "0");
    EXPECT_EQ(page.Combo1[9]->currentText(), LangText(2636));
    EXPECT_EQ(page.Combo1[10]->currentText(), "60");
    EXPECT_FALSE(page.Check1->isChecked());
    EXPECT_FALSE(page.Combo2[0]->isEnabled());
    EXPECT_FALSE(page.Combo2[1]->isEnabled());
    EXPECT_EQ(page.Combo2[0]->currentText(), "1");
    EXPECT_EQ(page.Combo2[1]->currentText(), "5");
    EXPECT_EQ(CurData, before);  // loading writes nothing

    page.CommandOK->click();
    EXPECT_EQ(page.result(), QDialog::Accepted);
    AlarmRec expected = before.SettingsData.Alarm;
    // The lists for these three times start at 1, so pressing OK on an untouched page stores 1 in
    // each of them. The rest of the record must stay as it was.
    expected.AlarmTime = 1;
    expected.TxTime = 1;
    expected.RxTime = 1;
    EXPECT_EQ(Alarm(), expected);
    EXPECT_EQ(CurData.RxAlarmTime, 60);
    EXPECT_TRUE(mainWindow->CallTexts().isEmpty());
}

TEST_F(AlarmPageTest, DtmfIdentityListsTheDefinedCodes) {
    DefineDtmfCodes({2, 5});
    Alarm().IdSignalType = 1;
    // For DTMF the stored code is the index from 0, so 4 selects "M5", and choosing "M2" below
    // stores 1.
    Alarm().IdCode = 4;
    FrmAlert page;
    EXPECT_EQ(Items(page.Combo1[2]), QStringList({"M2", "M5"}));
    EXPECT_EQ(page.Combo1[2]->currentText(), "M5");
    ChooseText(page.Combo1[2], "M2");
    page.CommandOK->click();
    EXPECT_EQ(Alarm().IdSignalType, 1);
    EXPECT_EQ(Alarm().IdCode, 1);
}

TEST_F(AlarmPageTest, IdentityCodeWithoutItsCodeShowsTheFirstListed) {
    struct Case {
        int type;
        int idCode;
        const char* shown;  // empty: no selection
        int stored;
    };
    // With type 1, code 0 means M1, which is not defined, and 200 is beyond any code, so both fall
    // back to "M2", stored as 1. With type 2 the position is stored directly: 9 is not in use and
    // becomes 3, while 8 is listed and stays.
    for (const Case& c :
         {Case{1, 0, "M2", 1}, Case{1, 200, "M2", 1}, Case{2, 9, "3", 3}, Case{2, 8, "8", 8}}) {
        DefineDtmfCodes({2, 5});
        UseFiveToneEntries({3, 8, 99});
        Alarm().IdSignalType = static_cast<uint8_t>(c.type);
        Alarm().IdCode = static_cast<uint8_t>(c.idCode);
        FrmAlert page;
        EXPECT_EQ(page.Combo1[2]->currentText(), c.shown) << c.type << " " << c.idCode;
        page.CommandOK->click();
        EXPECT_EQ(Alarm().IdCode, c.stored) << c.type << " " << c.idCode;
    }
}

TEST_F(AlarmPageTest, EmptyIdentityListsStoreZero) {
    DefineDtmfCodes({});
    UseFiveToneEntries({});
    // The two types show an empty list differently: DTMF has no entry and no selection, 5-tone has
    // the single entry "0". Both must end as a stored 0.
    for (const int type : {1, 2}) {
        Alarm().IdSignalType = static_cast<uint8_t>(type);
        // Set again in each round because OK in the round before has already replaced it with 0;
        // otherwise the second type would prove nothing.
        Alarm().IdCode = 6;
        FrmAlert page;
        if (type == 1) {
            EXPECT_EQ(page.Combo1[2]->count(), 0);
            EXPECT_EQ(page.Combo1[2]->currentIndex(), -1);
        } else {
            EXPECT_EQ(Items(page.Combo1[2]), QStringList({"0"}));
        }
        page.CommandOK->click();
        EXPECT_EQ(Alarm().IdCode, 0) << type;
    }
}

TEST_F(AlarmPageTest, ChangingTheIdentityTypeReselectsFromTheStoredCode) {
    DefineDtmfCodes({2, 5});
    Alarm().AlarmType = 1;
    Alarm().IdSignalType = 1;
    Alarm().IdCode = 4;
    {
        UseFiveToneEntries({1, 4});
        FrmAlert page;
        ChooseText(page.Combo1[2], "M2");
        // The stored 4 is now read as a 5-tone position and selects "4". The same 4 read as DTMF
        // is "M5", which is why going back to type 1 below does not bring back "M2".
        Choose(page.Combo1[1], 2);
        EXPECT_EQ(Items(page.Combo1[2]), QStringList({"1", "4"}));
        EXPECT_EQ(page.Combo1[2]->currentText(), "4");
        Choose(page.Combo1[1], 1);
        EXPECT_EQ(page.Combo1[2]->currentText(), "M5");  // the stored code, not the choice
        // Type 0 has no codes, so the list is emptied and OK stores 0 in place of the old code.
        Choose(page.Combo1[1], 0);
        EXPECT_EQ(page.Combo1[2]->count(), 0);
        page.CommandOK->click();
        EXPECT_EQ(Alarm().IdSignalType, 0);
        EXPECT_EQ(Alarm().IdCode, 0);
    }
    // OK on the first page stored 0 in both fields, so the starting point has to be set up again.
    Alarm().IdSignalType = 1;
    Alarm().IdCode = 4;
    // Position 4 is no longer in use, so the change of type finds no match for the stored code and
    // takes the first entry, "2".
    UseFiveToneEntries({2, 6});
    FrmAlert page;
    Choose(page.Combo1[1], 2);
    EXPECT_EQ(page.Combo1[2]->currentText(), "2");
    page.CommandOK->click();
    EXPECT_EQ(Alarm().IdSignalType, 2);
    EXPECT_EQ(Alarm().IdCode, 2);
}

TEST_F(AlarmPageTest, AlarmTypeChannelSelectionAndDetectionEnableTheirControls) {
    Alarm().AlarmType = 2;
    Alarm().ChannelSelect = 1;
    Alarm().AutoDetect = 1;
    FrmAlert page;
    // Alarm type 2 is the reverse of type 0: list 3 is closed and lists 1, 2, 4 and 5 are open.
    EXPECT_FALSE(page.Combo1[3]->isEnabled());
    for (const int i : {1, 2, 4, 5}) EXPECT_TRUE(page.Combo1[i]->isEnabled()) << i;
    EXPECT_FALSE(page.Combo1[7]->isEnabled());
    EXPECT_FALSE(page.Combo1[8]->isEnabled());
    EXPECT_TRUE(page.Combo2[0]->isEnabled());
    EXPECT_TRUE(page.Combo2[1]->isEnabled());

    // From here on the controls must follow each change at once, without OK.
    Choose(page.Combo1[0], 0);
    EXPECT_TRUE(page.Combo1[3]->isEnabled());
    for (const int i : {1, 2, 4, 5}) EXPECT_FALSE(page.Combo1[i]->isEnabled()) << i;
    Choose(page.Combo1[6], 0);
    EXPECT_TRUE(page.Combo1[7]->isEnabled());
    EXPECT_TRUE(page.Combo1[8]->isEnabled());
    // Detection was loaded as on, so this click turns it off and closes both lists that depend on
    // it.
    page.Check1->click();
    EXPECT_FALSE(page.Combo2[0]->isEnabled());
    EXPECT_FALSE(page.Combo2[1]->isEnabled());
}

TEST_F(AlarmPageTest, DisabledEmergencyChannelIsStillStored) {
    UseChannels({4, 9, 2});
    Alarm().ChannelSelect = 1;
    Alarm().EmergencyChannel = 8;
    FrmAlert page;
    // The channels 4, 9 and 2 are listed in ascending order and one lower. The list is filled and
    // the stored 8 selected although channel selection 1 disables it, so OK can store the value
    // unchanged.
    EXPECT_EQ(Items(page.Combo1[8]), QStringList({"1", "3", "8"}));
    EXPECT_FALSE(page.Combo1[8]->isEnabled());
    EXPECT_EQ(page.Combo1[8]->currentText(), "8");
    page.CommandOK->click();
    EXPECT_EQ(Alarm().ChannelSelect, 1);
    EXPECT_EQ(Alarm().EmergencyChannel, 8);
}

TEST_F(AlarmPageTest, EmergencyChannelListHoldsMemoryChannelsOnce) {
    // Channel 12 is given twice but listed once, and 201 and 206 are left out, which leaves 3 and
    // 12, shown as "2" and "11". The stored 50 matches neither, so the first entry is selected.
    UseChannels({12, 201, 3, 12, 206});
    Alarm().EmergencyChannel = 50;
    FrmAlert page;
    EXPECT_EQ(Items(page.Combo1[8]), QStringList({"2", "11"}));
    EXPECT_EQ(page.Combo1[8]->currentText(), "2");
    ChooseText(page.Combo1[8], "11");
    page.CommandOK->click();
    EXPECT_EQ(Alarm().EmergencyChannel, 11);
}

TEST_F(AlarmPageTest, WithoutMemoryChannelsTheEmergencyChannelBecomesOne) {
    // Neither channel belongs in the list, so it stays empty without a selection. OK then stores
    // 1, unlike the identity code, which becomes 0 when its list is empty.
    UseChannels({201, 202});
    Alarm().EmergencyChannel = 0;
    FrmAlert page;
    EXPECT_EQ(page.Combo1[8]->currentIndex(), -1);
    page.CommandOK->click();
    EXPECT_EQ(Alarm().EmergencyChannel, 1);
}

TEST_F(AlarmPageTest, OkRepairsValuesOutsideTheLists) {
    struct Case {
        const char* what;
        // A pointer to member lets one loop set and check a different field of the record in each
        // case.
        uint8_t AlarmRec::*field;
        uint8_t stored;
        uint8_t repaired;
    };
    // A value outside its list becomes the first entry, not the nearest one: pre-alert 255 turns
    // into 1 and not 254. The rows marked as kept hold the last valid value, so a limit set one
    // too low would fail here.
    const Case cases[] = {
        {"alarm type", &AlarmRec::AlarmType, 4, 0},
        {"identity type", &AlarmRec::IdSignalType, 3, 0},
        {"channel selection", &AlarmRec::ChannelSelect, 2, 0},
        {"alarm time", &AlarmRec::AlarmTime, 0, 1},
        {"transmit time", &AlarmRec::TxTime, 0, 1},
        {"receive time", &AlarmRec::RxTime, 0, 1},
        {"receive time kept", &AlarmRec::RxTime, 255, 255},
        {"cycle kept", &AlarmRec::Cycle, 255, 255},
        {"auto detect", &AlarmRec::AutoDetect, 2, 0},
        {"pre-alert 0", &AlarmRec::PreAlertTime, 0, 1},
        {"pre-alert 255", &AlarmRec::PreAlertTime, 255, 1},
        {"pre-alert kept", &AlarmRec::PreAlertTime, 254, 254},
        {"lone worker", &AlarmRec::LoneWorkerTime, 4, 5},
        {"lone worker kept", &AlarmRec::LoneWorkerTime, 255, 255},
    };
    for (const Case& c : cases) {
        // Each case starts from NewData, so that a value set or repaired in one case does not
        // reach the next.
        NewData();
        Alarm().*c.field = c.stored;
        FrmAlert page;
        page.CommandOK->click();
        EXPECT_EQ(Alarm().*c.field, c.repaired) << c.what;
    }
}

TEST_F(AlarmPageTest, ReceiveAlarmTimeIsOneOfItsSteps) {
    // An empty text stands for the off entry, LangText(2436). 45 lies between the steps 30 and 60
    // and is not rounded to either; it shows as off and OK stores 0.
    for (const auto& [stored, shown, storedAtOk] :
         {std::tuple{60, "60", 60}, std::tuple{180, "180", 180}, std::tuple{0, "", 0},
          std::tuple{45, "", 0}, std::tuple{255, "", 0}}) {
        CurData.RxAlarmTime = static_cast<uint8_t>(stored);
        FrmAlert page;
        EXPECT_EQ(page.Combo1[10]->currentText(),
                  *shown ? QString::fromLatin1(shown) : LangText(2436))
            << stored;
        page.CommandOK->click();
        EXPECT_EQ(CurData.RxAlarmTime, storedAtOk) << stored;
    }
    FrmAlert page;
    // The number itself is stored, 150, and not its list index, which is 7.
    ChooseText(page.Combo1[10], "150");
    page.CommandOK->click();
    EXPECT_EQ(CurData.RxAlarmTime, 150);
}

TEST_F(AlarmPageTest, ChoicesAreStoredAtOk) {
    UseChannels({1, 2, 3});
    FrmAlert page;
    Choose(page.Combo1[0], 3);
    ChooseText(page.Combo1[3], "20");
    ChooseText(page.Combo1[4], "255");
    ChooseText(page.Combo1[5], "7");
    ChooseText(page.Combo1[8], "2");
    // Index 0 is the entry before the numbers. Moving on to index 12 must leave 12 in the record,
    // so the index is the stored value.
    Choose(page.Combo1[9], 0);
    Choose(page.Combo1[9], 12);
    // Detection is off by default, so this click also enables the two lists set next.
    page.Check1->click();
    ChooseText(page.Combo2[0], "254");
    ChooseText(page.Combo2[1], "30");
    const AlarmRec loaded = Alarm();
    EXPECT_EQ(loaded.AlarmType, 0);  // nothing before OK
    page.CommandOK->click();
    // The values follow the order of the record's fields. The extra parentheses are needed because
    // the macro would otherwise split its argument at the commas inside the braces.
    EXPECT_EQ(Alarm(), (AlarmRec{3, 0, 0, 20, 255, 7, 0, 2, 12, 1, 254, 30}));
}

TEST_F(AlarmPageTest, CancelAndHiddenLoadingLeaveTheConfiguration) {
    DefineDtmfCodes({1});
    Alarm().IdSignalType = 1;
    Alarm().AutoDetect = 3;  // shown as off, repaired only by OK
    Alarm().EmergencyChannel = 150;
    // 33 is not one of the listed steps, so OK would turn it into 0. With such values in place, an
    // unwanted write while loading shows up in the byte comparison.
    CurData.RxAlarmTime = 33;
    const QByteArray before = ToBytes(CurData);
    {
        // The page is never shown and no button is pressed; it is only built, read and destroyed
        // at the end of the block.
        FrmAlert hidden;  // as the report loads it: read, then unloaded
        EXPECT_EQ(hidden.Combo1[2]->currentText(), "M1");
        EXPECT_FALSE(hidden.Check1->isChecked());
    }
    EXPECT_EQ(ToBytes(CurData), before);
    FrmAlert page;
    Choose(page.Combo1[0], 2);
    Choose(page.Combo1[1], 2);
    ChooseText(page.Combo1[10], "90");
    page.Check1->click();
    page.CommandCancel->click();
    EXPECT_EQ(page.result(), QDialog::Rejected);
    EXPECT_EQ(ToBytes(CurData), before);
}

}  // namespace
}  // namespace meridant::test
