// The channel dialog as it opens: captions, option lists and the channel shown in its controls,
// also when the printed report loads it without showing it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "channel_fixture.h"
#include "channels/channel_dialog.h"
#include "model/channel_table.h"

namespace meridant::test {
namespace {

// Adds helpers for storing one channel and choosing it for editing. FrmCHEdit takes the channel,
// language and model from global state while it is constructed, so each test sets these first,
// then builds the dialog and inspects its controls without showing it.
class ChannelDialogDisplayTest : public ChannelEditorTest {
protected:
    // Puts `rec` into the table as channel 5 and makes it the channel being edited.
    void Edit(ChannelRec rec) {
        rec.Number = 5;
        rec.Stored = 1;
        // Replacing an existing channel 5 lets a loop call Edit repeatedly without adding
        // duplicate records to the table.
        if (ChannelRec* existing = Channel(5)) {
            *existing = rec;
        } else {
            Channels[static_cast<size_t>(ChannelCount++)] = rec;
        }
        CurChannelNo = 5;
    }

    static ChannelRec Stored435() {
        ChannelRec rec = NewChannelRecFor(5);
        // Nine digits in steps of 10 Hz: the last five are the decimals of the MHz value, so this
        // one is shown as 435.12500.
        rec.RxFreq = "043512500";
        return rec;
    }
};

TEST_F(ChannelDialogDisplayTest, AChannelWithoutRecordOpensBlankAndLocked) {
    CurChannelNo = 150;
    // Copies taken before the dialog exists let the end of the test prove that opening it creates
    // no record for channel 150.
    const ChannelTable before = Channels;
    const int16_t countBefore = ChannelCount;
    FrmCHEdit dialog;

    EXPECT_EQ(dialog.windowTitle(), LangText(1300));
    EXPECT_EQ(dialog.Text1[0]->text(), "");
    EXPECT_EQ(dialog.Text1[10]->text(), "");
    EXPECT_EQ(dialog.Text1[1]->text(), "0.00000");
    for (int i = 2; i <= 7; ++i) EXPECT_EQ(dialog.Text1[static_cast<size_t>(i)]->text(), "") << i;
    EXPECT_EQ(dialog.Text2->text(), "00000");
    EXPECT_EQ(dialog.Text3->text(), "151.1");
    EXPECT_EQ(dialog.Combo1[0]->currentText(), "2.5K");
    EXPECT_EQ(dialog.Combo1[1]->currentText(), "25KHz");
    EXPECT_EQ(dialog.Combo1[2]->currentText(), LangText(1204));
    for (int i : {4, 5, 10}) EXPECT_EQ(dialog.Combo1[static_cast<size_t>(i)]->currentIndex(), 0);
    EXPECT_EQ(dialog.Combo1[4]->currentText(), LangText(1206));
    EXPECT_EQ(dialog.Combo1[7]->currentText(), LangText(1755));
    EXPECT_EQ(dialog.Combo1[8]->currentText(), LangText(1755));
    EXPECT_EQ(Items(dialog.Combo1[9]), QStringList{LangText(1784)});
    EXPECT_EQ(dialog.Combo1[13]->currentText(), LangText(1755));
    // isVisible would be false for every child of a dialog that was never shown, whatever its own
    // state; isHidden tells which controls were hidden themselves.
    for (QComboBox* list : dialog.Combo3) EXPECT_TRUE(list->isHidden());
    for (QComboBox* list : dialog.Combo4) EXPECT_TRUE(list->isHidden());
    for (QCheckBox* box :
         {dialog.Check1, dialog.Check2[0], dialog.Check2[1], dialog.Check3, dialog.Check4[0],
          dialog.Check4[1], dialog.Check5, dialog.Check6, dialog.Check7}) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    }

