// The radio image as a whole: start pattern, the pack and unpack sequences with their
// early-stop rules, the scan and alarm blocks, and the adoption of the radio's identity.
#include "codec_fixture.h"
#include "link/exchange/identification.h"
#include "support/message_box_script.h"
#include "support/recorded_questions.h"

namespace meridant::test {
namespace {

class ImageTest : public CodecTest {};

// The fill of 5Ah before InitCommData makes each byte that the call does not write stand out. Only
// the first sixteen bytes may still hold it afterwards; the rest must have been overwritten, with
// FFh in the bitmaps and 00h elsewhere.
TEST_F(ImageTest, StartPatternMarksEveryListEmptyAndLeavesTheFirstBlockAlone) {
    RadioImage.fill(0x5A);
    InitCommData();
    // The ranges join without a gap from 0000h to 3FFFh, each starting one past the end of the one
    // before, so a byte wrongly touched between two bitmaps is found as well.
    const struct {
        int first, last;
        uint8_t value;
    } ranges[] = {{0x0000, 0x000F, 0x5A}, {0x0010, 0x00FF, 0x00}, {0x0100, 0x015F, 0xFF},
                  {0x0160, 0x025F, 0x00}, {0x0260, 0x026F, 0xFF}, {0x0270, 0x037F, 0x00},
                  {0x0380, 0x039F, 0xFF}, {0x03A0, 0x3FFF, 0x00}};
    for (const auto& r : ranges)
        for (int a = r.first; a <= r.last; ++a)
            ASSERT_EQ(RadioImage[a], r.value) << "at " << Hex(a).toStdString();
}

TEST_F(ImageTest, ConfigurationWithNothingInUsePacksAllBitmapsEmpty) {
    ClearLists();
    // In the bitmaps a cleared bit marks an entry in use. With the lists emptied the pack has no
    // bit to clear, so the FFh of the start pattern must still stand in the three areas checked
    // below.
    SetCommData();
    ASSERT_TRUE(PackOk);
    for (int a = 0x0100; a <= 0x015F; ++a) ASSERT_EQ(RadioImage[a], 0xFF) << Hex(a).toStdString();
    for (int a = 0x0260; a <= 0x026F; ++a) ASSERT_EQ(RadioImage[a], 0xFF) << Hex(a).toStdString();
    for (int a = 0x0380; a <= 0x039F; ++a) ASSERT_EQ(RadioImage[a], 0xFF) << Hex(a).toStdString();
}

TEST_F(ImageTest, ScanAndAlarmBlocksAreByteCopies) {
    ScanRec& scan = CurData.SettingsData.Scan;
    scan = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    AlarmRec& alarm = CurData.SettingsData.Alarm;
    // Twelve alarm fields go into a sixteen-byte block: seven from 03A0h, a gap at 03A7h, five
    // from 03A8h, two more unused bytes, and RxAlarmTime in the last byte, 03AFh.
    alarm = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    CurData.RxAlarmTime = 180;
    SetCommDataByScan();
    SetCommDataByAlarm();
    EXPECT_EQ(ImageBytes(0x03B0, 14), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(ImageBytes(0x03A0, 16),
              (Bytes{21, 22, 23, 24, 25, 26, 27, 0, 28, 29, 30, 31, 32, 0, 0, 180}));

    // Copies are needed here because scan and alarm are references into CurData, and both records
    // are cleared before the read.
    const ScanRec packedScan = scan;
    const AlarmRec packedAlarm = alarm;
    scan = {};
    alarm = {};
    SetImageBytes(0x03A7, {0xEE});  // bytes outside the block are ignored on a read
    SetImageBytes(0x03AD, {0xEE, 0xEE});
    GetCommDataByScan();
    GetCommDataByAlarm();
    EXPECT_EQ(scan, packedScan);
    EXPECT_EQ(alarm, packedAlarm);
    EXPECT_EQ(CurData.RxAlarmTime, 180);
}

TEST_F(ImageTest, FailedChannelSectionStopsThePackWithOneMessage) {
    // The number 0 makes the channel section fail, and that ends the whole sequence. The alarm
    // block comes before the channels and is already in the image, while the options and even the
    // MSK settings stay at 00h.
    Channels[0].Number = 0;
    PackMessages pack;
    SetCommData(pack.Report());
    EXPECT_FALSE(PackOk);
    EXPECT_EQ(pack.told, QStringList{"SetCommDataByFrequencyError"});
    EXPECT_EQ(RadioImage[0x03A0 + 0xC], CurData.SettingsData.Alarm.LoneWorkerTime);  // before
    EXPECT_EQ(RadioImage[0x0220], 0x00);  // options not packed
    EXPECT_EQ(RadioImage[0x017E], 0x00);  // MSK not packed
}

TEST_F(ImageTest, FailedSignallingSectionSkipsTheRestButStillPacksAmAndMsk) {
    // 999 does not fit in one byte, so the option section fails. Unlike a channel failure this
    // drops only the signalling sections and the book that follow; AM and MSK are still packed.
    CurData.SettingsData.Options.Tot = 999;
    CurData.AmChannelFreqs[0] = "118.0000";
    PackMessages pack;
    SetCommData(pack.Report());
    EXPECT_FALSE(PackOk);
    EXPECT_EQ(pack.told, QStringList{"SetCommDataByOptionError"});
    EXPECT_EQ(RadioImage[0x0324], 0x00);                                // 5-tone not packed
    EXPECT_EQ(ImageBytes(0x0300, 2), Bytes(2, 0x00));                   // 2-tone not packed
    EXPECT_EQ(RadioImage[0x02E6], 0x00);                                // DTMF not packed
    EXPECT_EQ(RadioImage[0x1C00], 0x00);                                // book not packed
    // The text 118.0000 loses its point and becomes the eight digits 01180000, sent two to a byte.
    EXPECT_EQ(ImageBytes(0x3900, 4), (Bytes{0x01, 0x18, 0x00, 0x00}));  // AM packed
    EXPECT_EQ(ImageBytes(0x017E, 2), (Bytes{0x01, 0x45}));              // MSK packed
}

TEST_F(ImageTest, SignallingAndMskFailuresEachShowTheirMessage) {
    // Two separate failures: an ID length above the five digits of the field, and an MSK ID that
    // is not hexadecimal. The 5-tone failure does not keep MSK from running, so both messages
    // arrive, in packing order.
    CurData.SettingsData.FiveTone.OwnIdLen = 9;
    CurData.Msk.Params.OwnId = "XXXX";
    PackMessages pack;
    SetCommData(pack.Report());
    EXPECT_FALSE(PackOk);
    EXPECT_EQ(pack.told, (QStringList{"SetCommDataBy5ToneError", "SetCommDataByMSKError"}));
    EXPECT_EQ(RadioImage[0x0220], 0x01);  // the options before the 5-tone section were packed
}

TEST_F(ImageTest, NewDocumentPacksWithoutAnyMessage) {
    MsgBoxScript script;
    PackMessages pack;
    // This is the baseline for the failure tests: as the untouched document packs, the one field
    // they spoil is what causes their message.
    SetCommData(pack.Report());
    EXPECT_TRUE(PackOk);
    EXPECT_TRUE(pack.told.isEmpty());
}

TEST_F(ImageTest, ReadAdoptsTheRadiosModelAndBand) {
    RadioModelCode = QStringLiteral("RIDANT");
    RadioBandCode = 7;
    RadioBandText = BandTextOf(7);
    RecordedQuestions questions;
    EXPECT_TRUE(AdoptRadioIdent(questions));
    EXPECT_TRUE(questions.told.empty());
    EXPECT_EQ(BandIndex, 7);
    EXPECT_EQ(BandText, BandTextOf(7));
    // The numeric limits must follow the new band text too, since SetUp had parsed those of band
    // 0.
    EXPECT_EQ(BandLow[0], 446.0);
    EXPECT_EQ(BandHigh[1], 146.0);
    EXPECT_EQ(ModelDisplayName, QStringLiteral("MERI-DANT"));
}

TEST_F(ImageTest, BandCodeOutsideTheVariantsIsNeverAdopted) {
    for (int16_t code : {8, 0x30, 255, -1}) {
        SCOPED_TRACE(code);
        // Each code has to start from band 0 and model RIDANT again, as the checks at the end
        // compare with exactly that state.
        SetUp();
        // The model code differs from the current one as well, so the last check shows that a
        // refused band also keeps the model from being adopted.
        RadioModelCode = QStringLiteral("VAVUDE");
        RadioBandCode = code;
        RadioBandText = BandTextOf(code);
        RecordedQuestions questions;
        EXPECT_FALSE(AdoptRadioIdent(questions));
        ASSERT_EQ(questions.told.size(), 1U);
        EXPECT_EQ(questions.told[0].text, QStringLiteral("Frequencys is wrong!"));
        EXPECT_EQ(questions.told[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(BandIndex, 0);
        EXPECT_EQ(BandText, BandTextOf(0));
        EXPECT_EQ(BandHigh[0], 480.0);
        EXPECT_EQ(ModelName, QStringLiteral("RIDANT"));
    }
}

}  // namespace
}  // namespace meridant::test
