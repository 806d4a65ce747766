// The MSK page: what loading shows, the ID and hop-frequency rules, switching entries, the
// enabling rules, what OK stores and that Cancel stores nothing.
#include "signalling/msk_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "platform/controls.h"
#include "signalling_fixture.h"

namespace meridant::test {
namespace {

// Reaches the entries in CurData, which the page changes at OK. The edits in progress are in
// MskWork.
MskEntry& Entry(int i) { return CurData.Msk.Entries[static_cast<size_t>(i)]; }

using MskPageTest = SignallingTest;

TEST_F(MskPageTest, LoadingShowsCaptionsListsAndTheDefaults) {
    FrmMSK page;
    EXPECT_EQ(page.windowTitle(), LangText(7500));
    EXPECT_EQ(page.SSTab1->tabText(0), LangText(7502));
    EXPECT_EQ(page.SSTab1->tabText(1), LangText(7503));
    EXPECT_EQ(page.Label1[0]->text(), LangText(7510));
    EXPECT_EQ(page.Label4[3]->text(), LangText(7516));
    EXPECT_EQ(page.Label3[2]->text(), LangText(7527));
    EXPECT_EQ(page.Label2[3]->text(), LangText(7526));
    EXPECT_EQ(page.Check2->text(), LangText(7511));
    EXPECT_EQ(page.Check1->text(), LangText(7525));
    EXPECT_EQ(page.Frame1->title(), LangText(7510) + " 0");
    EXPECT_EQ(page.CommandOK->text(), LangText(101));

    EXPECT_EQ(page.Combo1[0]->count(), 32);
    EXPECT_EQ(page.Combo1[0]->itemText(31), "31");
    EXPECT_EQ(page.Combo1[1]->itemText(3), LangText(7543));
    // Item i stands for i + 1 hundredths, so the stored value is the index plus one and the
    // default "0.40" is item 39.
    EXPECT_EQ(page.Combo2[0]->count(), 250);
    EXPECT_EQ(page.Combo2[0]->itemText(0), "0.01");
    EXPECT_EQ(page.Combo2[0]->itemText(249), "2.50");
    EXPECT_EQ(page.Combo2[1]->itemText(0), LangText(7547));
    EXPECT_EQ(page.Combo2[2]->itemText(2), LangText(7549));
    // The list starts at 1.0 in tenths, so the stored value is the index plus 10. With 241 items
    // it ends at 250.
    EXPECT_EQ(page.Combo2[3]->count(), 241);
    EXPECT_EQ(page.Combo2[3]->itemText(0), "1.0");

    EXPECT_EQ(page.Combo2[0]->currentText(), "0.40");
    EXPECT_EQ(page.Combo2[3]->currentText(), "2.0");
    EXPECT_EQ(page.Text2[0]->text(), "0000");
    EXPECT_EQ(page.Text2[2]->text(), "145");
    EXPECT_FALSE(page.Check2->isChecked());
    EXPECT_FALSE(page.Combo1[1]->isEnabled());
    // Entry 0 is not valid by default, so its boxes are disabled, though they still show their
    // text.
    for (const TextBox* box : page.Text1) EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(page.Text1[0]->text(), "0000");
    EXPECT_EQ(page.Text1[2]->text(), "");
}

// 0 and 251 lie just outside the lists for TxDelay (1 to 250) and AutoReset (10 to 250). Both fall
// back to the first item, not to the nearest one.
TEST_F(MskPageTest, StoredValuesOutsideTheListsShowTheFirstEntryAndOkStoresIt) {
    CurData.Msk.Params.TxDelay = 0;
    CurData.Msk.Params.PttId = 7;
    CurData.Msk.Params.DecodeResponse = -1;
    CurData.Msk.Params.AutoReset = 251;
    CurData.Msk.Params.SideTone = 3;
    // These words have no control on the page, so OK must carry them over unchanged.
    CurData.Msk.Params.MskReserved = {1, 2, 3, 4, 5};
    Entry(0).CallType = 9;
    Entry(0).MessageLen = 77;
    FrmMSK page;
    EXPECT_EQ(page.Combo2[0]->currentText(), "0.01");
    EXPECT_EQ(page.Combo2[1]->currentIndex(), 0);
    EXPECT_EQ(page.Combo2[2]->currentIndex(), 0);
    EXPECT_EQ(page.Combo2[3]->currentText(), "1.0");
    // Here the stored 3 counts as on and OK writes it back as 1, whereas the DTMF page clears a
    // side tone of 2.
    EXPECT_TRUE(page.Check1->isChecked());
    EXPECT_EQ(page.Combo1[1]->currentIndex(), 0);
    page.CommandOK->click();
    const MskSettings& p = CurData.Msk.Params;
    EXPECT_EQ(p.TxDelay, 1);
    EXPECT_EQ(p.PttId, 0);
    EXPECT_EQ(p.DecodeResponse, 0);
    EXPECT_EQ(p.AutoReset, 10);
    EXPECT_EQ(p.SideTone, 1);
    EXPECT_EQ(p.MskReserved, (std::array<int16_t, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Entry(0).CallType, 0);
    EXPECT_EQ(Entry(0).MessageLen, 77);  // the spare word is not touched
}

// Short hex text is filled with zeros on the left and keeps its case, so "ab" gives "00ab". One
// character that is not a hex digit, a blank included, makes the whole ID "0000". Longer text is
// not cut here.
TEST(MskRules, NormalizeMskId) {
    struct Case {
        QString text;
        QString expected;
    };
    for (const Case& c :
         {Case{"", "0000"}, Case{"12", "0012"}, Case{"1A", "001A"}, Case{"ab", "00ab"},
          Case{"12345", "12345"}, Case{"12G", "0000"}, Case{"1 2", "0000"}, Case{"FFFF", "FFFF"}}) {
        EXPECT_EQ(NormalizeMskId(c.text), c.expected) << c.text.toStdString();
    }
}

// Between the bands the border is 300, not the middle of the gap: 299 goes down to 174 though 400
// is nearer, and 300 goes up to 400. Text without a number gives 145, and a number too large for
// an int still ends at 480.
TEST_F(MskPageTest, ClampHopFreqKeepsTheFrequencyInTheBands) {
    struct Case {
        int band;
        QString text;
        int expected;
    };
    // Variant 0: UHF 400-480, VHF 136-174; variant 3: UHF 430-440, VHF 144-146.
    for (const Case& c :
         {Case{0, "100", 136}, Case{0, "0", 136}, Case{0, "500", 480}, Case{0, "999", 480},
          Case{0, "250", 174}, Case{0, "299", 174}, Case{0, "300", 400}, Case{0, "145", 145},
          Case{0, "440", 440}, Case{0, "abc", 145}, Case{0, "", 145}, Case{0, "150  ", 150},
          Case{0, "174.5", 174}, Case{0, "399.5", 400}, Case{0, "99999999999999999999", 480},
          Case{3, "147", 146}, Case{3, "300", 430}, Case{3, "441", 440}}) {
        // The limits come from the selected band variant, so it has to be set before the call.
        SelectBand(c.band);
        EXPECT_EQ(ClampHopFreq(c.text), c.expected) << c.band << " " << c.text.toStdString();
    }
}

TEST_F(MskPageTest, IdAndHopBoxesFollowTheirKeyRulesAndAreNormalisedOnLeaving) {
    // Makes the shown entry valid, since its boxes are disabled otherwise.
    Entry(0).Valid = 1;
    FrmMSK page;
    TypeInto(page.Text1[0], "12");
    EXPECT_EQ(page.Text1[0]->text(), "0012");
    TypeInto(page.Text1[0], "");
    EXPECT_EQ(page.Text1[0]->text(), "0000");
    TypeInto(page.Text1[1], "ab1a9");  // "b" refused, "a" raised, four at most
    EXPECT_EQ(page.Text1[1]->text(), "A1A9");
    TypeInto(page.Text2[0], "12345");  // six characters are allowed here
    EXPECT_EQ(page.Text2[0]->text(), "12345");
    // The "x" is refused as it is typed, leaving 999, and leaving the box brings that down to 480.
    TypeInto(page.Text2[2], "9x99");
    EXPECT_EQ(page.Text2[2]->text(), "480");
    TypeInto(page.Text2[2], "2");
    EXPECT_EQ(page.Text2[2]->text(), "136");
    // 22 characters are typed and the box takes the first 18, the size of the field.
    TypeInto(page.Text1[2], "Hello, World! 12345678");
    EXPECT_EQ(page.Text1[2]->text(), "Hello, World! 1234");
    page.CommandOK->click();
    // The box still holds "12345", but the stored ID has four characters, so the last digit is
    // dropped.
    EXPECT_EQ(CurData.Msk.Params.OwnId.Text(), "1234");
    EXPECT_EQ(CurData.Msk.Params.HopFreq, 136);
    EXPECT_EQ(Entry(0).GroupId.Text(), "A1A9");
    EXPECT_EQ(Entry(0).MessageCode.Text(), "Hello, World! 1234");  // 18 characters: no NUL
}

// Choosing another entry first saves the controls into MskWork under the old number and then loads
// the new entry. In the other order the edits would be lost.
TEST_F(MskPageTest, SwitchingEntriesStoresTheShownEntryFirst) {
    Entry(7).Valid = 1;
    Entry(7).CallType = 1;
    Entry(7).MessageCode = QStringLiteral("SEVEN") + QChar(0);
    // The NUL ends the text, so the box shows "S7" without the padding behind it.
    Entry(7).Name = QStringLiteral("S7") + QChar(0);
    FrmMSK page;
    ChooseItem(page.Combo1[0], 3);
    EXPECT_EQ(page.CurMskEntry, 3);
    EXPECT_EQ(page.Frame1->title(), LangText(7510) + " 3");
    page.Check2->click();
    ChooseItem(page.Combo1[1], 2);
    TypeInto(page.Text1[2], "MSG");
    TypeInto(page.Text1[3], "AB");
    ChooseItem(page.Combo1[0], 7);
    const MskEntry& stored = MskWork.Entries[3];
    EXPECT_EQ(stored.Valid, 1);
    EXPECT_EQ(stored.CallType, 2);
    // A text shorter than its field gets one NUL and then blanks: 3 + 1 + 14 = 18 bytes here, and
    // 2 + 1 + 5 = 8 for the name.
    EXPECT_EQ(stored.MessageCode.Bytes(),
              QByteArray("MSG") + QByteArray(1, '\0') + QByteArray(14, ' '));
    EXPECT_EQ(stored.Name.Bytes(), QByteArray("AB") + QByteArray(1, '\0') + QByteArray(5, ' '));
    EXPECT_EQ(page.Text1[2]->text(), "SEVEN");
    EXPECT_EQ(page.Text1[3]->text(), "S7");
    EXPECT_EQ(page.Combo1[1]->currentIndex(), 1);

    ChooseItem(page.Combo1[0], 3);
    EXPECT_TRUE(page.Check2->isChecked());
    EXPECT_EQ(page.Combo1[1]->currentIndex(), 2);
    EXPECT_EQ(page.Text1[2]->text(), "MSG");
    EXPECT_EQ(page.Text1[3]->text(), "AB");
    // The settings are stored only at OK; CurData only at OK.
    EXPECT_EQ(Entry(3).Valid, 0);
}

// Type 0 enables both ID boxes, type 1 just the second and type 2 neither. Type 3 depends on the
// way it is reached: by choosing it or by showing an entry that has it.
TEST_F(MskPageTest, EnablingFollowsTheValidFlagAndTheCallType) {
    Entry(1).Valid = 1;
    Entry(1).CallType = 2;
    Entry(2).Valid = 1;
    Entry(2).CallType = 3;
    FrmMSK page;
    auto idsEnabled = [&page] {
        return std::make_pair(page.Text1[0]->isEnabled(), page.Text1[1]->isEnabled());
    };
    ChooseItem(page.Combo1[0], 1);  // call type 2: both IDs off
    EXPECT_TRUE(page.Combo1[1]->isEnabled());
    EXPECT_EQ(idsEnabled(), std::make_pair(false, false));
    EXPECT_TRUE(page.Text1[2]->isEnabled());
    ChooseItem(page.Combo1[1], 3);  // choosing type 3 leaves them as they are
    EXPECT_EQ(idsEnabled(), std::make_pair(false, false));
    ChooseItem(page.Combo1[1], 1);
    EXPECT_EQ(idsEnabled(), std::make_pair(false, true));
    ChooseItem(page.Combo1[1], 0);
    EXPECT_EQ(idsEnabled(), std::make_pair(true, true));
    // Switches both IDs off first, so that finding them on after the next step is the work of
    // loading entry 2.
    ChooseItem(page.Combo1[1], 2);
    ChooseItem(page.Combo1[0], 2);  // showing an entry of type 3 after one of type 2
    EXPECT_EQ(idsEnabled(), std::make_pair(true, true));

    // Clearing the valid flag disables the call type and the four boxes; they are still stored.
    TypeInto(page.Text1[3], "KEEP");
    page.Check2->click();
    EXPECT_FALSE(page.Combo1[1]->isEnabled());
    for (const TextBox* box : page.Text1) EXPECT_FALSE(box->isEnabled());
    page.CommandOK->click();
    EXPECT_EQ(Entry(2).Valid, 0);
    EXPECT_EQ(Entry(2).Name.Trimmed(), "KEEP");
}

// A channel whose entry is no longer valid is moved to one that still is: channel 0 goes from 4 to
// 9, while channel 1 already points at 9 and stays.
TEST_F(MskPageTest, OkPointsMskChannelsAtValidEntries) {
    Entry(4).Valid = 1;
    Entry(9).Valid = 1;
    Channels[0].SignalType = 4;
    Channels[0].MskCode = 4;
    Channels[1].SignalType = 4;
    Channels[1].MskCode = 9;
    FrmMSK page;
    ChooseItem(page.Combo1[0], 4);
    page.Check2->click();  // entry 4 made invalid
    page.CommandOK->click();
    EXPECT_EQ(Channels[0].MskCode, 9);
    EXPECT_EQ(Channels[1].MskCode, 9);
    EXPECT_EQ(window->Count("ReShowListByData"), 1);

    FrmMSK again;
    ChooseItem(again.Combo1[0], 9);
    again.Check2->click();
    again.CommandOK->click();
    // With entry 9 cleared as well, no valid entry is left and the code falls back to 0.
    EXPECT_EQ(Channels[0].MskCode, 0);
}

TEST_F(MskPageTest, CancelLeavesCurDataByteForByte) {
    Entry(0).Valid = 1;
    // Taken before the page is built, so loading must not change CurData either.
    const QByteArray before = ToBytes(CurData);
    FrmMSK page;
    TypeInto(page.Text2[0], "AAAA");
    TypeInto(page.Text1[3], "XY");
    // Switching saves entry 0 with the name "XY", but into MskWork, which Cancel does not copy to
    // CurData.
    ChooseItem(page.Combo1[0], 5);
    ChooseItem(page.Combo2[0], 9);
    page.CommandCancel->click();
    EXPECT_EQ(ToBytes(CurData), before);
}

}  // namespace
}  // namespace meridant::test