    // Locked: only the receive box, the custom tone and the buttons respond.
    EXPECT_TRUE(dialog.Text1[0]->isEnabled());
    EXPECT_TRUE(dialog.Text3->isEnabled());
    EXPECT_TRUE(dialog.CommandOK->isEnabled());
    EXPECT_TRUE(dialog.CommandCancel->isEnabled());
    EXPECT_FALSE(dialog.Text1[10]->isEnabled());
    EXPECT_FALSE(dialog.Text1[2]->isEnabled());
    EXPECT_FALSE(dialog.Combo1[0]->isEnabled());
    EXPECT_FALSE(dialog.Combo1[13]->isEnabled());
    EXPECT_FALSE(dialog.Check1->isEnabled());
    EXPECT_FALSE(dialog.Check4[1]->isEnabled());

    // Loading wrote nothing.
    EXPECT_EQ(ChannelCount, countBefore);
    EXPECT_TRUE(Channels == before);
    EXPECT_TRUE(main_->Calls().empty());
}

// What the printed report reads after loading the dialog hidden.
TEST_F(ChannelDialogDisplayTest, HiddenLoadGivesTheReportItsCaptionsAndLists) {
    for (const int lang : {1, 2}) {
        // Captions and lists are filled in the constructor from the current language, so each
        // language needs a dialog built after the switch.
        SetLanguage(lang);
        CurChannelNo = 1;
        FrmCHEdit dialog;
        ASSERT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.Label1[2]->text(), LangText(1103));
        EXPECT_EQ(dialog.Label2[4]->text(), LangText(1110));
        EXPECT_EQ(dialog.Label2[5]->text(), LangText(1107) + " " + LangText(1112));
        EXPECT_EQ(dialog.Label2[6]->text(), LangText(1742));
        EXPECT_EQ(dialog.Label2[7]->text(), LangText(1743));
        EXPECT_EQ(dialog.Label2[8]->text(), LangText(1744));
        EXPECT_EQ(dialog.Label2[9]->text(), LangText(1745));
        EXPECT_EQ(dialog.Label2[10]->text(), LangText(1107) + " " + LangText(1113));
        EXPECT_EQ(dialog.Label2[13]->text(), LangText(1720));
        EXPECT_EQ(dialog.Check1->text(), LangText(1105));
        EXPECT_EQ(dialog.Check4[0]->text(), LangText(1207));
        EXPECT_EQ(dialog.Check4[1]->text(), LangText(1114));
        EXPECT_EQ(dialog.Check5->text(), LangText(1746));
        EXPECT_EQ(dialog.Check6->text(), LangText(1111));
        EXPECT_EQ(dialog.CommandOK->text(), LangText(101));
        EXPECT_EQ(dialog.CommandCancel->text(), LangText(102));
        // Without this, the caption comparisons above could pass on empty strings alone if the
        // texts had failed to load.
        EXPECT_FALSE(LangText(1103).isEmpty());

        EXPECT_EQ(Items(dialog.Combo1[0]),
                  (QStringList{"2.5K", "5K", "6.25K", "10K", "12.5K", "20K", "25K", "30K", "50K"}));
        EXPECT_EQ(Items(dialog.Combo1[1]), (QStringList{"25KHz", "12.5KHz"}));
        EXPECT_EQ(Items(dialog.Combo1[2]), (QStringList{LangText(1204), LangText(1205)}));
        EXPECT_EQ(Items(dialog.Combo1[6]), (QStringList{LangText(1755), LangText(1756)}));
        const QStringList pttIds{LangText(1755), LangText(1765), LangText(1766), LangText(1767)};
        EXPECT_EQ(Items(dialog.Combo1[7]), pttIds);
        EXPECT_EQ(Items(dialog.Combo1[8]), pttIds);
        EXPECT_EQ(Items(dialog.Combo1[11]),
                  (QStringList{LangText(1784), LangText(1785), LangText(1786), LangText(1787),
                               LangText(1788)}));
        EXPECT_EQ(Items(dialog.Combo1[13]), (QStringList{LangText(1755), "Repeater", "Busy"}));
        EXPECT_EQ(Items(dialog.Combo2), (QStringList{LangText(1210), "-", "+"}));
        // Hidden and shown controls are told apart without the dialog being shown.
        EXPECT_TRUE(dialog.Combo1[6]->isHidden());
        EXPECT_FALSE(dialog.Combo1[7]->isHidden());
        EXPECT_FALSE(dialog.Label2[7]->isHidden());
    }
}

