// Apply of the batch editor: the range, the clearing of channels outside it, and every item
// written into the channels of the range, counted up or down.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <set>

#include "channel_fixture.h"
#include "channels/batch_dialog.h"
#include "channels/batch_items.h"
#include "channels/channel_dialog.h"
#include "model/channel_table.h"

namespace meridant::test {
namespace {

// Gives every test a new batch dialog over the channel data of the base fixture. Tests set the
// controls directly, call Apply and then read the channel table.
class BatchApplyTest : public ChannelEditorTest {
protected:
    void SetUp() override {
        ChannelEditorTest::SetUp();
        // The item flags are global and outlive a test, so they are cleared and loaded anew before
        // the dialog is built.
        BatchFunFlags.fill(0);
        LoadBatchFunFile();
        dialog_ = std::make_unique<FrmCHBatch>();
    }
    void TearDown() override {
        // Taken down in reverse order, so that the dialog goes while what the base fixture
        // provides is still there.
        dialog_.reset();
        ChannelEditorTest::TearDown();
    }

    // Offers exactly the given items, through the item boxes.
    void OfferOnly(std::initializer_list<int> items) {
        const std::set<int> on(items);
        for (int i = 0; i < kBatchItemCount; ++i) {
            // Every box is set either way, so nothing stays on from an earlier call in the same
            // test; an empty list turns all items off.
            dialog_->Check2[static_cast<size_t>(i)]->setChecked(on.count(i) > 0);
        }
    }
    // Channels from display number `from` to `to`.
    void Range(int from, int to) {
        // Option1[1] selects a range in place of all channels. The boxes count from 0 while
        // channels count from 1, so Range(9, 11) means channels 10 to 12.
        dialog_->Option1[1]->setChecked(true);
        dialog_->Text1[0]->setText(QString::number(from));
        dialog_->Text1[1]->setText(QString::number(to));
    }
    static QString Rx(int number) {
        const ChannelRec* c = Channel(number);
        // A missing channel gives a word no frequency can equal, so a comparison fails with a
        // readable message instead of following a null pointer.
        return c != nullptr ? c->RxFreq.Text() : QStringLiteral("none");
    }
    static QStringList Numbers() {
        // Lists the numbers in the order they are stored, without sorting, so tests can also see
        // whether that order is kept.
        QStringList numbers;
        for (int i = 0; i < ChannelCount; ++i)
            numbers << QString::number(Channels[static_cast<size_t>(i)].Number);
        return numbers;
    }

