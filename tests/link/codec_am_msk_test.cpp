// AM list and MSK sections of the radio image.
#include "codec_fixture.h"
#include "model/code_texts.h"
#include "support/message_box_script.h"

namespace meridant::test {
namespace {

class AmMskCodecTest : public CodecTest {};

TEST_F(AmMskCodecTest, AmEntriesPackAsDigitsOrAsEmpty) {
    struct Case {
        const char* text;
        Bytes packed;
        bool used;
    };
    // Eight decimal digits, four before the point and four after it, two to a byte: 136.975
    // becomes 0136 9750 and so 01 36 97 50.
    const Case cases[] = {
        {"118.0000", {0x01, 0x18, 0x00, 0x00}, true},
        {"136.975", {0x01, 0x36, 0x97, 0x50}, true},
        {"#0.0000", {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"", {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"abc", {0xFF, 0xFF, 0xFF, 0xFF}, false},
        // Values that do not fit eight digits pack as empty, without an error.
        {"-5", {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"10000", {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"99999.9", {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"9999.999", {0x99, 0x99, 0x99, 0x90}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Called again by hand, so that each case starts from a fresh image and not from what the
        // one before left behind.
        SetUp();
        CurData.AmChannelFreqs[5] = c.text;
        MsgBoxScript script;  // no box expected
        SetCommDataByAM();
        EXPECT_TRUE(PackOk);
        // An entry takes four bytes, so entry 5 starts 20 bytes into the list.
        EXPECT_EQ(ImageBytes(0x3900 + 20, 4), c.packed);
        // The bits at 0140h are inverted: a set bit marks an empty entry.
        EXPECT_EQ(RadioImageView().Bit(0x0140, 5), !c.used);
    }
}

TEST_F(AmMskCodecTest, AmEntriesReadBackOnlyInsideFiftyToTwoHundredMegahertz) {
    struct Case {
        Bytes digits;
        const char* text;
    };
    // Both limits are accepted, 40 and 250 MHz are not, and the A in 1Ah is no decimal digit. The
    // range applies to reading only: packing takes 9999.999 as well.
    const Case cases[] = {
        {{0x01, 0x18, 0x00, 0x00}, "118.0000"}, {{0x00, 0x50, 0x00, 0x00}, "050.0000"},
        {{0x02, 0x00, 0x00, 0x00}, "200.0000"}, {{0x00, 0x40, 0x00, 0x00}, ""},
        {{0x02, 0x50, 0x00, 0x00}, ""},         {{0x01, 0x1A, 0x00, 0x00}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        SetImageBytes(0x3900, c.digits);
        // FEh clears bit 0 and leaves the other seven entries of this byte empty.
        RadioImage[0x0140] = 0xFE;  // entry 0 in use
        GetCommDataByAM();
        EXPECT_EQ(CurData.AmChannelFreqs[0].Trimmed(), QString::fromLatin1(c.text));
    }
    // A set bit means empty whatever the digits hold.
    SetUp();
    SetImageBytes(0x3900, {0x01, 0x18, 0x00, 0x00});
    GetCommDataByAM();
    EXPECT_EQ(CurData.AmChannelFreqs[0].Trimmed(), QString());
}

TEST_F(AmMskCodecTest, MskSettingsPackAndReadBack) {
    MskSettings& p = CurData.Msk.Params;
    p.OwnId = "12AB";
    p.GroupId = "00f0";
    p.TxDelay = 40;
    p.AutoReset = 20;
    p.HopFreq = 145;
    SetCommDataByMSK();
    ASSERT_TRUE(PackOk);
    // The IDs are hexadecimal, two digits to a byte. The hop frequency is stored as four decimal
    // digits in the last two bytes, so 145 becomes 0145 and then 01 45.
    EXPECT_EQ(ImageBytes(0x0170, 16),
              (Bytes{0x12, 0xAB, 0x00, 0xF0, 40, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0x01, 0x45}));
    GetCommDataByMSK();
    EXPECT_EQ(p.OwnId.Text(), QStringLiteral("12AB"));
    // The ID was entered in lower case; reading builds it from the bytes and gives upper case.
    EXPECT_EQ(p.GroupId.Text(), QStringLiteral("00F0"));
    EXPECT_EQ(p.HopFreq, 145);

    // The E is no decimal digit, so the pair 1E 50 is not taken over and the frequency stays at
    // 145.
    RadioImage[0x017E] = 0x1E;
    RadioImage[0x017F] = 0x50;
    GetCommDataByMSK();
    EXPECT_EQ(CurData.Msk.Params.HopFreq, 145);
}

TEST_F(AmMskCodecTest, MskMessageCodesAndNames) {
    auto& e = CurData.Msk.Entries;
    e[0].Valid = 1;
    e[0].MessageCode = "ABCDEFGHIJKLMNOPQR";  // 18 characters
    e[0].Name = "UNIT1";
    e[1].MessageCode = QStringLiteral("AB ") + QChar(0);  // trailing blank kept
    SetCommDataByMSK();
    ASSERT_TRUE(PackOk);
    // A record has 32 bytes: the length at 5, the code from 6 and the name from 24. A code of 18
    // characters reaches exactly up to the name (6 + 18 = 24).
    EXPECT_EQ(RadioImage[0x3B00 + 5], 18);
    EXPECT_EQ(ImageBytes(0x3B00 + 6, 18),
              Bytes(e[0].MessageCode.data(), e[0].MessageCode.data() + 18));
    EXPECT_EQ(ImageBytes(0x3B00 + 24, 8), (Bytes{'U', 'N', 'I', 'T', '1', 0, 0, 0}));
    // The length counts up to the NUL, so the blank before it belongs to the code: A, B and the
    // blank make 3.
    EXPECT_EQ(RadioImage[0x3B20 + 5], 3);
    EXPECT_EQ(ImageBytes(0x3B20 + 6, 4), (Bytes{'A', 'B', ' ', 0}));
    // Inverted here as well: only entry 0 is valid, so only bit 0 is clear.
    EXPECT_EQ(RadioImage[0x0384], 0xFE);

    // A length beyond 18 counts as 18; a control character ends the code early.
    RadioImage[0x3B00 + 5] = 25;
    GetCommDataByMSK();
    EXPECT_EQ(e[0].MessageLen, 18);
    EXPECT_EQ(e[0].MessageCode.Text(), QStringLiteral("ABCDEFGHIJKLMNOPQR"));
    // The name was packed with zeros up to 8 bytes. Reading turns the first zero into a NUL and
    // fills the rest with blanks.
    EXPECT_EQ(e[0].Name.Text(), QStringLiteral("UNIT1") + QChar(0) + QStringLiteral("  "));
    // Offset 8 is the third character of the code, the C, so only AB is left in front of the end.
    RadioImage[0x3B00 + 8] = 0x0D;
    // A name ended by 00h keeps the blanks before it; one filling all 8 bytes loses them.
    SetImageBytes(0x3B20 + 24, {'C', 'D', ' ', ' ', 0x00, 'x', 'y', 'z'});
    SetImageBytes(0x3B40 + 24, {'E', 'F', ' ', ' ', ' ', ' ', ' ', ' '});
    GetCommDataByMSK();
    // The code takes a NUL where it ends, then one more.
    EXPECT_EQ(e[0].MessageCode.Text().left(5),
              QStringLiteral("AB") + QChar(0) + QChar(0) + QLatin1Char(' '));
    EXPECT_EQ(e[1].Valid, 0);
    EXPECT_EQ(e[1].Name.Text(), QStringLiteral("CD  ") + QChar(0) + QStringLiteral("   "));
    EXPECT_EQ(e[2].Name.Text(), QStringLiteral("EF") + QChar(0) + QStringLiteral("     "));
}

// Entries past 3D0Fh never reach the radio: after a write and a read they hold the start
// pattern, and entry 16 keeps only what lies before 3D10h.
TEST_F(AmMskCodecTest, MskEntriesBeyondTheTransferredRangeComeBackBlank) {
    auto& e = CurData.Msk.Entries;
    // Entry 16 starts at 3B00h + 16 x 32 = 3D00h, so 16 of its bytes lie before the limit. Entry
    // 20 starts at 3D80h, wholly behind it.
    for (int i : {16, 20}) {
        e[i].Valid = 1;
        e[i].CallType = 2;
        e[i].IndividualId = "1234";
        e[i].GroupId = "5678";
        e[i].MessageCode = "ABCDEFGHIJKL";
        e[i].Name = "FAR";
    }
    SetCommDataByMSK();
    ASSERT_TRUE(PackOk);
    // Clears the part that is not transferred, as if the image had been written to the radio and
    // read back.
    std::fill(RadioImage.begin() + 0x3D10, RadioImage.end(), 0);
    GetCommDataByMSK();
    EXPECT_EQ(e[16].CallType, 2);
    EXPECT_EQ(e[16].IndividualId.Text(), QStringLiteral("1234"));
    // The code starts at 3D06h, which leaves ten bytes up to 3D10h: A to J survive, K and L are
    // lost. The name at 3D18h is gone entirely.
    EXPECT_EQ(CutAtNull(e[16].MessageCode.Text()), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(e[16].Name.Trimmed(), QString());
    // The valid flag is not part of the record but a bit in the map at 0384h, far below the limit.
    // The entry therefore stays valid although its contents are blank.
    EXPECT_EQ(e[20].Valid, 1);
    EXPECT_EQ(e[20].CallType, 0);
    EXPECT_EQ(e[20].GroupId.Text(), QStringLiteral("0000"));
    EXPECT_EQ(e[20].MessageCode.Trimmed(), QString());
}

TEST_F(AmMskCodecTest, MskFailsOnIdsThatAreNotHexadecimalOrAHopFrequencyOutOfRange) {
    // Each function spoils one field. The hop frequency has room for four decimal digits, so 10000
    // is the first value too large; the transmit delay has one byte, so 256 is.
    const std::pair<const char*, void (*)()> cases[] = {
        {"own ID with G", [] { CurData.Msk.Params.OwnId = "12G4"; }},
        {"empty group ID", [] { CurData.Msk.Params.GroupId = ""; }},
        {"entry ID", [] { CurData.Msk.Entries[3].IndividualId = "1 23"; }},
        {"negative hop frequency", [] { CurData.Msk.Params.HopFreq = -1; }},
        {"hop frequency of five digits", [] { CurData.Msk.Params.HopFreq = 10000; }},
        {"transmit delay 256", [] { CurData.Msk.Params.TxDelay = 256; }},
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        // Restores valid settings first, so that a case fails through its own field and not
        // through the one spoiled before it.
        SetUp();
        spoil();
        PackMessages pack;
        SetCommDataByMSK(pack.Report());
        EXPECT_FALSE(PackOk);
        // Unlike an AM entry, which packs as empty without an error, a bad MSK value fails the
        // whole section, and the message comes exactly once.
        EXPECT_EQ(pack.told, QStringList{"SetCommDataByMSKError"});
    }
}

}  // namespace
}  // namespace meridant::test