TEST_F(ChannelDialogDisplayTest, ListsHoldTheTonesCodesAndExtraDisplayTexts) {
    CurChannelNo = 1;
    FrmCHEdit dialog;
    // Combo3 holds four lists: side 0 is decode and side 1 encode, with CTCSS at the side's index
    // and DCS two places further on.
    for (int side = 0; side < 2; ++side) {
        const QComboBox* ctcss = dialog.Combo3[static_cast<size_t>(side)];
        // Rows 0 to 50 are the fixed tones and row 51 is the custom tone, whose value sits in
        // Text3.
        ASSERT_EQ(ctcss->count(), 52);
        EXPECT_EQ(ctcss->itemText(0), "62.5");
        EXPECT_EQ(ctcss->itemText(25), "151.4");
        EXPECT_EQ(ctcss->itemText(50), "254.1");
        EXPECT_EQ(ctcss->itemText(51), LangText(4031));
        const QComboBox* dcs = dialog.Combo3[static_cast<size_t>(side + 2)];
        // The row equals the code read as octal: 023 is 2 * 8 + 3 = 19 and 777 is 511, which makes
        // 512 rows.
        ASSERT_EQ(dcs->count(), 512);
        EXPECT_EQ(dcs->itemText(0), "000");
        EXPECT_EQ(dcs->itemText(19), "023");
        EXPECT_EQ(dcs->itemText(511), "777");
    }
    EXPECT_EQ(Items(dialog.Combo4[0]).size(), 16);
    // Labels count from one while rows count from zero, so a stored DTMF code of 2 is shown as M3.
    EXPECT_EQ(dialog.Combo4[0]->itemText(15), "M16");
    QStringList extra;
    // Text 1213 is left out, so rows and stored values part company after 2: value 4 stands at row
    // 3 and value 10 at row 9.
    for (int i : {1210, 1211, 1212, 1214, 1215, 1216, 1217, 1218, 1219, 1220}) extra << LangText(i);
    EXPECT_EQ(Items(dialog.Combo1[12]), extra);
    // The DCS list of each side lies over its CTCSS list, the code lists over one another.
    EXPECT_EQ(dialog.Combo3[2]->pos(), dialog.Combo3[0]->pos());
    EXPECT_EQ(dialog.Combo3[3]->pos(), dialog.Combo3[1]->pos());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(dialog.Combo4[static_cast<size_t>(i)]->pos(), dialog.Combo4[0]->pos());
}

TEST_F(ChannelDialogDisplayTest, LabelsEndAHundredTwipsLeftOfTheirControls) {
    CurChannelNo = 1;
    FrmCHEdit dialog;
    // At 15 twips to a pixel, integer division makes the 100 twips 6 pixels.
    const int gap = 100 / 15;
    const std::pair<QLabel*, QWidget*> pairs[] = {
        {dialog.Label1[0], dialog.Text1[0]},   {dialog.Label1[2], dialog.Text1[2]},
        {dialog.Label1[3], dialog.Text1[10]},  {dialog.Label2[0], dialog.Combo1[0]},
        {dialog.Label2[5], dialog.Combo1[5]},  {dialog.Label2[10], dialog.Combo1[10]},
        {dialog.Label2[13], dialog.Combo1[13]}};
    for (const auto& [label, control] : pairs) {
        // QRect::right() is the last column inside the rectangle, left + width - 1, so 1 is added
        // to get the true edge.
        EXPECT_EQ(label->geometry().right() + 1, control->x() - gap)
            << label->objectName().toStdString();
        EXPECT_EQ(label->y(), control->y()) << label->objectName().toStdString();
        EXPECT_GE(label->x(), 0) << label->objectName().toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width());
    }
}

