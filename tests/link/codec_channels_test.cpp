// Channel and FM list sections of the radio image.
#include "codec_fixture.h"
#include "support/message_box_script.h"

namespace meridant::test {
namespace {

// Checks how the channel table and the FM list lie in the radio image and what a read makes of
// them. A test fills the global configuration, packs it with SetCommDataByFrequency, looks at
// PackOk and at image bytes, and often decodes the image over the same configuration with
// GetCommDataByFrequency. Both calls share that global state, so a test must patch the image
// between them, and loops run SetUp again for the next row. A channel's place follows from its
// number, not its slot, and a clear bitmap bit means in use. A failed pack leaves PackOk false and
// reports one error name.
class ChannelCodecTest : public CodecTest {};

struct FreqCase {
    const char* stored;
    // Two decimal digits a byte, the first in the high half: 043512625 sends 04351262 as 04 35 12
    // 62, and its last 5 is not sent.
    Bytes packed;
    // In these rows an eighth digit of 2 or 7 brings back a ninth of 5, 3 brings 3, 6 brings 6,
    // and 0 or 1 brings 0. A text that breaks this pattern changes on the way, as 043512515 does.
    const char* readBack;
};

// Only eight digits travel; the ninth comes back from the eighth.
TEST_F(ChannelCodecTest, ReceiveFrequencyTravelsAsEightDigitsWithTheNinthRestored) {
    const FreqCase cases[] = {
        {"043512500", {0x04, 0x35, 0x12, 0x50}, "043512500"},
        {"043512625", {0x04, 0x35, 0x12, 0x62}, "043512625"},
        {"043512375", {0x04, 0x35, 0x12, 0x37}, "043512375"},
        {"043512510", {0x04, 0x35, 0x12, 0x51}, "043512510"},
        {"043512515", {0x04, 0x35, 0x12, 0x51}, "043512510"},  // 5 Hz digit lost
        {"043501875", {0x04, 0x35, 0x01, 0x87}, "043501875"},
        {"014533333", {0x01, 0x45, 0x33, 0x33}, "014533333"},
        {"014566666", {0x01, 0x45, 0x66, 0x66}, "014566666"},
        {"0435", {0x04, 0x35, 0x00, 0x00}, "043500000"},  // a short text is filled with 0
    };
    for (const FreqCase& c : cases) {
        SCOPED_TRACE(c.stored);
        SetUp();
        SetChannels({Channel(1, c.stored)});
        SetCommDataByFrequency();
        ASSERT_TRUE(PackOk);
        // The receive frequency fills the first four bytes of the record, and channel 1's record
        // starts at 2000h.
        EXPECT_EQ(ImageBytes(0x2000, 4), c.packed);
        GetCommDataByFrequency();
        ASSERT_EQ(ChannelCount, 3);  // and VFO1 and VFO2, whose zero records decode
        EXPECT_EQ(Channels[0].RxFreq.Text(), QString::fromLatin1(c.readBack));
    }
}

// Channels 1 to 200 lie 32 bytes apart from 2000h, so channel 200 is at 2000h + 199 * 20h = 38E0h.
// The six above 200 have places of their own, and not in one run: 205 and 206 follow 202, while
// 203 and 204 lie at 0280h.
TEST_F(ChannelCodecTest, RecordsLieAtTheirChannelAddresses) {
    const std::pair<int, int> places[] = {{1, 0x2000},   {2, 0x2020},   {200, 0x38E0},
                                          {201, 0x0180}, {202, 0x01A0}, {203, 0x0280},
                                          {204, 0x02A0}, {205, 0x01C0}, {206, 0x01E0}};
    std::vector<ChannelRec> channels;
    for (auto [n, address] : places) channels.push_back(Channel(n, "014512500"));
    SetChannels(channels);
    SetCommDataByFrequency();
    ASSERT_TRUE(PackOk);
    for (auto [n, address] : places) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ImageBytes(address, 4), (Bytes{0x01, 0x45, 0x12, 0x50}));
        EXPECT_EQ(RadioImage[address + 31], 0x00);
    }
    // Stored bits of 1, 2, 200 and the four band-edge channels are cleared; VFO1 and VFO2
    // have no bit of their own and leave the bitmaps alone.
    EXPECT_EQ(RadioImage[0x0100], 0xFC);
    // Channel n owns bit n - 1. Channel 200 is bit 199: byte 199 / 8 = 24 (18h), bit 7, and
    // clearing that one leaves 7Fh.
    EXPECT_EQ(RadioImage[0x0118], 0x7F);
    // Channels 201 to 204 are bits 200 to 203, the low four of byte 25 (19h). Bits 4 and 5, where
    // 205 and 206 would fall, stay set.
    EXPECT_EQ(RadioImage[0x0119], 0xF0);
    EXPECT_EQ(RadioImage[0x0139], 0xF0);  // scan skip 0 clears the same bits
}

