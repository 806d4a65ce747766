// 5-tone section of the radio image.
#include "codec_fixture.h"
#include "support/message_box_script.h"

namespace meridant::test {
namespace {

class FiveToneCodecTest : public CodecTest {
protected:
    FiveToneBlock& fiveTone() { return CurData.SettingsData.FiveTone; }

    static FiveToneEntry Entry(const char* code, int len, int duration = 70) {
        FiveToneEntry e;
        e.Empty = 0;
        e.Code = code;
        e.CodeLen = static_cast<uint8_t>(len);
        e.Duration = static_cast<uint8_t>(duration);
        return e;
    }
};

TEST_F(FiveToneCodecTest, ListCodesPackTwoDigitsAByteEndingInTheRepeatDigit) {
    struct Case {
        const char* code;
        int len;
        Bytes packed;
        const char* readBack;
    };
    const Case cases[] = {
        {"12345", 5, {0x12, 0x34, 0x5E}, "12345"},
        {"12", 4, {0x12, 0xEE}, "12EE"},
        {"ABCDEF", 6, {0xAB, 0xCD, 0xEF}, "ABCDEF"},
        {"123456", 3, {0x12, 0x3E}, "123"},
        {"", 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        fiveTone().Entries[9] = Entry(c.code, c.len);
        SetCommDataBy5Tone();
        ASSERT_TRUE(PackOk);
        const int a = 0x0D00 + 32 * 9;
        EXPECT_EQ(RadioImage[a + 2], c.len);
        EXPECT_EQ(ImageBytes(a + 4, static_cast<int>(c.packed.size())), c.packed);
        EXPECT_EQ(RadioImage[a + 4 + c.packed.size()], 0x00);
        GetCommDataBy5Tone();
        EXPECT_EQ(fiveTone().Entries[9].Code.Trimmed(), QString::fromLatin1(c.readBack));
        EXPECT_EQ(fiveTone().Entries[9].Empty, 0);
    }
}

TEST_F(FiveToneCodecTest, EntriesCarryStandardDurationAndName) {
    FiveToneEntry e = Entry("123", 3, 20);  // a duration outside 30..100 travels as 70
    e.Standard = 6;
    e.Name = "AB";
    fiveTone().Entries[0] = e;
    fiveTone().Entries[1] = Entry("1", 1);
    fiveTone().Entries[1].Name = "";
    fiveTone().Entries[2] = Entry("9", 1);
    fiveTone().Entries[2].Empty = 1;
    SetCommDataBy5Tone();
    ASSERT_TRUE(PackOk);
    EXPECT_EQ(ImageBytes(0x0D00, 4), (Bytes{0x00, 6, 3, 70}));
    EXPECT_EQ(ImageBytes(0x0D00 + 24, 7), (Bytes{'A', 'B', ' ', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(ImageBytes(0x0D20 + 24, 7), Bytes(7, 0x00));
    EXPECT_EQ(RadioImage[0x0D40 + 4], 0x9E);  // an empty entry is written all the same
    EXPECT_EQ(RadioImage[0x0390], 0xFC);
    EXPECT_EQ(fiveTone().Entries[0].Duration, 20);  // the configuration keeps its value

    GetCommDataBy5Tone();
    EXPECT_EQ(fiveTone().Entries[0].Duration, 70);
    EXPECT_EQ(fiveTone().Entries[0].Standard, 6);
    EXPECT_EQ(fiveTone().Entries[0].Name.Trimmed(), QStringLiteral("AB"));
    EXPECT_EQ(fiveTone().Entries[2].Empty, 1);
}

TEST_F(FiveToneCodecTest, BotAndEotUseTheEntryLayoutWithoutName) {
    fiveTone().Bot = Entry("1234567890ABCDEF12345678", 24);
    fiveTone().Eot = Entry("7", 1, 100);
    SetCommDataBy5Tone();
    ASSERT_TRUE(PackOk);
    EXPECT_EQ(ImageBytes(0x0360, 16), (Bytes{0, 0, 24, 70, 0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD,
                                             0xEF, 0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(ImageBytes(0x0370, 6), (Bytes{0, 0, 1, 100, 0x7E, 0x00}));
    fiveTone().Bot.Name = "KEEP";
    GetCommDataBy5Tone();
    EXPECT_EQ(fiveTone().Bot.Code.Trimmed(), QStringLiteral("1234567890ABCDEF12345678"));
    EXPECT_EQ(fiveTone().Bot.Name.Trimmed(), QStringLiteral("KEEP"));  // does not travel
    EXPECT_EQ(fiveTone().Eot.Code.Trimmed(), QStringLiteral("7"));
}

TEST_F(FiveToneCodecTest, InformationCodesPackOneDigitAByte) {
    FiveToneSpecial& s = fiveTone().Special[2];
    s.Function = 3;
    s.Response = 1;
    s.Code = "A1";
    s.CodeLen = 2;
    s.Name = "KILL";
    fiveTone().Special[3].Code = "1";
    fiveTone().Special[3].CodeLen = 3;
    SetCommDataBy5Tone();
    ASSERT_TRUE(PackOk);
    const int a = 0x0500 + 32 * 2;
    EXPECT_EQ(ImageBytes(a, 5), (Bytes{3, 1, 2, 0x0A, 0x01}));
    EXPECT_EQ(ImageBytes(a + 16, 7), (Bytes{'K', 'I', 'L', 'L', 0, 0, 0}));
    EXPECT_EQ(ImageBytes(0x0560 + 3, 3), (Bytes{0x01, 0x0E, 0x0E}));

    GetCommDataBy5Tone();
    EXPECT_EQ(s.Code.Trimmed(), QStringLiteral("A1"));
    EXPECT_EQ(s.Name.Trimmed(), QStringLiteral("KILL"));

    // FFh reads as 0; a name starting with 00h is empty whatever the configuration held.
    SetImageBytes(a, {0xFF, 0xFF, 0xFF});
    RadioImage[a + 16] = 0x00;
    GetCommDataBy5Tone();
    EXPECT_EQ(s.Function, 0);
    EXPECT_EQ(s.CodeLen, 0);
    EXPECT_EQ(s.Name.Trimmed(), QString());
}

TEST_F(FiveToneCodecTest, OwnIdDigitsAndSettings) {
    FiveToneBlock& f = fiveTone();
    f.OwnId = "12345";
    f.OwnIdLen = 5;
    f.FirstDigitDelay = 20;
    f.PauseCode = 0x0B;
    f.PostPauseDelay = 7;
    CurData.FiveToneDecodeTime = 9;
    SetCommDataBy5Tone();
    ASSERT_TRUE(PackOk);
    EXPECT_EQ(ImageBytes(0x0323, 8), (Bytes{5, f.ToneDuration, 1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(ImageBytes(0x032F, 7), (Bytes{20, 0, static_cast<uint8_t>(f.Separator), 0x0B,
                                            static_cast<uint8_t>(f.PauseTime), 9, 7}));
    f.OwnId = "";
    GetCommDataBy5Tone();
    EXPECT_EQ(f.OwnId.Text(), QStringLiteral("12345") + QChar(0));
    EXPECT_EQ(CurData.FiveToneDecodeTime, 9);
}

TEST_F(FiveToneCodecTest, OwnIdsAndCodesThatCannotBePackedFail) {
    const std::pair<const char*, void (*)(FiveToneBlock&)> cases[] = {
        {"own ID shorter than its length",
         [](FiveToneBlock& f) {
             f.OwnId = "12";
             f.OwnIdLen = 5;
         }},
        {"own ID with a letter",
         [](FiveToneBlock& f) {
             f.OwnId = "12A45";
             f.OwnIdLen = 5;
         }},
        {"code with a letter past F", [](FiveToneBlock& f) { f.Entries[4] = Entry("12G", 3); }},
        {"information code with a letter past F",
         [](FiveToneBlock& f) {
             f.Special[1].Code = "1X";
             f.Special[1].CodeLen = 2;
         }},
        {"word that does not fit a byte", [](FiveToneBlock& f) { f.PauseTime = 256; }},
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        SetUp();
        spoil(fiveTone());
        PackMessages pack;
        SetCommDataBy5Tone(pack.Report());
        EXPECT_FALSE(PackOk);
        EXPECT_EQ(pack.told, QStringList{"SetCommDataBy5ToneError"});
    }
}

// Lengths travel as they stand, whatever room their record has. A code longer than its room
// is sent up to the end of its record and no further: the BOT code never reaches the EOT code,
// the EOT code never the bitmaps after it, a list entry or information code never the next
// record (the last information code lies just before the FM list).
TEST_F(FiveToneCodecTest, LengthsBeyondTheirRoomAreSentAsTheyStand) {
    const QString forty = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");
    FiveToneBlock& f = fiveTone();
    f.OwnId = "123456";
    f.OwnIdLen = 6;
    f.Bot = Entry("1234567890ABCDEF12345678", 30);
    f.Eot = Entry("7", 255);
    f.Entries[0] = Entry("", 41);
    f.Entries[0].Code = forty;
    f.Entries[0].Name = "AB";
    f.Entries[97] = Entry("", 60);
    f.Entries[97].Code = forty;
    f.Entries[98] = Entry("1", 1);
    f.Entries[99] = Entry("1", 255);
    f.Special[0].Code = "123456789ABC";
    f.Special[0].CodeLen = 13;
    f.Special[0].Name = "NAME";
    f.Special[7].Code = "1";
    f.Special[7].CodeLen = 255;
    MsgBoxScript script;  // no message expected
    SetCommDataBy5Tone();
    ASSERT_TRUE(PackOk);

    // Own ID of 6: five digits, the sixth byte left as it was.
    EXPECT_EQ(RadioImage[0x0323], 6);
    EXPECT_EQ(ImageBytes(0x0325, 6), (Bytes{1, 2, 3, 4, 5, 0}));
    // BOT: count 30, 24 digits; EOT: count 255, filled with the repeat digit to its end.
    EXPECT_EQ(RadioImage[0x0362], 30);
    EXPECT_EQ(ImageBytes(0x036C, 4), (Bytes{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(ImageBytes(0x0370, 4), (Bytes{0, 0, 255, 70}));
    EXPECT_EQ(ImageBytes(0x0374, 12),
              (Bytes{0x7E, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(ImageBytes(0x0380, 16), Bytes(16, 0xFF));
    // A list code of 41: its 21st byte runs into the name, which is written after it.
    EXPECT_EQ(RadioImage[0x0D02], 41);
    EXPECT_EQ(ImageBytes(0x0D04 + 18, 2), (Bytes{0x45, 0x67}));
    EXPECT_EQ(ImageBytes(0x0D18, 8), (Bytes{'A', 'B', ' ', ' ', ' ', ' ', ' ', 0x00}));
    // A list code of 60 fills its record to byte 31 and leaves the next one alone; entry
    // 99's stops at the book.
    const int a97 = 0x0D00 + 32 * 97;
    EXPECT_EQ(RadioImage[a97 + 2], 60);
    EXPECT_EQ(RadioImage[a97 + 31], 0xEE);
    EXPECT_EQ(ImageBytes(a97 + 32 + 4, 2), (Bytes{0x1E, 0x00}));
    EXPECT_EQ(RadioImage[a97 + 32 + 31], 0x00);
    EXPECT_EQ(RadioImage[0x197F], 0xEE);
    EXPECT_EQ(ImageBytes(0x1980, 16), Bytes(16, 0x00));
    // An information code of 13: its 13th digit lands in the unused byte 15.
    EXPECT_EQ(ImageBytes(0x0502, 14),
              (Bytes{13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0A, 0x0B, 0x0C, 0x0E}));
    EXPECT_EQ(ImageBytes(0x0510, 7), (Bytes{'N', 'A', 'M', 'E', 0, 0, 0}));
    // The last information code of 255 digits stops at the FM list.
    EXPECT_EQ(RadioImage[0x05E2], 255);
    EXPECT_EQ(RadioImage[0x05FF], 0x0E);
    EXPECT_EQ(ImageBytes(0x0600, 32), Bytes(32, 0x00));

    // The BOT code of 30 leaves the EOT record as a BOT code of 24 does.
    SetUp();
    fiveTone().Bot = Entry("1234567890ABCDEF12345678", 24);
    SetCommDataBy5Tone();
    const Bytes eot = ImageBytes(0x0370, 16);
    SetUp();
    fiveTone().Bot = Entry("1234567890ABCDEF12345678", 30);
    SetCommDataBy5Tone();
    ASSERT_TRUE(PackOk);
    EXPECT_EQ(ImageBytes(0x0370, 16), eot);
}

// Lengths from the radio are kept as they stand; each code is read from its own first byte.
TEST_F(FiveToneCodecTest, LengthsFromTheRadioAreKept) {
    // An own-ID length of 6 reads 032Ah as the sixth digit.
    RadioImage[0x0323] = 6;
    SetImageBytes(0x0325, {0, 0, 0, 0, 0, 7});
    RadioImage[0x0D00 + 2] = 0xFF;
    SetImageBytes(0x0D04, Bytes(20, 0x9A));
    RadioImage[0x0360 + 2] = 30;  // the BOT code reads on into the EOT record
    SetImageBytes(0x0364, Bytes(12, 0x11));
    SetImageBytes(0x0370, {0x00, 0x00, 0x01, 0x46});
    RadioImage[0x0500 + 2] = 40;
    SetImageBytes(0x0503, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    GetCommDataBy5Tone();
    EXPECT_EQ(fiveTone().OwnIdLen, 6);
    EXPECT_EQ(fiveTone().OwnId.Text(), QStringLiteral("000007"));
    EXPECT_EQ(fiveTone().Entries[0].CodeLen, 255);
    EXPECT_EQ(fiveTone().Entries[0].Code.Text(), QStringLiteral("9A").repeated(20));
    EXPECT_EQ(fiveTone().Bot.CodeLen, 30);
    EXPECT_EQ(fiveTone().Bot.Code.Text().left(30),
              QString(24, QLatin1Char('1')) + QStringLiteral("000001"));
    EXPECT_EQ(fiveTone().Special[0].CodeLen, 40);
    EXPECT_EQ(fiveTone().Special[0].Code.Text(), QStringLiteral("123456789ABC"));

    // An own-ID length of 9 fills the field's six characters.
    RadioImage[0x0323] = 9;
    SetImageBytes(0x0325, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    GetCommDataBy5Tone();
    EXPECT_EQ(fiveTone().OwnIdLen, 9);
    EXPECT_EQ(fiveTone().OwnId.Text(), QStringLiteral("123456"));

    // What was read packs again without failing and without leaving its records.
    InitCommData();
    MsgBoxScript script;  // no message expected
    SetCommDataBy5Tone();
    EXPECT_TRUE(PackOk);
    EXPECT_EQ(RadioImage[0x0323], 9);
    EXPECT_EQ(RadioImage[0x0D02], 255);
    EXPECT_EQ(ImageBytes(0x0380, 16), Bytes(16, 0xFF));
    EXPECT_EQ(ImageBytes(0x0600, 32), Bytes(32, 0x00));
}

}  // namespace
}  // namespace meridant::test