TEST_F(ChannelDialogDisplayTest, TransmitFrequencyFollowsTheOffsetDirection) {
    // Direction 0 sends on the receive frequency, 1 subtracts the offset and 2 adds it: 435.12500
    // with 5.00000 gives 430.12500 and 440.12500. The numbers are also the rows of Combo2.
    const std::pair<int, QString> cases[] = {{0, "435.12500"}, {1, "430.12500"}, {2, "440.12500"}};
    for (const auto& [direction, tx] : cases) {
        ChannelRec rec = Stored435();
        rec.OffsetDirection = static_cast<int16_t>(direction);
        rec.TxOffset = "000500000";
        Edit(rec);
        FrmCHEdit dialog;
        EXPECT_EQ(dialog.Text1[0]->text(), "435.12500");
        EXPECT_EQ(dialog.Text1[1]->text(), "5.00000");
        EXPECT_EQ(dialog.Combo2->currentIndex(), direction);
        EXPECT_EQ(dialog.Text1[10]->text(), tx) << direction;
        EXPECT_TRUE(dialog.Combo1[0]->isEnabled());  // a channel with a frequency is unlocked
    }
}

TEST_F(ChannelDialogDisplayTest, NameCharactersFillOneBoxEach) {
    struct Case {
        QByteArray stored;
        QStringList boxes;
    };
    // Names are six bytes padded with spaces. Trailing spaces leave their boxes empty, a space
    // between characters is kept, and a zero byte ends the name, so Y and Z after it are not
    // shown. The explicit length is needed because a QByteArray built from a literal alone stops
    // at the zero byte.
    const Case cases[] = {{"AB    ", {"A", "B", "", "", "", ""}},
                          {QByteArray("X\0YZ  ", 6), {"X", "", "", "", "", ""}},
                          {"CH 1  ", {"C", "H", " ", "1", "", ""}},
                          {"ABCDEF", {"A", "B", "C", "D", "E", "F"}}};
    for (const Case& c : cases) {
        ChannelRec rec = Stored435();
        rec.Name.AssignBytes(c.stored);
        Edit(rec);
        FrmCHEdit dialog;
        QStringList shown;
        for (int i = 2; i <= 7; ++i) shown << dialog.Text1[static_cast<size_t>(i)]->text();
        EXPECT_EQ(shown, c.boxes) << c.stored.toStdString();
    }
}