// One change to a channel and the one record byte that must show it. The setters are plain
// function pointers, so the lambdas in the tables cannot capture anything.
struct FlagCase {
    const char* what;
    void (*set)(ChannelRec&);
    int offset;
    // The value of the whole byte, not a mask: the other fields sharing the byte must contribute 0
    // for a row to pass.
    uint8_t byte;
};

// Each row is checked both ways: the packed byte first, then the complete decoded channel, so a
// bit that is read into a neighbouring field fails the row too.
TEST_F(ChannelCodecTest, BitFieldsPackIntoTheirBytesAndComeBack) {
    const FlagCase cases[] = {
        {"tx inhibit", [](ChannelRec& c) { c.TxInhibit = 1; }, 9, 0x01},
        {"reverse", [](ChannelRec& c) { c.Reverse = 1; }, 9, 0x02},
        {"bandwidth", [](ChannelRec& c) { c.Bandwidth = 1; }, 9, 0x04},
        {"encode DCS inverted", [](ChannelRec& c) { c.EnDcsInverted = 1; }, 9, 0x10},
        {"encode DCS 754 (octal) bit 8", [](ChannelRec& c) { c.EnDcsCode = 0754; }, 9, 0x20},
        {"encode DCS 754 low byte", [](ChannelRec& c) { c.EnDcsCode = 0754; }, 14, 0xEC},
        {"offset minus", [](ChannelRec& c) { c.OffsetDirection = 1; }, 10, 0x02},
        {"offset plus", [](ChannelRec& c) { c.OffsetDirection = 2; }, 10, 0x03},
        {"power", [](ChannelRec& c) { c.PowerIndex = 1; }, 10, 0x04},
        {"talkaround", [](ChannelRec& c) { c.Talkaround = 1; }, 10, 0x08},
        {"decode DCS inverted", [](ChannelRec& c) { c.DeDcsInverted = 1; }, 10, 0x10},
        {"decode DCS 413 (octal) bit 8", [](ChannelRec& c) { c.DeDcsCode = 0413; }, 10, 0x20},
        {"decode DCS 413 low byte", [](ChannelRec& c) { c.DeDcsCode = 0413; }, 15, 0x0B},
        {"compander", [](ChannelRec& c) { c.Compander = 1; }, 10, 0x40},
        {"encode tone DCS", [](ChannelRec& c) { c.EnToneType = 2; }, 11, 0x02},
        {"decode tone CTCSS", [](ChannelRec& c) { c.DeToneType = 1; }, 11, 0x04},
        {"DTMF code M16", [](ChannelRec& c) { c.DtmfCode = 15; }, 11, 0xF0},
        {"encode CTCSS index", [](ChannelRec& c) { c.EnCtcssIndex = 51; }, 12, 51},
        {"decode CTCSS index", [](ChannelRec& c) { c.DeCtcssIndex = 12; }, 13, 12},
        {"DTMF PTT-ID", [](ChannelRec& c) { c.DtmfPttId = 3; }, 26, 0x03},
        {"5-tone PTT-ID", [](ChannelRec& c) { c.FiveTonePttId = 2; }, 26, 0x20},
        {"custom CTCSS low byte", [](ChannelRec& c) { c.CustomCtcss = 2541; }, 28, 0xED},
        {"custom CTCSS high byte", [](ChannelRec& c) { c.CustomCtcss = 2541; }, 29, 0x09},
        {"busy lock", [](ChannelRec& c) { c.BusyLock = 2; }, 25, 2},
        {"squelch mode", [](ChannelRec& c) { c.SquelchMode = 4; }, 27, 4},
        {"MSK code", [](ChannelRec& c) { c.MskCode = 31; }, 30, 31},
        {"step", [](ChannelRec& c) { c.StepIndex = 8; }, 8, 8},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ChannelRec ch = Channel(1);
        // Cleared before the row's setter runs, so the two custom CTCSS rows still get their 2541.
        // That is 09EDh, sent low byte first: EDh at byte 28, 09h at byte 29.
        ch.CustomCtcss = 0;
        c.set(ch);
        SetChannels({ch});
        SetCommDataByFrequency();
        ASSERT_TRUE(PackOk);
        EXPECT_EQ(RadioImage[0x2000 + c.offset], c.byte);

        ChannelRec expected = ch;
        // The read also fills the separate bit 8 fields, which the setters leave alone, so the
        // expected values are derived from the codes. Octal 754 is 492 = 1ECh: bit 8 is 1 and the
        // low byte is ECh.
        expected.EnDcsBit8 = ch.EnDcsCode >> 8;
        expected.DeDcsBit8 = ch.DeDcsCode >> 8;
        // A name read from zero bytes comes back as a text that begins with a NUL, which is not
        // the same as the name that was packed.
        expected.Name = QString(QChar(0));
        GetCommDataByFrequency();
        ASSERT_EQ(ChannelCount, 3);
        EXPECT_EQ(Channels[0], expected);
    }
}