    std::unique_ptr<FrmCHBatch> dialog_;
};

// ---- Range, creation and clearing -----------------------------------------------------------

TEST_F(BatchApplyTest, AllChannelsWithTheReceiveItemCreatesEveryMemoryChannel) {
    OfferOnly({0});
    dialog_->Text2[0]->setText("400");
    dialog_->Text2[1]->setText("12.5");
    dialog_->CommandApply_Click();
    // The 200 memory channels plus the 6 special ones that were there before.
    EXPECT_EQ(ChannelCount, 206);
    for (int n = 1; n <= 200; ++n) ASSERT_NE(Channel(n), nullptr) << n;
    EXPECT_EQ(Rx(1), "040000000");
    EXPECT_EQ(Rx(2), "040001250");
    // Frequencies are stored as nine digits in units of 10 Hz, so 400 MHz is 040000000 and a step
    // of 12.5 kHz adds 1250. Channel 200 is 199 steps up: 199 x 1250 = 248750.
    EXPECT_EQ(Rx(200), "040248750");
    EXPECT_EQ(main_->CallTexts(), QStringList{"ReShowListByData"});
    EXPECT_EQ(boxes_->ShownCount(), 0);
}

TEST_F(BatchApplyTest, WithoutTheReceiveItemMissingChannelsAreSkipped) {
    // Neither item brings a frequency, so there is nothing to create a channel from and the count
    // stays at 8.
    OfferOnly({5, 14});
    dialog_->Combo1[2]->setCurrentIndex(4);
    dialog_->Check1[0]->setChecked(true);
    dialog_->CommandApply_Click();
    EXPECT_EQ(ChannelCount, 8);
    EXPECT_EQ(Channel(1)->StepIndex, 4);
    EXPECT_EQ(Channel(2)->TxInhibit, 1);
    EXPECT_EQ(Channel(201)->StepIndex, 0);  // special channels are never touched
}

TEST_F(BatchApplyTest, ARangeTypedBackwardsIsTheSameRange) {
    OfferOnly({0});
    dialog_->Text2[0]->setText("435");
    Range(20, 10);
    dialog_->CommandApply_Click();
    // The bounds 20 and 10 are put in order and shifted by one, which gives channels 11 to 21. No
    // step is entered, so all of them get the same frequency.
    for (int n = 11; n <= 21; ++n) EXPECT_EQ(Rx(n), "043500000") << n;
    EXPECT_EQ(Channel(10), nullptr);
    EXPECT_EQ(Channel(22), nullptr);
    EXPECT_EQ(ChannelCount, 8 + 11);  // 11..21 created

    NewData();
    // Both bounds may be equal: the range is then channel 1 alone, which exists already, so the
    // count does not grow.
    Range(0, 0);
    dialog_->CommandApply_Click();
    EXPECT_EQ(Rx(1), "043500000");
    EXPECT_EQ(ChannelCount, 8);
}

TEST_F(BatchApplyTest, ClearingRemovesMemoryChannelsOutsideTheRangeOnly) {
    OfferOnly({});
    dialog_->Check4->setChecked(true);
    dialog_->CommandApply_Click();  // all channels: nothing lies outside
    EXPECT_EQ(ChannelCount, 8);

    // The channels are stored out of order with a special one between them. The range 5 to 6 means
    // channels 6 and 7, so 3 and 9 go while 201 stays although it lies outside.
    SetChannels({{3, "435"}, {6, "436"}, {201, "437"}, {7, "438"}, {9, "439"}});
    // This setting refers to a channel by its number less one. Channel 9 is about to go, so the
    // setting must move to one that remains.
    CurData.SettingsData.Options.MemoryChannel1 = 8;  // channel 9
    Range(5, 6);
    dialog_->CommandApply_Click();
    EXPECT_EQ(Numbers(), (QStringList{"6", "201", "7"}));
    EXPECT_EQ(CurData.SettingsData.Options.MemoryChannel1, 6);  // channel 7 after the clearing
}

TEST_F(BatchApplyTest, ClearingKeepsTheLastMemoryChannelAndEnds) {
    SetChannels({{3, "435"}, {201, "437"}, {5, "436"}, {202, "438"}});
    OfferOnly({});
    dialog_->Check4->setChecked(true);
    // No channel lies in this range, so clearing would remove them all. Channel 3 goes first, then
    // 5 is the last memory channel and stays; the special channels do not count as one.
    Range(50, 60);
    boxes_->Expect("Must retain the one channels!").Times(1);
    dialog_->CommandApply_Click();
    EXPECT_EQ(Numbers(), (QStringList{"201", "5", "202"}));
    EXPECT_EQ(boxes_->ShownCount(), 1);
}

// ---- Frequencies ---------------------------------------------------------------------------

TEST_F(BatchApplyTest, ReceiveFrequenciesCountUpOrDown) {
    struct Case {
        bool up;
        QString step;
        QStringList rx;
    };
    const Case cases[] = {
        {true, "12.5", {"043500000", "043501250", "043502500"}},
        {false, "12.5", {"043500000", "043498750", "043497500"}},
        {true, "6.25", {"043500000", "043500625", "043501250"}},
    };
    OfferOnly({0});
    Range(9, 11);
    for (const Case& c : cases) {
        // The channels are set back before every case, so a result cannot be left over from the
        // one before.
        SetChannels({{10, "430"}, {11, "430"}, {12, "430"}});
        dialog_->Text2[0]->setText("435");
        dialog_->Text2[1]->setText(c.step);
        (c.up ? dialog_->Option2[0] : dialog_->Option2[1])->setChecked(true);
        dialog_->CommandApply_Click();
        EXPECT_EQ((QStringList{Rx(10), Rx(11), Rx(12)}), c.rx) << c.up << c.step.toStdString();
    }
}

// A channel the run creates gets exactly the frequency an existing channel gets from the same
// run: 6.25 kHz steps once gave created channels 435.0063 and 435.0188, off every raster.
TEST_F(BatchApplyTest, CreatedChannelsGetTheFrequenciesOfExistingOnes) {
    struct Case {
        QString start;
        QString step;
        bool up;
    };
    // The cases cover both bands, both directions and several steps. The last one crosses the band
    // edge: two steps of 6.25 kHz from 479.99 give 480.0025, so corrected values have to agree as
    // well.
    const Case cases[] = {{"435", "6.25", true},    {"435", "6.25", false},
                          {"146.5", "18.75", true}, {"435.1", "12.5", false},
                          {"400", "2.5", true},     {"479.99", "6.25", true}};
    OfferOnly({0});
    Range(9, 12);  // channels 10..13
    for (const Case& c : cases) {
        const std::string what = (c.start + " " + c.step).toStdString() + (c.up ? " up" : " down");
        dialog_->Text2[0]->setText(c.start);
        dialog_->Text2[1]->setText(c.step);
        (c.up ? dialog_->Option2[0] : dialog_->Option2[1])->setChecked(true);
        // The first run finds all four channels in place and provides the expected values.
        SetChannels({{10, "430"}, {11, "430"}, {12, "430"}, {13, "430"}});
        dialog_->CommandApply_Click();
        const QStringList existing{Rx(10), Rx(11), Rx(12), Rx(13)};
        // For the second run only channel 11 of the range exists, so 10, 12 and 13 are created
        // beside it. The dialog's settings stay untouched between the two runs.
        SetChannels({{1, "430"}, {11, "430"}});
        dialog_->CommandApply_Click();
        EXPECT_EQ((QStringList{Rx(10), Rx(11), Rx(12), Rx(13)}), existing) << what;
    }
}

// The channel dialog's OK keeps a channel the run created where it is (it once moved
// 435.0063 down to 435.00500 without a word).
TEST_F(BatchApplyTest, TheChannelDialogKeepsACreatedChannelWhereItIs) {
    SetChannels({{1, "430"}});
    OfferOnly({0});
    // The dialog is driven by mouse and keyboard here, so the values take the same way as a user's
    // input.
    ShowActive(dialog_.get());
    ClickAt(dialog_->Option1[1], QPoint(4, 4));
    TypeInto(dialog_->Text1[0], "9");
    TypeInto(dialog_->Text1[1], "12");
    TypeInto(dialog_->Text2[0], "435");
    TypeInto(dialog_->Text2[1], "6.25");
    ClickAt(dialog_->CommandApply, QPoint(4, 4));
    // One step of 6.25 kHz is 625 units of 10 Hz, so 435.00625 MHz is stored as 043500625.
    const QStringList created{"043500000", "043500625", "043501250", "043501875"};
    ASSERT_EQ((QStringList{Rx(10), Rx(11), Rx(12), Rx(13)}), created);
    dialog_->CommandClose_Click();

    for (int number = 10; number <= 13; ++number) {
        // The channel dialog takes its channel from this global, so it has to be set before the
        // dialog is built.
        CurChannelNo = static_cast<int16_t>(number);
        FrmCHEdit edit;
        ClickAt(edit.CommandOK, QPoint(4, 4));
        EXPECT_EQ(Rx(number), created[number - 10]) << number;
        // OK must not turn a rounding difference into a transmit offset either.
        EXPECT_EQ(Channel(number)->OffsetDirection, 0) << number;
        EXPECT_EQ(Channel(number)->TxOffset.Text(), "000000000") << number;
    }
    EXPECT_EQ(boxes_->ShownCount(), 0);
}

TEST_F(BatchApplyTest, AReceiveFrequencyPastTheBandEdgeIsCorrectedSilently) {
    OfferOnly({0});
    Range(0, 2);
    dialog_->Text2[0]->setText("479.99");
    dialog_->Text2[1]->setText("12.5");
    dialog_->CommandApply_Click();
    // The second channel would be at 480.0025 and the third at 480.015. Both are beyond the band
    // and are set to its edge, 480 MHz.
    EXPECT_EQ((QStringList{Rx(1), Rx(2), Rx(3)}),
              (QStringList{"047999000", "048000000", "048000000"}));
    EXPECT_EQ(boxes_->ShownCount(), 0);
}

TEST_F(BatchApplyTest, TransmitFrequencyModes) {
    // `set` puts the dialog into the mode of the case. Directions are stored as 0 for none, 1 for
    // below and 2 for above the receive frequency; offsets are in units of 10 Hz, so 5 MHz is
    // 000500000.
    struct Case {
        const char* what;
        std::function<void(FrmCHBatch&)> set;
        int direction;
        QString offset;
    };
    const Case cases[] = {
        {"default", [](FrmCHBatch& d) { d.Option3[0]->setChecked(true); }, 0, "000000000"},
        {"offset plus 5",
         [](FrmCHBatch& d) {
             d.Option3[1]->setChecked(true);
             d.Option4[0]->setChecked(true);
             d.Text2[2]->setText("5");
         },
         2, "000500000"},
        {"offset minus 5",
         [](FrmCHBatch& d) {
             d.Option3[1]->setChecked(true);
             d.Option4[1]->setChecked(true);
             d.Text2[2]->setText("5");
         },
         1, "000500000"},
        {"own start below",
         [](FrmCHBatch& d) {
             d.Option3[2]->setChecked(true);
             d.Text2[3]->setText("430");
             d.Text2[4]->setText("0");
         },
         1, "000500000"},
        {"own start above the band",
         [](FrmCHBatch& d) {
             d.Option3[2]->setChecked(true);
             // 500 MHz is beyond the band and is corrected to 480, which leaves 480 - 435 = 45 MHz
             // above the receive frequency.
             d.Text2[3]->setText("500");
         },
         2, "004500000"},
        {"offset of nothing",
         [](FrmCHBatch& d) {
             d.Option3[1]->setChecked(true);
             d.Text2[2]->setText("0");
         },
         0, "000000000"},
    };
    OfferOnly({1});
    Range(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetChannels({{5, "435"}});
        // The channel starts with an offset of 1 MHz down, so the cases that expect no offset show
        // that the old one is really cleared.
        Channels[0].OffsetDirection = 1;
        Channels[0].TxOffset = "000100000";
        // The dialog is not rebuilt between cases, so controls a case does not set keep their
        // values from the one before.
        c.set(*dialog_);
        dialog_->CommandApply_Click();
        EXPECT_EQ(Channel(5)->OffsetDirection, c.direction);
        EXPECT_EQ(Channel(5)->TxOffset.Text(), c.offset);
    }
    // Own start counts up per channel.
    SetChannels({{5, "435"}, {6, "435"}});
    Range(4, 5);
    dialog_->Option3[2]->setChecked(true);
    dialog_->Option5[0]->setChecked(true);
    dialog_->Text2[3]->setText("440");
    dialog_->Text2[4]->setText("25");
    dialog_->CommandApply_Click();
    // The second channel transmits on 440.025 MHz, which is 5.025 MHz above 435.
    EXPECT_EQ(Channel(6)->TxOffset.Text(), "000502500");
    EXPECT_EQ(boxes_->ShownCount(), 0);
}

TEST_F(BatchApplyTest, AChannelWithoutReceiveFrequencyKeepsItsOffset) {
    SetChannels({{5, "435"}, {6, "436"}});
    // This text stands for no receive frequency. An offset is a distance from the receive
    // frequency, so there is nothing to work it out from and the old one stays.
    Channels[0].RxFreq = "FFFFFFFFF";
    Channels[0].OffsetDirection = 1;
    Channels[0].TxOffset = "000100000";
    OfferOnly({1});
    dialog_->Option3[1]->setChecked(true);
    dialog_->Text2[2]->setText("5");
    Range(4, 5);
    dialog_->CommandApply_Click();
    EXPECT_EQ(Channel(5)->OffsetDirection, 1);
    EXPECT_EQ(Channel(5)->TxOffset.Text(), "000100000");
    // Channel 6 in the same run does get the new offset, so the first one was passed over and the
    // run did not end there.
    EXPECT_EQ(Channel(6)->OffsetDirection, 2);
}

// ---- Tones ---------------------------------------------------------------------------------

TEST_F(BatchApplyTest, TonesCountThroughTheListAndWrapRound) {
    // Positions in the tone list: 0 is no tone, 1 to 52 are CTCSS index 0 to 51, 53 to 564 are DCS
    // code 0 to 511, and 565 to 1076 the same codes inverted. That makes 1077 entries. A ctcss of
    // -1 means the case ends on a DCS code.
    struct Case {
        int start;
        QString step;
        bool up;
        int type;
        int ctcss;
        int dcs;
        int inverted;
    };
    // Position 1070 up by 10 gives 3 (CTCSS 69.3); position 2 down by 5 gives 1074 (DCS 772,
    // inverted); position 53 up by 19 gives 72 (D023N).
    const Case cases[] = {{1070, "10", true, 1, 2, 0, 0},
                          {2, "5", false, 2, -1, 509, 1},
                          {53, "19", true, 2, -1, 19, 0},
                          {0, "52", true, 1, 51, 0, 0}};
    OfferOnly({2});
    // The start position goes to channel 1 and one step further to channel 2, so the second
    // channel shows the counting.
    Range(0, 1);
    for (const Case& c : cases) {
        NewData();
        // A value that no case produces, so the check below can tell an untouched index from a
        // rewritten one.
        Channel(2)->DeCtcssIndex = 7;
        dialog_->Combo1[0]->setCurrentIndex(c.start);
        dialog_->Text2[5]->setText(c.step);
        (c.up ? dialog_->Option9[0] : dialog_->Option9[1])->setChecked(true);
        dialog_->CommandApply_Click();
        const ChannelRec* second = Channel(2);
        EXPECT_EQ(second->DeToneType, c.type) << c.start;
        if (c.ctcss >= 0) {
            EXPECT_EQ(second->DeCtcssIndex, c.ctcss) << c.start;
        }
        if (c.type == 2) {
            EXPECT_EQ(second->DeDcsCode, c.dcs) << c.start;
            EXPECT_EQ(second->DeDcsInverted, c.inverted) << c.start;
            EXPECT_EQ(second->DeCtcssIndex, 7);  // a DCS result leaves the CTCSS index
        }
    }
}

TEST_F(BatchApplyTest, EncodeToneTakesTheDecodeToneOrItsOwn) {
    SetChannels({{5, "435"}});
    // The decode side is set in the channel and not in the dialog, because the encode tone has to
    // be copied from what the channel holds.
    Channels[0].DeToneType = 2;
    Channels[0].DeDcsCode = 100;
    Channels[0].DeDcsInverted = 1;
    Channels[0].DeCtcssIndex = 9;
    OfferOnly({3});  // the decode item is off
    ASSERT_TRUE(dialog_->Check3[2]->isChecked());
    dialog_->CommandApply_Click();
    const ChannelRec& c = *Channel(5);
    EXPECT_EQ(c.EnToneType, 2);
    EXPECT_EQ(c.EnDcsCode, 100);
    EXPECT_EQ(c.EnDcsInverted, 1);
    // The copy takes all four fields, also the CTCSS index that a DCS tone does not use.
    EXPECT_EQ(c.EnCtcssIndex, 9);

    dialog_->Check3[2]->setChecked(false);
    // Position 584 is 565 + 19, code 19 in the inverted part of the list.
    dialog_->Combo1[1]->setCurrentIndex(584);  // D023I
    dialog_->CommandApply_Click();
    EXPECT_EQ(Channel(5)->EnToneType, 2);
    EXPECT_EQ(Channel(5)->EnDcsCode, 19);
    EXPECT_EQ(Channel(5)->EnDcsInverted, 1);
    dialog_->Combo1[1]->setCurrentIndex(0);
    dialog_->CommandApply_Click();
    EXPECT_EQ(Channel(5)->EnToneType, 0);
    // No tone changes the type alone; the code written before stays behind it.
    EXPECT_EQ(Channel(5)->EnDcsCode, 19);
}

TEST_F(BatchApplyTest, RandomTonesAreAnyEntryOfTheList) {
    // The receive item is on as well, so that the run creates all memory channels and 200 tones
    // can be looked at.
    OfferOnly({0, 2});
    dialog_->Check3[0]->setChecked(true);
    dialog_->Text2[0]->setText("435");
    dialog_->CommandApply_Click();
    std::set<std::tuple<int, int, int, int>> seen;
    for (int n = 1; n <= 200; ++n) {
        const ChannelRec& c = *Channel(n);
        ASSERT_GE(c.DeToneType, 0);
        ASSERT_LE(c.DeToneType, 2);
        ASSERT_GE(c.DeCtcssIndex, 0);
        ASSERT_LE(c.DeCtcssIndex, 51);
        ASSERT_GE(c.DeDcsCode, 0);
        ASSERT_LE(c.DeDcsCode, 511);
        // Type, index, code and inversion together make up a tone, so two channels count as equal
        // only if all four match.
        seen.insert({c.DeToneType, c.DeCtcssIndex, c.DeDcsCode, c.DeDcsInverted});
    }
    // 200 draws from 1077 entries give far more than 20 different tones, so chance does not fail
    // this, while one tone used for all channels does.
    EXPECT_GT(seen.size(), 20u);
}

TEST_F(BatchApplyTest, TonePositionsStayInTheList) {
    // Start, channel count from 0, step, direction and list length: 1070 + 10 = 1080, and 1080 -
    // 1077 = 3.
    EXPECT_EQ(BatchTonePosition(1070, 1, 10, true, 1077), 3);
    EXPECT_EQ(BatchTonePosition(2, 1, 5, false, 1077), 1074);
    // 199 x 99 = 19701 goes round the list 18 times and leaves 315; counted down, the same
    // distance ends at 1077 - 315 = 762.
    EXPECT_EQ(BatchTonePosition(0, 199, 99, true, 1077), (199 * 99) % 1077);
    EXPECT_EQ(BatchTonePosition(0, 199, 99, false, 1077), 1077 - (199 * 99) % 1077);
    // A negative step (a pasted sign) still gives a position of the list.
    EXPECT_EQ(BatchTonePosition(0, 3, -5, true, 1077), 1062);
    // Counting down by -5 moves up: 1076 + 15 = 1091, which wraps to 14.
    EXPECT_EQ(BatchTonePosition(1076, 3, -5, false, 1077), 14);
}

// ---- Names ---------------------------------------------------------------------------------

TEST_F(BatchApplyTest, NumberedNamesCountWithinTheirDigits) {
    struct Case {
        QString prefix;
        QString start;
        QString step;
        bool up;
        int k;
        QString name;
    };
    // The start text sets how many digits the number has, and counting wraps within them: 990 + 2
    // x 5 = 1000 becomes 000, and 5 - 6 = -1 becomes 9. The name holds six characters; the number
    // keeps its digits and the prefix gives way, so ABCDEF with 000 is ABC000, and a number of six
    // digits leaves no prefix.
    const Case cases[] = {
        {"CH", "01", "1", true, 0, "CH01"},
        {"CH", "01", "1", true, 98, "CH99"},
        {"CH", "01", "1", true, 99, "CH00"},
        {"CH", "01", "1", true, 100, "CH01"},
        {"ABCDEF", "000", "1", true, 0, "ABC000"},
        {"ABCDEF", "990", "5", true, 2, "ABC000"},
        {"ABC", "123456", "1", true, 1, "123457"},
        {"CHAN", "5", "1", false, 6, "CHAN9"},
        {"CH", "5", "1", true, 5, "CH0"},
        {"CH", "99", "0", true, 7, "CH99"},
        {"", "0", "7", false, 1, "3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BatchNumberedName(c.prefix, c.start, c.step, c.up, c.k, 6), c.name)
            << c.prefix.toStdString() << " " << c.start.toStdString() << " " << c.k;
    }
}

TEST_F(BatchApplyTest, NamesAreWrittenFixedOrNumbered) {
    OfferOnly({0, 4});
    dialog_->Text2[0]->setText("435");
    dialog_->Option6[1]->setChecked(true);
    dialog_->Text2[7]->setText("CH");
    dialog_->Text2[8]->setText("01");
    dialog_->Text2[9]->setText("1");
    dialog_->CommandApply_Click();
    // Stored names are filled up with spaces to six characters, so the expected texts carry them
    // too.
    EXPECT_EQ(Channel(1)->Name.Text(), "CH01  ");
    EXPECT_EQ(Channel(99)->Name.Text(), "CH99  ");
    EXPECT_EQ(Channel(100)->Name.Text(), "CH00  ");
    // Channel 200 counts 199 steps from 01, which gives 200 and leaves 00 in two digits.
    EXPECT_EQ(Channel(200)->Name.Text(), "CH00  ");

    // An empty start number counts as 0; a long number step is cut to its width.
    dialog_->Text2[8]->setText("");
    dialog_->Text2[9]->setText("25");
    Range(0, 1);
    dialog_->CommandApply_Click();
    // The corrected values are also written back into the boxes, so the user sees what the run
    // used.
    EXPECT_EQ(dialog_->Text2[8]->text(), "0");
    EXPECT_EQ(dialog_->Text2[9]->text(), "2");
    // The start 0 has one digit, so the step 25 becomes 2 and the second channel gets 0 + 2.
    EXPECT_EQ(Channel(2)->Name.Text(), "CH2   ");

    dialog_->Option6[0]->setChecked(true);
    dialog_->Text2[7]->setText("AB");
    dialog_->CommandApply_Click();
    EXPECT_EQ(Channel(1)->Name.Text(), "AB    ");
    dialog_->Text2[7]->clear();
    dialog_->CommandApply_Click();
    // An empty fixed name clears the channel's name to spaces; it does not keep the old one.
    EXPECT_EQ(Channel(2)->Name.Text(), "      ");
}

// ---- Lists, boxes and the exclusions --------------------------------------------------------

TEST_F(BatchApplyTest, ListsAndBoxesAreWrittenAsTheyStand) {
    SetChannels({{5, "435"}});
    // These three start at 1 so that a change can be seen: the scrambler and compander must stay,
    // while reverse must give way to talkaround.
    Channels[0].ScramblerIndex = 1;
    Channels[0].Reverse = 1;
    Channels[0].Compander = 1;
    OfferOnly({5, 6, 7, 12, 13, 14, 16, 18});
    dialog_->Combo1[2]->setCurrentIndex(8);
    dialog_->Combo1[3]->setCurrentIndex(1);
    dialog_->Combo1[4]->setCurrentIndex(1);
    dialog_->Combo1[10]->setCurrentIndex(2);
    dialog_->Check1[0]->setChecked(true);
    dialog_->Check1[4]->setChecked(true);
    dialog_->CommandApply_Click();
    const ChannelRec& c = *Channel(5);
    EXPECT_EQ(c.StepIndex, 8);
    EXPECT_EQ(c.Bandwidth, 1);
    EXPECT_EQ(c.PowerIndex, 1);
    EXPECT_EQ(c.ScramblerIndex, 1);  // never offered, whatever its flag
    EXPECT_EQ(c.BusyLock, 2);
    EXPECT_EQ(c.TxInhibit, 1);
    EXPECT_EQ(c.ScanSkip, 0);
    EXPECT_EQ(c.Talkaround, 1);
    EXPECT_EQ(c.Reverse, 0);
    EXPECT_EQ(c.Compander, 1);  // never offered

    // The other way round: with only the reverse item on, setting reverse clears the talkaround
    // that the first run wrote.
    OfferOnly({17});
    dialog_->Check1[3]->setChecked(true);
    dialog_->CommandApply_Click();
    EXPECT_EQ(Channel(5)->Reverse, 1);
    EXPECT_EQ(Channel(5)->Talkaround, 0);
}

// With the items as they are at first, Apply writes only what the dialog shows: a scrambler
// setting read from a radio or a data file stays.
TEST_F(BatchApplyTest, ApplyLeavesTheScramblerTheDialogDoesNotShow) {
    SetChannels({{3, "435"}, {4, "436"}});
    Channels[0].ScramblerIndex = 1;
    Channels[1].ScramblerIndex = 1;
    // OfferOnly is left out on purpose, because this test is about the item selection the dialog
    // starts with.
    ShowActive(dialog_.get());
    ClickAt(dialog_->Option1[1], QPoint(4, 4));
    TypeInto(dialog_->Text1[0], "2");
    TypeInto(dialog_->Text1[1], "3");
    // One visible change is needed to prove that Apply reached both channels; without it an
    // unchanged scrambler would prove nothing.
    Choose(dialog_->Combo1[10], 1);
    ClickAt(dialog_->CommandApply, QPoint(4, 4));
    EXPECT_EQ(Channel(3)->BusyLock, 1);  // the run went through the range
    EXPECT_EQ(Channel(4)->BusyLock, 1);
    EXPECT_EQ(Channel(3)->ScramblerIndex, 1);
    EXPECT_EQ(Channel(4)->ScramblerIndex, 1);
}

TEST_F(BatchApplyTest, SquelchModeNeedsWhatItListensFor) {
    struct Case {
        int mode;
        bool reverse;
        int signalType;
        int stored;
    };
    // Mode 1 needs a tone to listen for and mode 2 a signalling type; where that is missing, 0 is
    // stored. Mode 1 with signal type 0 therefore stays only in the case with reverse on.
    const Case cases[] = {{1, false, 0, 0}, {1, true, 0, 1},  {2, false, 0, 0}, {2, false, 1, 2},
                          {3, true, 1, 3},  {4, false, 1, 0}, {0, true, 1, 0}};
    OfferOnly({9, 17});
    Range(4, 4);
    for (const Case& c : cases) {
        SetChannels({{5, "435"}});
        Channels[0].DeToneType = 0;
        // The channel has an encode tone but no decode tone. Reverse swaps the two, so the reverse
        // setting written by the same run decides whether there is a tone to listen for.
        Channels[0].EnToneType = 1;
        Channels[0].SignalType = static_cast<int16_t>(c.signalType);
        dialog_->Check1[3]->setChecked(c.reverse);
        dialog_->Combo1[6]->setCurrentIndex(c.mode);
        dialog_->CommandApply_Click();
        EXPECT_EQ(Channel(5)->SquelchMode, c.stored) << c.mode << c.reverse << c.signalType;
    }
}

TEST_F(BatchApplyTest, PttIdsClearTheOtherKind) {
    SetChannels({{5, "435"}});
    // The other kind is set beforehand, so the run has something to clear; the second half does
    // the same in the opposite direction.
    Channels[0].FiveTonePttId = 1;
    OfferOnly({10});
    dialog_->Combo1[7]->setCurrentIndex(2);
    dialog_->CommandApply_Click();
    EXPECT_EQ(Channel(5)->DtmfPttId, 2);
    EXPECT_EQ(Channel(5)->FiveTonePttId, 0);

    OfferOnly({11});
    dialog_->Combo1[8]->setCurrentIndex(3);
    dialog_->CommandApply_Click();
    EXPECT_EQ(Channel(5)->FiveTonePttId, 3);
    EXPECT_EQ(Channel(5)->DtmfPttId, 0);

    // Both items on: the lists let only one differ from off.
    OfferOnly({10, 11});
    // The five-tone list still stands at 3 from the step before, so this choice has to turn it off
    // for the result below to come out.
    dialog_->Combo1[7]->setCurrentIndex(1);
    dialog_->CommandApply_Click();
    EXPECT_EQ(Channel(5)->DtmfPttId, 1);
    EXPECT_EQ(Channel(5)->FiveTonePttId, 0);
}

TEST_F(BatchApplyTest, SignallingWritesTheTypeAndEveryCode) {
    SettingsBlock& s = CurData.SettingsData;
    // Only the first and third DTMF codes are filled, so the dialog's list has two entries and its
    // position 1 means code index 2. The other signalling lists are thinned out likewise.
    for (auto& code : s.Dtmf.Codes) code.Len = 0;
    s.Dtmf.Codes[0].Len = 3;
    s.Dtmf.Codes[2].Len = 3;
    for (auto& e : s.FiveTone.Entries) e.Empty = 1;
    s.FiveTone.Entries[8].Empty = 0;
    for (auto& e : s.TwoTone.Entries) e.Empty = 1;
    for (auto& e : CurData.Msk.Entries) e.Valid = 0;
    CurData.Msk.Entries[0].Valid = 1;
    // The dialog is built again because the lists of the first one were made before the codes
    // changed.
    dialog_ = std::make_unique<FrmCHBatch>();
    SetChannels({{5, "435"}});
    // Codes other than the expected ones are set first, so the checks show that they were
    // rewritten and not merely left alone.
    Channels[0].TwoToneCode = 9;
    Channels[0].MskCode = 4;
    OfferOnly({8});
    dialog_->Combo1[5]->setCurrentIndex(1);   // DTMF
    dialog_->Combo1[11]->setCurrentIndex(1);  // M3
    dialog_->CommandApply_Click();
    const ChannelRec& c = *Channel(5);
    EXPECT_EQ(c.SignalType, 1);
    EXPECT_EQ(c.DtmfCode, 2);
    EXPECT_EQ(c.TwoToneCode, 0);   // from its empty list
    EXPECT_EQ(c.FiveToneCode, 8);  // from its list, though disabled
    EXPECT_EQ(c.MskCode, 0);       // "1"

    dialog_->Combo1[5]->setCurrentIndex(2);  // 5Tone, position 2 for this model
    dialog_->CommandApply_Click();
    // The stored type is 3 at list position 2, so the position must not be stored as it is: the
    // list differs between models while the stored value does not.
    EXPECT_EQ(Channel(5)->SignalType, 3);

    ModelName = QStringLiteral("VIROVI");
    // A new dialog is needed for its list to follow the changed model name.
    dialog_ = std::make_unique<FrmCHBatch>();
    OfferOnly({8});
    dialog_->Combo1[5]->setCurrentIndex(3);  // 5Tone, position 3 for the sister model
    dialog_->CommandApply_Click();
    EXPECT_EQ(Channel(5)->SignalType, 3);
}

TEST_F(BatchApplyTest, CustomToneIsNormalisedFirst) {
    SetChannels({{5, "435"}});
    OfferOnly({19});
    // The tone is stored in tenths of a hertz, so 88.5 becomes 885. An empty text and 300 both end
    // as 151.1 Hz, stored as 1511, while 254.1 is still accepted.
    const std::pair<QString, int> cases[] = {
        {"300", 1511}, {"88.5", 885}, {"", 1511}, {"254.1", 2541}};
    for (const auto& [text, stored] : cases) {
        dialog_->Text3->setText(text);
        dialog_->CommandApply_Click();
        EXPECT_EQ(Channel(5)->CustomCtcss, stored) << text.toStdString();
    }
    dialog_->Text3->setText("300");
    dialog_->CommandApply_Click();
    // The box shows the value that was stored in place of the one typed.
    EXPECT_EQ(dialog_->Text3->text(), "151.1");
}

TEST_F(BatchApplyTest, TheDialogStaysOpenWithItsValues) {
    bool closed = false;
    // QDialog sends finished when it is closed, so the flag tells whether Apply closed the dialog.
    QObject::connect(dialog_.get(), &QDialog::finished, [&closed](int) { closed = true; });
    OfferOnly({0});
    dialog_->Text2[0]->setText("435.0071");
    Range(0, 0);
    dialog_->CommandApply_Click();
    EXPECT_FALSE(closed);
    // 435.0071 goes down to 435.005, and the corrected text in the box matches the 043500500
    // stored in the channel.
    EXPECT_EQ(dialog_->Text2[0]->text(), "435.00500");  // validated before the run
    EXPECT_EQ(Rx(1), "043500500");
    dialog_->CommandClose_Click();
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace meridant::test