TEST_F(ChannelDialogDisplayTest, StoredValuesSelectTheirItems) {
    // The set function changes a fresh record before the dialog is built and check looks at the
    // result, so a row names only the fields it is about.
    struct Case {
        const char* what;
        std::function<void(ChannelRec&)> set;
        std::function<void(const FrmCHEdit&)> check;
    };
    // CustomCtcss counts tenths of a hertz, so 885 is shown as 88.5. ExtraDisplay is matched to a
    // list that lacks value 3: 2 finds LangText(1212), 3 falls back to the first row, 4 finds
    // LangText(1214), and 10 ends at row 9.
    const Case cases[] = {
        {"custom tone 88.5", [](ChannelRec& r) { r.CustomCtcss = 885; },
         [](const FrmCHEdit& d) { EXPECT_EQ(d.Text3->text(), "88.5"); }},
        {"custom tone 100.0", [](ChannelRec& r) { r.CustomCtcss = 1000; },
         [](const FrmCHEdit& d) { EXPECT_EQ(d.Text3->text(), "100.0"); }},
        {"extra display 2", [](ChannelRec& r) { r.ExtraDisplay = 2; },
         [](const FrmCHEdit& d) { EXPECT_EQ(d.Combo1[12]->currentText(), LangText(1212)); }},
        {"extra display 3", [](ChannelRec& r) { r.ExtraDisplay = 3; },
         [](const FrmCHEdit& d) { EXPECT_EQ(d.Combo1[12]->currentIndex(), 0); }},
        {"extra display 4", [](ChannelRec& r) { r.ExtraDisplay = 4; },
         [](const FrmCHEdit& d) { EXPECT_EQ(d.Combo1[12]->currentText(), LangText(1214)); }},
        {"extra display 10", [](ChannelRec& r) { r.ExtraDisplay = 10; },
         [](const FrmCHEdit& d) { EXPECT_EQ(d.Combo1[12]->currentIndex(), 9); }},
        {"decode custom tone",
         [](ChannelRec& r) {
             // Type 1 is CTCSS, and index 51 is the custom entry, so the list shows only its name
             // while the tone itself, 1234 tenths, appears in Text3.
             r.DeToneType = 1;
             r.DeCtcssIndex = 51;
             r.CustomCtcss = 1234;
         },
         [](const FrmCHEdit& d) {
             EXPECT_FALSE(d.Combo3[0]->isHidden());
             EXPECT_EQ(d.Combo3[0]->currentText(), LangText(4031));
             EXPECT_EQ(d.Text3->text(), "123.4");
         }},
        {"decode DCS 023 inverted",
         [](ChannelRec& r) {
             // Type 2 is DCS. The CTCSS list in the same place must be hidden, or the two would
             // overlap; code 19 is octal 023. Only the decode side's inversion box appears.
             r.DeToneType = 2;
             r.DeDcsCode = 19;
             r.DeDcsInverted = 1;
         },
         [](const FrmCHEdit& d) {
             EXPECT_TRUE(d.Combo3[0]->isHidden());
             EXPECT_FALSE(d.Combo3[2]->isHidden());
             EXPECT_EQ(d.Combo3[2]->currentText(), "023");
             EXPECT_FALSE(d.Check2[0]->isHidden());
             EXPECT_TRUE(d.Check2[0]->isChecked());
             EXPECT_TRUE(d.Check2[1]->isHidden());
         }},
        {"encode CTCSS 88.5",
         [](ChannelRec& r) {
             r.EnToneType = 1;
             r.EnCtcssIndex = 9;
         },
         [](const FrmCHEdit& d) {
             EXPECT_EQ(d.Combo1[10]->currentText(), "CTCSS");
             EXPECT_EQ(d.Combo3[1]->currentText(), "88.5");
         }},
        {"both PTT IDs",
         [](ChannelRec& r) {
             // When both IDs are stored the 5-tone one wins: the DTMF list returns to its first
             // item although 2 is stored.
             r.DtmfPttId = 2;
             r.FiveTonePttId = 1;
         },
         [](const FrmCHEdit& d) {
             EXPECT_EQ(d.Combo1[7]->currentText(), LangText(1755));
             EXPECT_EQ(d.Combo1[8]->currentText(), LangText(1765));
         }},
        {"reverse and talkaround",
         [](ChannelRec& r) {
             // With both stored, only talkaround is ticked; the reverse flag does not reach its
             // box.
             r.Reverse = 1;
             r.Talkaround = 1;
         },
         [](const FrmCHEdit& d) {
             EXPECT_FALSE(d.Check4[0]->isChecked());
             EXPECT_TRUE(d.Check4[1]->isChecked());
         }},
        {"DTMF with PTT ID on",
         [](ChannelRec& r) {
             r.SignalType = 1;
             r.DtmfCode = 2;
             r.PttIdOn = 1;
         },
         [](const FrmCHEdit& d) {
             EXPECT_FALSE(d.Combo4[0]->isHidden());
             EXPECT_EQ(d.Combo4[0]->currentText(), "M3");
             EXPECT_TRUE(d.Check3->isChecked());
         }},
        {"check boxes",
         [](ChannelRec& r) {
             r.TxInhibit = 1;
             r.ScanSkip = 1;
             r.Compander = 1;
             r.PttIdDecode = 1;
             r.PttIdCode = "12   ";
         },
         [](const FrmCHEdit& d) {
             EXPECT_TRUE(d.Check1->isChecked());
             EXPECT_TRUE(d.Check6->isChecked());
             EXPECT_TRUE(d.Check5->isChecked());
             EXPECT_TRUE(d.Check7->isChecked());
             EXPECT_EQ(d.Text2->text(), "12");
         }},
        {"busy lock, power and bandwidth",
         [](ChannelRec& r) {
             // These stored values are row numbers counted from zero: 2 is the third busy lock
             // entry and step 4 the fifth step, 12.5K.
             r.BusyLock = 2;
             r.PowerIndex = 1;
             r.Bandwidth = 1;
             r.StepIndex = 4;
         },
         [](const FrmCHEdit& d) {
             EXPECT_EQ(d.Combo1[13]->currentText(), "Busy");
             EXPECT_EQ(d.Combo1[2]->currentText(), LangText(1205));
             EXPECT_EQ(d.Combo1[1]->currentText(), "12.5KHz");
             EXPECT_EQ(d.Combo1[0]->currentText(), "12.5K");
         }},
        // Stored values that their lists cannot show open on the first item.
        {"values outside their lists",
         [](ChannelRec& r) {
             // Each value lies outside its list, for example step 12 of nine rows, or busy lock 3,
             // one past the last row. Selecting such an index directly would leave a QComboBox at
             // -1 with no text, so the dialog has to fall back to row 0.
             r.StepIndex = 12;
             r.Bandwidth = 7;
             r.DeToneType = 9;
             r.DtmfPttId = -1;
             r.BusyLock = 3;
             r.ExtraDisplay = 40;
             r.SquelchMode = 8;
             r.OffsetDirection = 5;
         },
         [](const FrmCHEdit& d) {
             for (int i : {0, 1, 5, 7, 9, 12, 13})
                 EXPECT_EQ(d.Combo1[static_cast<size_t>(i)]->currentIndex(), 0) << i;
             EXPECT_EQ(d.Combo2->currentIndex(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChannelRec rec = Stored435();
        c.set(rec);
        Edit(rec);
        FrmCHEdit dialog;
        c.check(dialog);
    }
}

TEST_F(ChannelDialogDisplayTest, SignallingListFollowsTheModel) {
    ChannelRec rec = Stored435();
    // Type 3 is 5-tone with either model name, but its row differs: 2 in the list without 2Tone
    // and 3 in the list with it. The dialog therefore cannot use the stored type directly as the
    // row.
    rec.SignalType = 3;
    Edit(rec);
    {
        FrmCHEdit dialog;
        EXPECT_EQ(Items(dialog.Combo1[4]), (QStringList{LangText(1206), "DTMF", "5Tone"}));
        EXPECT_EQ(dialog.Combo1[4]->currentIndex(), 2);
        EXPECT_FALSE(dialog.Combo4[2]->isHidden());
    }
    ModelName = QStringLiteral("VIROVI");
    FrmCHEdit dialog;
    EXPECT_EQ(Items(dialog.Combo1[4]),
              (QStringList{LangText(1206), "DTMF", "2Tone", "5Tone", "MSK"}));
    EXPECT_EQ(dialog.Combo1[4]->currentText(), "5Tone");
}

TEST_F(ChannelDialogDisplayTest, CodeListsShowTheEntriesInUse) {
    ModelName = QStringLiteral("VIROVI");
    // The two tables mark use in opposite senses: Empty set to 1 takes a 2-tone entry out, Valid
    // set to 0 takes an MSK entry out. Clearing them all first leaves just the entries named
    // below.
    for (auto& entry : CurData.SettingsData.TwoTone.Entries) entry.Empty = 1;
    for (auto& entry : CurData.Msk.Entries) entry.Valid = 0;
    CurData.SettingsData.TwoTone.Entries[0].Empty = 0;
    CurData.SettingsData.TwoTone.Entries[4].Empty = 0;
    CurData.Msk.Entries[0].Valid = 1;
    CurData.Msk.Entries[2].Valid = 1;

    struct Case {
        int signalType;
        int code;
        int list;
        QStringList items;
        QString selected;
    };
    // 2-tone items are labelled with the entry index, MSK items with the index plus one, while the
    // stored codes count from zero in both. So MSK code 2 selects item 3. Codes whose entry is not
    // in use, 2-tone 7 and MSK 1, open on the first item.
    const Case cases[] = {{2, 4, 1, {"0", "4"}, "4"},
                          {2, 7, 1, {"0", "4"}, "0"},
                          {4, 2, 3, {"1", "3"}, "3"},
                          {4, 1, 3, {"1", "3"}, "1"},
                          {4, 0, 3, {"1", "3"}, "1"}};
    for (const Case& c : cases) {
        ChannelRec rec = Stored435();
        rec.SignalType = static_cast<int16_t>(c.signalType);
        rec.TwoToneCode = static_cast<int16_t>(c.code);
        rec.MskCode = static_cast<int16_t>(c.code);
        rec.PttIdOn = 1;
        Edit(rec);
        FrmCHEdit dialog;
        const QComboBox* list = dialog.Combo4[static_cast<size_t>(c.list)];
        EXPECT_FALSE(list->isHidden());
        EXPECT_EQ(Items(list), c.items);
        EXPECT_EQ(list->currentText(), c.selected) << c.signalType << " " << c.code;
        EXPECT_FALSE(dialog.Check3->isChecked());  // PTT ID only for DTMF and 5-tone
    }

    // No entry in use: the list is empty and nothing is selected.
    for (auto& entry : CurData.SettingsData.TwoTone.Entries) entry.Empty = 1;
    ChannelRec rec = Stored435();
    rec.SignalType = 2;
    Edit(rec);
    FrmCHEdit dialog;
    EXPECT_EQ(dialog.Combo4[1]->count(), 0);
    // With no rows there is nothing to fall back to, and QComboBox reports -1 for an empty list.
    EXPECT_EQ(dialog.Combo4[1]->currentIndex(), -1);
}

TEST_F(ChannelDialogDisplayTest, AReceiveFieldThatIsNotANumberIsReported) {
    ChannelRec rec = Stored435();
    rec.RxFreq = "04X512500";
    Edit(rec);
    // The message comes up inside the constructor, so it has to be expected before the dialog is
    // built.
    boxes_->Expect("Not IsNumeric").Buttons(MsgButtons::OK);
    FrmCHEdit dialog;
    // The box falls back to the plain text 400, without the five decimals of a valid frequency,
    // and the controls are unlocked all the same.
    EXPECT_EQ(dialog.Text1[0]->text(), "400");
    EXPECT_TRUE(dialog.Combo1[0]->isEnabled());
}

TEST_F(ChannelDialogDisplayTest, ChineseCaptionsComeFromTheChineseFile) {
    SetLanguage(2);
    CurChannelNo = 1;
    FrmCHEdit dialog;
    EXPECT_EQ(dialog.windowTitle(), LangText(1300));
    // The title check above compares against the same lookup and would pass with English texts
    // too; this one shows that the title is no longer the English word.
    EXPECT_NE(LangText(1300), QStringLiteral("Channel"));
    EXPECT_FALSE(dialog.Label1[0]->text().isEmpty());
    EXPECT_EQ(dialog.Combo1[4]->itemText(0), LangText(1206));
}

}  // namespace
}  // namespace meridant::test