TEST_F(ChannelCodecTest, RadioOffsetDirectionOneReadsAsNone) {
    SetChannels({Channel(1)});
    SetCommDataByFrequency();
    // Patched in after packing, because directions 0, 1 and 2 pack as 0, 2 and 3 and so never
    // produce a 1 in these two bits.
    RadioImage[0x2000 + 10] = 0x01;
    GetCommDataByFrequency();
    EXPECT_EQ(Channels[0].OffsetDirection, 0);
}

// Signal types 2 and 3 both pack as 2 on the first model and both come back as 3, so a stored 2
// does not survive the trip there. The other model sends the two values unchanged.
TEST_F(ChannelCodecTest, FiveToneSignallingTravelsAsTwoExceptOnVirovi) {
    struct Case {
        const char* model;
        int16_t signal;
        uint8_t byte;
        int16_t readBack;
    };
    const Case cases[] = {
        {"RIDANT", 3, 2, 3}, {"RIDANT", 2, 2, 3}, {"RIDANT", 1, 1, 1},
        {"RIDANT", 4, 4, 4}, {"VIROVI", 3, 3, 3}, {"VIROVI", 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.model).arg(c.signal).toStdString());
        SetUp();
        // Both directions depend on the model, so it has to be in place before packing and stay
        // the same until the read is done.
        ModelName = QString::fromLatin1(c.model);
        ChannelRec ch = Channel(1);
        ch.SignalType = c.signal;
        SetChannels({ch});
        SetCommDataByFrequency();
        EXPECT_EQ(RadioImage[0x2000 + 16], c.byte);
        GetCommDataByFrequency();
        EXPECT_EQ(Channels[0].SignalType, c.readBack);
    }
}

TEST_F(ChannelCodecTest, NamesAreSpacePaddedAndEmptyNamesAreZero) {
    ChannelRec named = Channel(1);
    named.Name = "AB";
    ChannelRec unnamed = Channel(2);
    unnamed.Name = "";
    SetChannels({named, unnamed});
    SetCommDataByFrequency();
    // The name takes six bytes from byte 19 of the record, filled up with blanks (20h). An empty
    // name is not blank-filled but sent as six zero bytes.
    EXPECT_EQ(ImageBytes(0x2000 + 19, 6), (Bytes{0x41, 0x42, 0x20, 0x20, 0x20, 0x20}));
    EXPECT_EQ(ImageBytes(0x2020 + 19, 6), (Bytes(6, 0x00)));
    GetCommDataByFrequency();
    // The read sets a NUL right behind the last letter and leaves the remaining blanks, so
    // comparing the full text needs all six characters.
    EXPECT_EQ(Channels[0].Name.Text(), QStringLiteral("AB") + QChar(0) + QStringLiteral("   "));
    EXPECT_EQ(Channels[1].Name.Trimmed(), QString());
}

