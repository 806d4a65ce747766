// OK of the channel dialog: the channel built from the controls is modified in place, appended
// or deleted, its frequencies brought into the bands, and the main window's row redrawn.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "channel_fixture.h"
#include "channels/channel_dialog.h"
#include "model/channel_table.h"

namespace meridant::test {
namespace {

// A test opens the dialog, edits its controls and calls CommandOK_Click directly. The outcome is
// then read in four places: the Channels table, the messages scripted in boxes_, the redraw calls
// recorded by main_, and closed_. Expected messages must be set up before the click, since the
// dialog asks for them during that call.
class ChannelDialogStoreTest : public ChannelEditorTest {
protected:
    // Opens the dialog on channel `number` and records whether it closed.
    std::unique_ptr<FrmCHEdit> Open(int number) {
        CurChannelNo = number;
        auto dialog = std::make_unique<FrmCHEdit>();
        // Reset for each dialog, so in a loop closed_ speaks of the latest one only. It is set by
        // OK and Cancel alike and doesn't tell them apart.
        closed_ = false;
        QObject::connect(dialog.get(), &QDialog::finished, [this](int) { closed_ = true; });
        return dialog;
    }
    // The numbers in table order, which need not be ascending. Only the first ChannelCount entries
    // are in use.
    QStringList Numbers() const {
        QStringList numbers;
        for (int i = 0; i < ChannelCount; ++i)
            numbers << QString::number(Channels[static_cast<size_t>(i)].Number);
        return numbers;
    }
    bool closed_ = false;
};

TEST_F(ChannelDialogStoreTest, EmptyReceiveFrequencyOnVfo2IsRefused) {
    const ChannelTable before = Channels;
    auto dialog = Open(206);
    dialog->Text1[0]->clear();
    dialog->Text2->setText("7");
    boxes_->Expect("VFO can't be null!").Buttons(MsgButtons::OK).Icon(MsgIcon::None);
    dialog->CommandOK_Click();
    EXPECT_FALSE(closed_);
    EXPECT_TRUE(Channels == before);
    EXPECT_TRUE(main_->Calls().empty());
    // The dialog isn't shown, so its own focusWidget is asked; the application would report no
    // focus for it.
    EXPECT_EQ(dialog->focusWidget(), dialog->Text1[0]);
    // The code is padded on the right with zeros to five digits, "7" to "70000".
    EXPECT_EQ(dialog->Text2->text(), "70000");  // filled even when OK stops
}

TEST_F(ChannelDialogStoreTest, NoReceiveFrequencyDeletesAMemoryChannel) {
    // Text that is no number counts as no frequency. The lone "." unlocks the dialog while typing,
    // yet OK still takes it as a deletion.
    for (const QString& rx : {QString(), QStringLiteral("1.2.3"), QStringLiteral(".")}) {
        // Channel 7 is deleted in every round, so the table and the recorded calls have to start
        // anew.
        SetChannels({{3, "435.0"}, {7, "436.0"}, {9, "437.0"}, {201, "438.0"}});
        main_->Clear();
        auto dialog = Open(7);
        dialog->Text1[0]->setText(rx);
        dialog->CommandOK_Click();
        EXPECT_TRUE(closed_);
        EXPECT_EQ(Numbers(), (QStringList{"3", "9", "201"})) << rx.toStdString();
        EXPECT_EQ(main_->CallTexts(), QStringList{"ReShowGrid(0,7)"});
    }
}

TEST_F(ChannelDialogStoreTest, TheLastMemoryChannelIsKept) {
    // Two records, but only channel 4 is a memory channel: 201 doesn't count, so deleting 4 would
    // leave none.
    SetChannels({{4, "435.0"}, {201, "438.0"}});
    const ChannelTable before = Channels;
    auto dialog = Open(4);
    dialog->Text1[0]->clear();
    boxes_->Expect("Must retain the one channels!");
    dialog->CommandOK_Click();
    // Unlike the refusal for 206, this message doesn't stop the dialog from closing, and the row
    // is redrawn although nothing changed.
    EXPECT_TRUE(closed_);
    EXPECT_TRUE(Channels == before);
    EXPECT_EQ(main_->CallTexts(), QStringList{"ReShowGrid(0,4)"});
}

TEST_F(ChannelDialogStoreTest, NoReceiveFrequencyLeavesSpecialAndMissingChannelsAlone) {
    // 206 is absent because an empty receive box is refused there. 120 has no record to delete,
    // and none may be created for it.
    for (int number : {201, 202, 203, 204, 205, 120}) {
        NewData();
        main_->Clear();
        // Copied after NewData, so that the comparison is with the table this dialog was opened
        // on.
        const ChannelTable before = Channels;
        auto dialog = Open(number);
        dialog->Text1[0]->clear();
        dialog->Text2->clear();
        dialog->CommandOK_Click();
        EXPECT_TRUE(closed_) << number;
        EXPECT_TRUE(Channels == before) << number;
        EXPECT_EQ(dialog->Text2->text(), "00000");
        EXPECT_EQ(main_->CallTexts(), QStringList{QString("ReShowGrid(0,%1)").arg(number)});
    }
}

TEST_F(ChannelDialogStoreTest, TransmitFrequencyGivesDirectionAndOffset) {
    struct Case {
        QString rx;
        QString tx;
        int direction;
        QString offset;
        int warnings;
    };
    // Direction 1 means transmit lies below receive, 2 above, and 0 the same. The offset has four
    // digits of MHz and five decimals without the point, so 5 MHz is "000500000". For "160.00000"
    // with an unusable transmit text, transmit becomes 400 MHz: 400 - 160 = 240, stored as
    // "024000000" with direction 2. For "500" and "480" receive is brought down to 480, which
    // leaves no offset.
    const Case cases[] = {
        {"435.12500", "435.12500", 0, "000000000", 0},
        {"435.12500", "430.12500", 1, "000500000", 0},
        {"435.12500", "440.12500", 2, "000500000", 0},
        {"435.0071", "435.0071", 0, "000000000", 0},  // both snapped onto the raster
        {"500", "480", 0, "000000000", 1},            // receive brought to the band's edge
        {"160.00000", "", 2, "024000000", 1},         // an empty transmit box gives the UHF edge
        {"160.00000", "abc", 2, "024000000", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rx.toStdString() + " / " + c.tx.toStdString());
        NewData();
        auto dialog = Open(1);
        dialog->Text1[0]->setText(c.rx);
        dialog->Text1[10]->setText(c.tx);
        // The old script is destroyed before the new one is created, so two never exist at once,
        // and the count checked below belongs to this case alone.
        boxes_.reset();
        boxes_ = std::make_unique<MsgBoxScript>();
        if (c.warnings > 0) {
            boxes_->Expect(LangText(2001)).Icon(MsgIcon::Exclamation).Times(c.warnings);
        }
        dialog->CommandOK_Click();
        EXPECT_EQ(boxes_->ShownCount(), c.warnings);
        const ChannelRec* ch = Channel(1);
        // Fatal, because the lines below dereference the pointer.
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->OffsetDirection, c.direction);
        EXPECT_EQ(ch->TxOffset.Text(), c.offset);
    }
}

TEST_F(ChannelDialogStoreTest, ReceiveFrequencyIsSnappedAndWrittenBack) {
    auto dialog = Open(1);
    dialog->Text1[0]->setText("435.0071");
    // Receive and transmit get the same off-raster value, so both are snapped alike.
    dialog->Text1[10]->setText("435.0071");
    dialog->CommandOK_Click();
    // The box shows the value that was stored, not the one typed: 435.0071 goes down to 435.00500,
    // which the record holds as "0435" and "00500" joined.
    EXPECT_EQ(dialog->Text1[0]->text(), "435.00500");
    EXPECT_EQ(Channel(1)->RxFreq.Text(), "043500500");
}

TEST_F(ChannelDialogStoreTest, FieldsAreConvertedAtStoreTime) {
    struct Case {
        const char* what;
        std::function<void(FrmCHEdit&)> edit;
        std::function<void(const ChannelRec&)> check;
    };
    // Each case makes one edit on fresh data and checks the stored fields. The custom tone is kept
    // in tenths, 88.5 as 885, and since no focus change corrects it here, OK itself must turn 300
    // or empty text into 1511. The extra display skips the stored value 3: index 2 stores 2, index
    // 3 stores 4 and index 9 stores 10.
    const Case cases[] = {
        {"PTT-ID code empty", [](FrmCHEdit& d) { d.Text2->clear(); },
         [](const ChannelRec& c) { EXPECT_EQ(c.PttIdCode.Text(), "00000"); }},
        {"PTT-ID code of two digits", [](FrmCHEdit& d) { d.Text2->setText("12"); },
         [](const ChannelRec& c) { EXPECT_EQ(c.PttIdCode.Text(), "12000"); }},
        {"name with gaps",
         [](FrmCHEdit& d) {
             // An empty box inside the name becomes a space, so "C" keeps its third place and the
             // name is always six characters long.
             const char* chars[] = {"A", "", "C", "", "", ""};
             for (int i = 0; i < 6; ++i) d.Text1[static_cast<size_t>(i + 2)]->setText(chars[i]);
         },
         [](const ChannelRec& c) { EXPECT_EQ(c.Name.Text(), "A C   "); }},
        {"no name",
         [](FrmCHEdit& d) {
             for (int i = 2; i <= 7; ++i) d.Text1[static_cast<size_t>(i)]->clear();
         },
         [](const ChannelRec& c) { EXPECT_EQ(c.Name.Text(), "      "); }},
        {"custom tone 300", [](FrmCHEdit& d) { d.Text3->setText("300"); },
         [](const ChannelRec& c) { EXPECT_EQ(c.CustomCtcss, 1511); }},
        {"custom tone empty", [](FrmCHEdit& d) { d.Text3->clear(); },
         [](const ChannelRec& c) { EXPECT_EQ(c.CustomCtcss, 1511); }},
        {"custom tone 88.5", [](FrmCHEdit& d) { d.Text3->setText("88.5"); },
         [](const ChannelRec& c) { EXPECT_EQ(c.CustomCtcss, 885); }},
        {"extra display index 3", [](FrmCHEdit& d) { d.Combo1[12]->setCurrentIndex(3); },
         [](const ChannelRec& c) { EXPECT_EQ(c.ExtraDisplay, 4); }},
        {"extra display index 2", [](FrmCHEdit& d) { d.Combo1[12]->setCurrentIndex(2); },
         [](const ChannelRec& c) { EXPECT_EQ(c.ExtraDisplay, 2); }},
        {"extra display index 9", [](FrmCHEdit& d) { d.Combo1[12]->setCurrentIndex(9); },
         [](const ChannelRec& c) { EXPECT_EQ(c.ExtraDisplay, 10); }},
        {"squelch mode 2 of the offered ones",
         [](FrmCHEdit& d) {
             // Signalling comes first, because it puts mode 2 into the squelch list. The list then
             // holds modes 0 and 2, so position 1 means mode 2.
             d.Combo1[4]->setCurrentIndex(1);  // DTMF
             d.Combo1[9]->setCurrentIndex(1);
         },
         [](const ChannelRec& c) {
             // The mode is stored, not the list position 1.
             EXPECT_EQ(c.SquelchMode, 2);
             EXPECT_EQ(c.SignalType, 1);
             EXPECT_EQ(c.DtmfCode, 0);
         }},
        {"DCS tones",
         [](FrmCHEdit& d) {
             // The type is set before its code, since changing the type puts the code list back to
             // its starting entry. Decode uses DCS and encode CTCSS, so a mix-up of the two sides
             // would show.
             d.Combo1[5]->setCurrentIndex(2);
             d.Combo3[2]->setCurrentIndex(19);
             d.Check2[0]->setChecked(true);
             d.Combo1[10]->setCurrentIndex(1);
             d.Combo3[1]->setCurrentIndex(51);
         },
         [](const ChannelRec& c) {
             EXPECT_EQ(c.DeToneType, 2);
             EXPECT_EQ(c.DeDcsCode, 19);
             EXPECT_EQ(c.DeDcsInverted, 1);
             EXPECT_EQ(c.EnToneType, 1);
             EXPECT_EQ(c.EnCtcssIndex, 51);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewData();
        auto dialog = Open(1);
        c.edit(*dialog);
        dialog->CommandOK_Click();
        EXPECT_TRUE(closed_);
        c.check(*Channel(1));
    }
}

TEST_F(ChannelDialogStoreTest, MskItemOneStoresCodeZero) {
    ModelName = QStringLiteral("VIROVI");
    // Only entries 0 and 5 stay valid, so the list has two items and its positions no longer match
    // the codes. The entries are set before Open, so the dialog is built on them.
    for (auto& entry : CurData.Msk.Entries) entry.Valid = 0;
    CurData.Msk.Entries[0].Valid = 1;
    CurData.Msk.Entries[5].Valid = 1;
    auto dialog = Open(1);
    dialog->Combo1[4]->setCurrentIndex(4);  // MSK
    // The item text counts from one and the code from zero: "1" stands for code 0.
    ASSERT_EQ(dialog->Combo4[3]->currentText(), "1");
    dialog->CommandOK_Click();
    EXPECT_EQ(Channel(1)->SignalType, 4);
    EXPECT_EQ(Channel(1)->MskCode, 0);

    // The channel was stored with signal type 4, so the new dialog opens with that signalling and
    // it isn't chosen again.
    dialog = Open(1);
    // Position 1 is the second valid entry, whose index 5 is what gets stored.
    dialog->Combo4[3]->setCurrentIndex(1);
    dialog->CommandOK_Click();
    EXPECT_EQ(Channel(1)->MskCode, 5);
}

// Opening a channel and pressing OK gives back the channel it was, whatever its settings, and
// keeps the fields the dialog does not show.
TEST_F(ChannelDialogStoreTest, OpenAndOkKeepAChannelAsItWas) {
    ModelName = QStringLiteral("VIROVI");
    // Entry 6 must be in use, or the code list would have no item for the FiveToneCode set below.
    CurData.SettingsData.FiveTone.Entries[6].Empty = 0;
    ChannelRec rec = NewChannelRecFor(7);
    rec.Stored = 1;
    rec.ScanSkip = 1;
    rec.RxFreq = "043512500";
    rec.TxOffset = "000500000";
    // Transmit is 435.125 + 5 = 440.125 MHz, a pair that OK accepts without a warning.
    rec.OffsetDirection = 2;
    rec.Name = "CH 1  ";
    rec.StepIndex = 3;
    rec.TxInhibit = 1;
    rec.Bandwidth = 1;
    rec.PowerIndex = 1;
    // Reverse is left alone, because the dialog doesn't allow it together with talkaround.
    rec.Talkaround = 1;
    rec.DeToneType = 2;
    rec.DeDcsCode = 19;
    rec.DeDcsInverted = 1;
    rec.EnToneType = 1;
    rec.EnCtcssIndex = 51;
    rec.CustomCtcss = 885;
    rec.SignalType = 3;
    rec.FiveToneCode = 6;
    rec.ScramblerIndex = 1;
    rec.FiveTonePttId = 2;
    // Mode 3 is offered only with both a tone and signalling. The decode type 2 and signal type 3
    // above provide them; without either the dialog would fall back to another mode.
    rec.SquelchMode = 3;
    rec.PttIdOn = 1;
    rec.ExtraDisplay = 5;
    rec.BusyLock = 1;
    rec.Compander = 1;
    rec.PttIdDecode = 1;
    rec.PttIdCode = "12345";
    rec.EnDcsBit8 = 1;
    rec.DeDcsBit8 = 1;
    rec.Reserved1 = 7;
    rec.Reserved5 = 9;
    SetChannels({{3, "436.0"}});
    // Added by hand, since SetChannels takes only numbers and frequencies. The index is the old
    // count, 1, and the count becomes 2.
    Channels[static_cast<size_t>(ChannelCount++)] = rec;

    auto dialog = Open(7);
    dialog->CommandOK_Click();
    EXPECT_TRUE(closed_);
    EXPECT_EQ(ChannelCount, 2);
    // Compares the whole record, and at index 1 also shows that it was modified in place rather
    // than appended again.
    EXPECT_TRUE(Channels[1] == rec);
    EXPECT_EQ(boxes_->ShownCount(), 0);
}

// A reversed channel whose squelch mode is offered only for its encode tone keeps that mode.
TEST_F(ChannelDialogStoreTest, AReversedChannelKeepsItsSquelchMode) {
    ChannelRec rec = NewChannelRecFor(5);
    rec.Stored = 1;
    rec.RxFreq = "043500000";
    // While reverse is set the encode tone decides, and that is what offers mode 1. The dialog
    // therefore needs both settings in place when it selects the stored mode.
    rec.Reverse = 1;
    rec.EnToneType = 1;
    rec.SquelchMode = 1;
    SetChannels({{3, "436.0"}});
    Channels[static_cast<size_t>(ChannelCount++)] = rec;
    auto dialog = Open(5);
    // 1785 is 1784 + 1, the text of mode 1.
    EXPECT_EQ(dialog->Combo1[9]->currentText(), LangText(1785));
    dialog->CommandOK_Click();
    EXPECT_EQ(Channel(5)->SquelchMode, 1);
}

TEST_F(ChannelDialogStoreTest, ANewChannelIsAppendedAtTheEnd) {
    SetChannels({{9, "436.0"}, {201, "400.0"}});
    // Set on an existing channel, so a new record that borrowed its values would be caught by the
    // check for 0 below.
    Channels[0].PttIdOn = 1;
    auto dialog = Open(2);
    EXPECT_FALSE(dialog->Combo1[0]->isEnabled());
    dialog->Text1[0]->setText("145.5");
    EXPECT_TRUE(dialog->Combo1[0]->isEnabled());
    dialog->Text1[10]->setText("145.5");
    dialog->CommandOK_Click();
    // The new record goes behind 201; the table is not sorted by number.
    EXPECT_EQ(Numbers(), (QStringList{"9", "201", "2"}));
    const ChannelRec& added = Channels[2];
    EXPECT_EQ(added.RxFreq.Text(), "014550000");
    EXPECT_EQ(added.Stored, 1);
    EXPECT_EQ(added.PttIdOn, 0);
    EXPECT_EQ(added.EnDcsBit8, 0);
    EXPECT_EQ(added.DeDcsBit8, 0);
    EXPECT_EQ(added.CustomCtcss, 1511);
    EXPECT_EQ(added.PttIdCode.Text(), "00000");
    EXPECT_EQ(main_->CallTexts(), QStringList{"ReShowGrid(0,2)"});
}

TEST_F(ChannelDialogStoreTest, SettingsThatReferToChannelsFollowTheDeletion) {
    SetChannels({{3, "435.0"}, {7, "436.0"}});
    // The setting counts channels from zero, so after the deletion the expected 2 points to
    // channel 3, the one that remains.
    CurData.SettingsData.Options.MemoryChannel1 = 6;  // channel 7
    auto dialog = Open(7);
    dialog->Text1[0]->clear();
    dialog->CommandOK_Click();
    EXPECT_EQ(Numbers(), QStringList{"3"});
    EXPECT_EQ(CurData.SettingsData.Options.MemoryChannel1, 2);
}

TEST_F(ChannelDialogStoreTest, ModifyOfAMissingNumberReportsIt) {
    auto dialog = Open(1);
    const ChannelTable before = Channels;
    boxes_->Expect("No Find Data!").Buttons(MsgButtons::OK);
    int16_t missing = 150;
    // Called directly, because OK appends a channel whose number has no record and so wouldn't
    // show this message.
    dialog->ModifyUFreData(missing);
    EXPECT_TRUE(Channels == before);
}

TEST_F(ChannelDialogStoreTest, CancelStoresNothing) {
    const ChannelTable before = Channels;
    auto dialog = Open(1);
    // These edits live only in the controls until OK, so Cancel has nothing to undo and asks for
    // no redraw.
    dialog->Text1[0]->setText("470");
    dialog->Check1->setChecked(true);
    dialog->CommandCancel_Click();
    EXPECT_TRUE(closed_);
    EXPECT_TRUE(Channels == before);
    EXPECT_TRUE(main_->Calls().empty());
}

}  // namespace
}  // namespace meridant::test