// A clear stored bit alone does not bring a channel back: its frequency must decode as well. An
// empty frequency packs as four FFh bytes, which do not.
TEST_F(ChannelCodecTest, StoredChannelWithoutReceiveFrequencyIsDroppedOnRead) {
    ChannelRec empty = Channel(3);
    empty.RxFreq = "";
    SetChannels({Channel(1), empty});
    SetCommDataByFrequency();
    ASSERT_TRUE(PackOk);
    EXPECT_EQ(ImageBytes(0x2040, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(RadioImageView().Bit(0x0100, 2));    // stored bit cleared all the same
    SetImageBytes(0x01C0, {0xFF, 0xFF, 0xFF, 0xFF});  // VFO1 and VFO2 without a frequency
    SetImageBytes(0x01E0, {0xFF, 0xFF, 0xFF, 0xFF});
    GetCommDataByFrequency();
    // Without the two FFh patches above, the zero records of VFO1 and VFO2 would decode as
    // frequencies and the count would be 3.
    ASSERT_EQ(ChannelCount, 1);
    EXPECT_EQ(Channels[0].Number, 1);
}

TEST_F(ChannelCodecTest, VfoChannelsAreReadWheneverTheirFrequencyDecodes) {
    ChannelRec vfo1 = Channel(205);
    vfo1.ScanSkip = 0;
    ChannelRec vfo2 = Channel(206);
    vfo2.ScanSkip = 1;
    SetChannels({vfo1, vfo2});
    SetCommDataByFrequency();
    // Channels 205 and 206 would be bits 4 and 5 of byte 25; the byte staying FFh shows that
    // neither bitmap is touched for them.
    EXPECT_EQ(RadioImage[0x0119], 0xFF);
    EXPECT_EQ(RadioImage[0x0139], 0xFF);
    GetCommDataByFrequency();
    ASSERT_EQ(ChannelCount, 2);
    // VFO1's scan skip comes from bit 204, which the packer never clears.
    EXPECT_EQ(Channels[0].ScanSkip, 1);
    EXPECT_EQ(Channels[1].Number, 206);
    EXPECT_EQ(Channels[1].ScanSkip, 1);  // VFO2 keeps its own value
}

// After a read the list is in channel-number order; the fields the radio does not keep come
// from the same channel before the read, never from whichever channel stood in that slot.
TEST_F(ChannelCodecTest, FieldsTheRadioDoesNotKeepFollowTheChannelNumber) {
    ChannelRec one = Channel(1);
    one.PttIdCode = "11111";
    one.ScramblerIndex = 4;
    ChannelRec two = Channel(2);
    two.PttIdCode = "22222";
    two.ScramblerIndex = 7;
    ChannelRec five = Channel(5);
    five.PttIdCode = "55555";
    ChannelRec vfo2 = Channel(206);
    vfo2.ScanSkip = 1;
    vfo2.PttIdOn = 1;

    // The radio holds channels 1, 3 and VFO2.
    SetChannels({Channel(3), one, vfo2});
    SetCommDataByFrequency();
    ASSERT_TRUE(PackOk);

    // Left at zero, VFO1's record would decode and appear between channels 3 and 206.
    SetImageBytes(0x01C0, {0xFF, 0xFF, 0xFF, 0xFF});  // VFO1 without a frequency

    // Replaces the configuration while the image keeps the first list. Channel 3 will land in slot
    // 1, where channel 2 stands now, and VFO2 in slot 2, where channel 5 stands, so values carried
    // over by slot would show up as 22222 or 55555.
    SetChannels({one, two, five, Channel(206), Channel(7)});
    GetCommDataByFrequency();
    ASSERT_EQ(ChannelCount, 3);
    EXPECT_EQ(Channels[0].Number, 1);
    EXPECT_EQ(Channels[0].PttIdCode.Text(), QStringLiteral("11111"));
    EXPECT_EQ(Channels[0].ScramblerIndex, 4);
    EXPECT_EQ(Channels[1].Number, 3);
    EXPECT_EQ(Channels[1].PttIdCode.Text(), QStringLiteral("00000"));  // a blank channel's
    EXPECT_EQ(Channels[1].ScramblerIndex, 0);
    EXPECT_EQ(Channels[2].Number, 206);
    EXPECT_EQ(Channels[2].ScanSkip, 0);  // VFO2's own value before the read
    EXPECT_EQ(Channels[2].PttIdOn, 0);
    // The read does not clear the rest of the array: ChannelCount is what tells valid slots from
    // leftovers, here a second 206.
    EXPECT_EQ(Channels[3].Number, 206);  // slots from the count on keep what they held
    EXPECT_EQ(Channels[4].Number, 7);
}

// Entries 0 to 99 lie four bytes apart from 0610h, with a bitmap at 0260h. Entry 100 stands alone
// at 0600h, ahead of the list, and has no bit in the bitmap.
TEST_F(ChannelCodecTest, FmListPacksEveryEntryAndReadsTheUsedOnes) {
    // A reference into the live configuration, so the checks after the read see the decoded
    // values.
    auto& fm = CurData.FmRadioChannels;
    fm[0].Used = 1;
    fm[0].Freq = "01080000";
    fm[1].Used = 0;
    fm[1].Freq = "00881000";
    fm[2].Used = 1;
    fm[2].Freq = "";
    fm[100].Used = 1;
    fm[100].Freq = "00950000";
    SetCommDataByFrequency();
    EXPECT_EQ(ImageBytes(0x0610, 12),
              (Bytes{0x01, 0x08, 0x00, 0x00, 0x00, 0x88, 0x10, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ImageBytes(0x0600, 4), (Bytes{0x00, 0x95, 0x00, 0x00}));
    // FAh is 11111010b: bits 0 and 2 are clear. Entry 1 keeps its bit set although its digits were
    // packed.
    EXPECT_EQ(RadioImage[0x0260], 0xFA);  // entries 0 and 2 in use
    EXPECT_EQ(RadioImage[0x026C], 0xFF);  // no bits beyond entry 99

    GetCommDataByFrequency();
    EXPECT_EQ(fm[0].Used, 1);
    EXPECT_EQ(fm[1].Used, 0);
    EXPECT_EQ(fm[1].Freq.Text(), QStringLiteral("00881000"));  // digits kept
    EXPECT_EQ(fm[2].Used, 0);                                  // no frequency: not in use after all
    EXPECT_EQ(fm[2].Freq.Text(), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(fm[100].Used, 1);
    EXPECT_EQ(fm[57].Number, 58);
}

// ---- A channel table that cannot be placed, and values wider than their bits ----

TEST_F(ChannelCodecTest, ChannelNumbersOutsideTheTableFailWithoutWritingAnything) {
    struct Case {
        const char* what;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {"number 0", {1, 0}},
        {"number 207", {207}},
        {"negative number", {-3}},
        {"duplicate number", {4, 9, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::vector<ChannelRec> channels;
        for (int n : c.numbers) channels.push_back(Channel(n));
        SetChannels(channels);
        // A copy of the whole image, so that a stray write at any address is noticed, not just one
        // in the channel records.
        const auto before = RadioImage;
        PackMessages pack;
        SetCommDataByFrequency(pack.Report());
        EXPECT_FALSE(PackOk);
        EXPECT_EQ(pack.told, QStringList{"SetCommDataByFrequencyError"});
        EXPECT_EQ(FirstDifference(before, RadioImage), std::nullopt);
    }
}

TEST_F(ChannelCodecTest, ChannelCountAboveTheTableFails) {
    SetChannels({Channel(1)});
    // Raised by hand after SetChannels, so that the count alone is out of range: the table has
    // room for 206.
    ChannelCount = 207;
    const auto before = RadioImage;
    PackMessages pack;
    SetCommDataByFrequency(pack.Report());
    EXPECT_FALSE(PackOk);
    EXPECT_EQ(pack.told, QStringList{"SetCommDataByFrequencyError"});
    EXPECT_EQ(FirstDifference(before, RadioImage), std::nullopt);
}

// A flag byte is the sum of its fields times their bit weights: a value wider than its bits
// runs into the bits above it, and only a byte outside 0..255 fails.
TEST_F(ChannelCodecTest, ValuesWiderThanTheirBitsRunIntoTheBitsAbove) {
    // A field's weight is the value of its lowest bit. Bandwidth counts 4, so a value of 4 gives
    // 16 = 10h; DCS code 512 has 512 >> 8 = 2 for its high part, which counts 32, giving 40h.
    const FlagCase cases[] = {
        {"reverse 2", [](ChannelRec& c) { c.Reverse = 2; }, 9, 0x04},
        {"tx inhibit 3", [](ChannelRec& c) { c.TxInhibit = 3; }, 9, 0x03},
        {"tx inhibit 2 and reverse 1 add up",
         [](ChannelRec& c) {
             // 2 * 1 + 1 * 2 = 4. Joining the fields with a bitwise OR would give 2 instead, so
             // this row pins down the addition.
             c.TxInhibit = 2;
             c.Reverse = 1;
         },
         9, 0x04},
        {"bandwidth 4", [](ChannelRec& c) { c.Bandwidth = 4; }, 9, 0x10},
        {"DCS code 512 (bit 8 counts 2)", [](ChannelRec& c) { c.EnDcsCode = 512; }, 9, 0x40},
        {"DCS code 512 low byte", [](ChannelRec& c) { c.EnDcsCode = 512; }, 14, 0x00},
        {"offset direction 3 (radio value 4)", [](ChannelRec& c) { c.OffsetDirection = 3; }, 10,
         0x04},
        {"power 4", [](ChannelRec& c) { c.PowerIndex = 4; }, 10, 0x10},
        {"compander 2 fills the spare bit", [](ChannelRec& c) { c.Compander = 2; }, 10, 0x80},
        {"encode tone type 4", [](ChannelRec& c) { c.EnToneType = 4; }, 11, 0x04},
        {"DTMF PTT-ID 16", [](ChannelRec& c) { c.DtmfPttId = 16; }, 26, 0x10},
        {"a full byte", [](ChannelRec& c) { c.TxInhibit = 255; }, 9, 0xFF},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ChannelRec ch = Channel(1);
        c.set(ch);
        SetChannels({ch});
        MsgBoxScript script;  // no message expected
        SetCommDataByFrequency();
        ASSERT_TRUE(PackOk);
        EXPECT_EQ(RadioImage[0x2000 + c.offset], c.byte);
    }

    // The radio reads the bits as they stand: reverse 2 comes back as bandwidth 1.
    SetUp();
    ChannelRec ch = Channel(1);
    // Reverse counts 2, so 2 * 2 = 4 sets bit 2, which is bandwidth's bit.
    ch.Reverse = 2;
    SetChannels({ch});
    SetCommDataByFrequency();
    GetCommDataByFrequency();
    ASSERT_NE(FindChannel(1), nullptr);
    EXPECT_EQ(FindChannel(1)->Reverse, 0);
    EXPECT_EQ(FindChannel(1)->Bandwidth, 1);
}

TEST_F(ChannelCodecTest, BytesOutsideZeroTo255FailTheSection) {
    // The limit applies to the sum as well as to single values. DTMF code 16 gives 16 * 16 = 256,
    // one too many, while 15 gives 240 and packs.
    const std::pair<const char*, void (*)(ChannelRec&)> cases[] = {
        {"DTMF code 16 makes 256", [](ChannelRec& c) { c.DtmfCode = 16; }},
        {"tx inhibit 255 and reverse 1",
         [](ChannelRec& c) {
             // 255 alone fills the byte and still packs; reverse adds 2, and 257 no longer fits.
             c.TxInhibit = 255;
             c.Reverse = 1;
         }},
        {"negative power", [](ChannelRec& c) { c.PowerIndex = -1; }},
        {"negative DCS code", [](ChannelRec& c) { c.DeDcsCode = -1; }},
        {"step 256", [](ChannelRec& c) { c.StepIndex = 256; }},
        {"negative CTCSS index", [](ChannelRec& c) { c.EnCtcssIndex = -1; }},
        {"negative custom tone", [](ChannelRec& c) { c.CustomCtcss = -5; }},
        {"signal type 300", [](ChannelRec& c) { c.SignalType = 300; }},
        {"frequency with a letter", [](ChannelRec& c) { c.RxFreq = "0435G2500"; }},
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        SetUp();
        ChannelRec ch = Channel(1);
        spoil(ch);
        SetChannels({ch});
        PackMessages pack;
        SetCommDataByFrequency(pack.Report());
        EXPECT_FALSE(PackOk);
        EXPECT_EQ(pack.told, QStringList{"SetCommDataByFrequencyError"});
        // 0610h is where the FM list starts. It is packed after the channels by the same call, so
        // a failing channel leaves it at 0.
        EXPECT_EQ(ImageBytes(0x0610, 4), Bytes(4, 0x00));  // nothing after the channel packed
    }
}

TEST_F(ChannelCodecTest, CustomToneBeyondTheSignedRangeKeepsTheChannelsValue) {
    ChannelRec ch = Channel(1);
    ch.CustomCtcss = 1000;
    SetChannels({ch});
    SetCommDataByFrequency();
    // Only the high byte is changed. 1000 is 03E8h, so the radio now holds 90E8h = 37096, more
    // than the 32767 a signed 16-bit field can take.
    RadioImage[0x2000 + 29] = 0x90;
    GetCommDataByFrequency();
    ASSERT_NE(FindChannel(1), nullptr);
    EXPECT_EQ(FindChannel(1)->CustomCtcss, 1000);
}

}  // namespace
}  // namespace meridant::test
