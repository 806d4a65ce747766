// DTMF, 2-tone and communication-book sections of the radio image.
#include "codec_fixture.h"
#include "support/message_box_script.h"

namespace meridant::test {
namespace {

// Checks the DTMF, 2-tone and communication-book sections, each with its own pair of pack and read
// calls. A test changes the global configuration, packs it, compares image bytes at fixed
// addresses, and then often patches the image and reads it back into the same configuration.
// Out-of-range input is handled in two ways: some values are replaced quietly and PackOk stays
// true, others fail the section and report one error name. Packing may also alter the
// configuration itself: the own ID takes the form sent, and the book is left sorted.
class DtmfCodecTest : public CodecTest {
protected:
    // Refers straight into CurData, so each call sees what the codec last wrote there.
    DtmfBlock& dtmf() { return CurData.SettingsData.Dtmf; }
};

// The first symbol of a pair takes the high half of the byte, and an odd count leaves the last low
// half 0. The count rules over the text: "12" with count 4 is filled up to 1200, "123456" with
// count 2 loses its tail.
TEST_F(DtmfCodecTest, CodesPackTwoSymbolsAByte) {
    struct Case {
        const char* what;
        const char* code;
        int16_t len;
        Bytes packed;  // symbol bytes, then the count byte
        const char* readBack;
    };
    const Case cases[] = {
        {"even count", "1234", 4, {0x12, 0x34, 4}, "1234"},
        {"odd count", "123", 3, {0x12, 0x30, 3}, "123"},
        {"star and hash", "E1F", 3, {0xE1, 0xF0, 3}, "E1F"},
        {"text shorter than the count", "12", 4, {0x12, 0x00, 4}, "1200"},
        {"symbols beyond the count", "123456", 2, {0x12, 0x00, 2}, "12"},
        {"empty", "", 0, {0x00, 0x00, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        dtmf().BotCode.Code = c.code;
        dtmf().BotCode.Len = c.len;
        dtmf().Codes[15].Code = c.code;
        dtmf().Codes[15].Len = c.len;
        SetCommDataByDTMF();
        ASSERT_TRUE(PackOk);
        // The BOT code and the list codes share one layout of 16 bytes, with list code i at 0400h
        // + 16 * i. Byte 12 holds the count, behind the 12 bytes that take up to 24 symbols.
        for (int base : {0x0340, 0x0400 + 16 * 15}) {
            Bytes got = ImageBytes(base, 2);
            got.push_back(RadioImage[base + 12]);
            EXPECT_EQ(got, c.packed);
        }
        GetCommDataByDTMF();
        // The NUL belongs to the expectation: the read must end the code right after its counted
        // symbols.
        const QString expected = QString::fromLatin1(c.readBack) + QChar(0);
        EXPECT_EQ(dtmf().BotCode.Code.Trimmed(), QString::fromLatin1(c.readBack));
        EXPECT_EQ(dtmf().BotCode.Code.Text().left(expected.size()), expected);
        EXPECT_EQ(dtmf().Codes[15].Len, c.len);
    }
}

// Kill and stun codes take 8 bytes: seven for up to 14 symbols, then the count. Unlike the other
// codes, a text shorter than its count is refused here and not filled with 0.
TEST_F(DtmfCodecTest, RemoteCodesAreNotPaddedAndFailWhenShorterThanTheirCount) {
    dtmf().KillCode.Code = "123";
    dtmf().KillCode.Len = 3;
    dtmf().StunCode.Code = "98765432109876";
    dtmf().StunCode.Len = 14;
    SetCommDataByDTMF();
    ASSERT_TRUE(PackOk);
    EXPECT_EQ(ImageBytes(0x02F0, 8), (Bytes{0x12, 0x30, 0, 0, 0, 0, 0, 3}));
    EXPECT_EQ(ImageBytes(0x02F8, 8), (Bytes{0x98, 0x76, 0x54, 0x32, 0x10, 0x98, 0x76, 14}));

    SetUp();
    dtmf().KillCode.Code = "12";
    dtmf().KillCode.Len = 4;
    PackMessages pack;
    SetCommDataByDTMF(pack.Report());
    EXPECT_FALSE(PackOk);
    EXPECT_EQ(pack.told, QStringList{"SetCommDataByDTMFError"});
}

// A count above the limit (24, or 14 for kill and stun) counts as 0 both ways: a BOT code of
// count 30 packs count 0 and no symbols, and an erased radio's FFh reads as an empty code.
TEST_F(DtmfCodecTest, CountsAboveTheLimitCountAsZero) {
    // `member` is the code in the block, `base` its address, `countOffset` where its count is.
    const auto check = [this](const char* what, auto member, int base, int countOffset,
                              int16_t len) {
        SCOPED_TRACE(what);
        SetUp();
        (dtmf().*member).Code = "12";
        (dtmf().*member).Len = len;
        MsgBoxScript script;  // no message expected
        SetCommDataByDTMF();
        ASSERT_TRUE(PackOk);
        EXPECT_EQ(RadioImage[base + countOffset], 0);
        // Covers all the bytes ahead of the count, so the "12" in the code must leave no trace.
        EXPECT_EQ(ImageBytes(base, countOffset), Bytes(countOffset, 0x00));

        // Puts real symbols in front of the bad count, so a read that used them would give a
        // non-empty code.
        SetImageBytes(base, Bytes(countOffset, 0x12));
        RadioImage[base + countOffset] = static_cast<uint8_t>(len);
        GetCommDataByDTMF();
        EXPECT_EQ((dtmf().*member).Len, 0);
        EXPECT_EQ((dtmf().*member).Code.Text().at(0), QChar(0));
    };
    check("BOT count 30", &DtmfBlock::BotCode, 0x0340, 12, 30);
    check("EOT count 25", &DtmfBlock::EotCode, 0x0350, 12, 25);
    // The text has two symbols for a count of 15, yet packing succeeds: the count becomes 0 before
    // the check that the text is long enough.
    check("kill count 15", &DtmfBlock::KillCode, 0x02F0, 7, 15);
    check("stun count 255", &DtmfBlock::StunCode, 0x02F8, 7, 255);

    // The limits themselves still count.
    SetUp();
    // Twelve bytes of 99h are exactly 24 nines, so the code fills its field and no NUL follows.
    // Seven bytes of 12h do the same for the 14 symbols of the kill code.
    SetImageBytes(0x0400, Bytes(12, 0x99));
    RadioImage[0x040C] = 24;
    SetImageBytes(0x02F0, Bytes(7, 0x12));
    RadioImage[0x02F7] = 14;
    GetCommDataByDTMF();
    EXPECT_EQ(dtmf().Codes[0].Len, 24);
    EXPECT_EQ(dtmf().Codes[0].Code.Text(), QString(24, QLatin1Char('9')));
    EXPECT_EQ(dtmf().KillCode.Len, 14);
    EXPECT_EQ(dtmf().KillCode.Code.Text(), QStringLiteral("12121212121212"));
}

// A negative count is an error, unlike one above the limit, which counts as 0.
TEST_F(DtmfCodecTest, NegativeCountsAndSymbolsThatAreNoDigitsFail) {
    const std::pair<const char*, void (*)(DtmfBlock&)> spoilers[] = {
        {"negative stun count", [](DtmfBlock& d) { d.StunCode.Len = -1; }},
        {"negative code count", [](DtmfBlock& d) { d.Codes[3].Len = -2; }},
        {"symbol that is no digit",
         [](DtmfBlock& d) {
             // Star is written as E in a code text, so a literal * has no symbol value.
             d.EotCode.Code = "12*4";
             d.EotCode.Len = 4;
         }},
    };
    for (const auto& [what, spoil] : spoilers) {
        SCOPED_TRACE(what);
        SetUp();
        spoil(dtmf());
        PackMessages pack;
        SetCommDataByDTMF(pack.Report());
        EXPECT_FALSE(PackOk);
        EXPECT_EQ(pack.told, QStringList{"SetCommDataByDTMFError"});
    }
}

// A short ID is filled with 0 at the end, so 12 becomes 120, and one with a letter becomes 000 as
// a whole. The packer stores the result back, which keeps the configuration equal to what the
// radio got.
TEST_F(DtmfCodecTest, OwnIdTravelsAsThreeDigitsAndTheConfigurationTakesTheFormSent) {
    struct Case {
        const char* ownId;
        Bytes packed;  // count, digits
        const char* afterPack;
    };
    const Case cases[] = {
        {"123", {3, 1, 2, 3}, "123"},
        {"12", {3, 1, 2, 0}, "120"},
        {"", {3, 0, 0, 0}, "000"},
        {"1A", {3, 0, 0, 0}, "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownId);
        SetUp();
        dtmf().OwnId = c.ownId;
        SetCommDataByDTMF();
        ASSERT_TRUE(PackOk);
        EXPECT_EQ(ImageBytes(0x02E6, 4), c.packed);
        EXPECT_EQ(dtmf().OwnId.Text(), QString::fromLatin1(c.afterPack));
    }

    // Reading: the digit count is taken as 3..5, a byte above 9 gives "000".
    SetImageBytes(0x02E6, {5, 4, 5, 6, 7, 8});
    GetCommDataByDTMF();
    EXPECT_EQ(dtmf().OwnId.Text(), QStringLiteral("456"));
    // The count of 0 is raised to 3, so the digits are looked at after all, and the 10 among them
    // turns the ID into 000.
    SetImageBytes(0x02E6, {0, 4, 10, 6});
    GetCommDataByDTMF();
    EXPECT_EQ(dtmf().OwnId.Text(), QStringLiteral("000"));
}

TEST_F(DtmfCodecTest, SettingsOutsideTheirRangesTravelAsReplacements) {
    dtmf().Separator = 9;
    dtmf().GroupCode = 255;
    dtmf().DecodeResponse = 3;
    dtmf().FirstDigitDelay = 251;
    SetCommDataByDTMF();
    ASSERT_TRUE(PackOk);
    // Separator 9 goes out as 14, response 3 as 0 and delay 251 as 0, while group code 255 is
    // valid as it stands. The 20 at byte 3 belongs to a setting this test does not touch.
    EXPECT_EQ(ImageBytes(0x02E0, 5), (Bytes{14, 255, 0, 20, 0}));
    EXPECT_EQ(dtmf().Separator, 9);  // the configuration keeps its own values

    // The read has its own check: separator 15 and response 2 are accepted, group code 9 turns
    // into 255.
    SetImageBytes(0x02E0, {15, 9, 2});
    GetCommDataByDTMF();
    EXPECT_EQ(dtmf().Separator, 15);
    EXPECT_EQ(dtmf().GroupCode, 255);
    EXPECT_EQ(dtmf().DecodeResponse, 2);
}

// These three are not part of the DTMF section, so a read that reset the block first would lose
// them.
TEST_F(DtmfCodecTest, FieldsTravellingElsewhereKeepTheirValuesOnUnpacking) {
    dtmf().PttIdMode = 2;
    dtmf().AniMode = 1;
    dtmf().SendTimeIndex = 4;
    GetCommDataByDTMF();
    EXPECT_EQ(dtmf().PttIdMode, 2);
    EXPECT_EQ(dtmf().AniMode, 1);
    EXPECT_EQ(dtmf().SendTimeIndex, 4);
}

class TwoToneCodecTest : public CodecTest {
protected:
    TwoToneBlock& twoTone() { return CurData.SettingsData.TwoTone; }
};

// The first four words travel low byte first, tones A to D high byte first. The same 10000 = 2710h
// therefore appears as 10 27 at byte 0 and as 27 10 at byte 16.
TEST_F(TwoToneCodecTest, SettingsTakeTheirByteOrders) {
    TwoToneSettings& p = twoTone().Params;
    p.Tone1Freq = 10000;  // 1000.0 Hz = 2710h
    p.Tone2Freq = 0x0102;
    p.Tone1Divider = 0x3A48;
    p.Tone2Divider = 0x1434;
    p.DecodeResponse = 2;
    p.Duration1 = 5;
    p.Duration2 = 6;
    p.Duration3 = 10;
    p.TimeIndex = 20;
    p.DelayIndex = 250;
    p.SideTone = 1;
    p.Sequence = 14;
    p.ToneA = 10000;
    p.ToneB = 9281;
    p.ToneC = 6265;
    p.ToneD = 20438;
    SetCommDataBy2Tone();
    ASSERT_TRUE(PackOk);
    EXPECT_EQ(ImageBytes(0x0300, 24),
              (Bytes{0x10, 0x27, 0x02, 0x01, 0x48, 0x3A, 0x34, 0x14, 2,    5,    6,    10,
                     20,   250,  1,    14,   0x27, 0x10, 0x24, 0x41, 0x18, 0x79, 0x4F, 0xD6}));
    const TwoToneSettings packed = p;
    // Cleared so that the comparison after the read can succeed only with values taken from the
    // image.
    p = TwoToneSettings{};
    GetCommDataBy2Tone();
    EXPECT_EQ(twoTone().Params, packed);

    // Byte 15 is the sequence. 14 came back unchanged above; 15 is out of range and reads as 0.
    RadioImage[0x030F] = 15;
    GetCommDataBy2Tone();
    EXPECT_EQ(twoTone().Params.Sequence, 0);
}

// Entries lie 16 bytes apart from 0B00h, so entry 3 is at 0B30h: four words low byte first, then a
// name of seven characters. Whether an entry is in use is told by the bitmap at 0380h alone, not
// by its contents.
TEST_F(TwoToneCodecTest, DecodeEntriesSwapTheirWordsAndAreWrittenEvenWhenEmpty) {
    TwoToneDecodeEntry& e = twoTone().Entries[3];
    e.Empty = 1;
    e.Tone1Divider = 0x3A48;
    e.Tone2Divider = 0x1434;
    e.Tone1Freq = 0x0C91;
    e.Tone2Freq = 0x2441;
    e.Name = "AB";
    twoTone().Entries[4].Name = "";
    SetCommDataBy2Tone();
    ASSERT_TRUE(PackOk);
    EXPECT_EQ(ImageBytes(0x0B30, 16), (Bytes{0x48, 0x3A, 0x34, 0x14, 0x91, 0x0C, 0x41, 0x24, 'A',
                                             'B', ' ', ' ', ' ', ' ', ' ', 0}));
    // An empty name is seven zero bytes, where a short one is filled with blanks.
    EXPECT_EQ(ImageBytes(0x0B40 + 8, 7), Bytes(7, 0x00));
    EXPECT_EQ(RadioImage[0x0380], 0xFE);  // only entry 0 (the default) in use

    GetCommDataBy2Tone();
    EXPECT_EQ(twoTone().Entries[3].Empty, 1);
    EXPECT_EQ(twoTone().Entries[3].Tone2Freq, 0x2441);
    EXPECT_EQ(twoTone().Entries[3].Name.Trimmed(), QStringLiteral("AB"));
    EXPECT_EQ(twoTone().Entries[0].Empty, 0);
}

class BookCodecTest : public CodecTest {
protected:
    static CommBookEntry& entry(int i) { return CurData.CommBook[i]; }
};

// Sorting moves whole entries, so a name stays with its ID, and Index is numbered anew from 0. IDs
// then lie 5 bytes apart from 1980h and names 8 bytes apart from 1C00h, both in the sorted order.
TEST_F(BookCodecTest, CallIdsAndNamesPackInSortedOrder) {
    entry(0).CallId = "12A";  // sorts after the digit IDs, packs as no ID
    entry(0).Name = "Bad";
    entry(1).CallId = "123";
    entry(1).Name = "Alpha";
    SetCommDataByDTMFCommuBook();
    ASSERT_TRUE(PackOk);
    // The book itself is now in call-ID order.
    EXPECT_EQ(entry(0).CallId.Trimmed(), QStringLiteral("123"));
    EXPECT_EQ(entry(0).Index, 0);
    EXPECT_EQ(entry(1).Name.Trimmed(), QStringLiteral("Bad"));
    // The second five bytes are 0 because 12A can be sorted but not sent; its name still goes out.
    EXPECT_EQ(ImageBytes(0x1980, 10), (Bytes{'1', '2', '3', 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ImageBytes(0x1C00, 16),
              (Bytes{'A', 'l', 'p', 'h', 'a', ' ', 0, 0, 'B', 'a', 'd', ' ', ' ', ' ', 0, 0}));
    EXPECT_EQ(ImageBytes(0x1C10, 6), Bytes(6, ' '));  // an empty name is six blanks

    GetCommDataByDTMFCommuBook();
    EXPECT_EQ(entry(0).CallId.Text(), QStringLiteral("123") + QChar(0) + QLatin1Char(' '));
    // The ID 12A is lost for good once the book is read back, while the name beside it survives.
    EXPECT_EQ(entry(1).CallId.Trimmed(), QString());
    EXPECT_EQ(entry(1).Name.Trimmed(), QStringLiteral("Bad"));
    EXPECT_EQ(entry(1).Index, 1);
}

TEST_F(BookCodecTest, NamesEndAtFFAndIdsAtTheFirstNonDigit) {
    // Reading stops at the x, so the 6 and 7 behind it do not join the ID.
    SetImageBytes(0x1980, {'4', '5', 'x', '6', '7'});
    SetImageBytes(0x1C00, {'N', 'a', 0xFF, 'x', 'y', 'z'});
    // The second name, 8 bytes on: a 00h ends it as far as Trimmed is concerned, just as FFh ends
    // the first.
    SetImageBytes(0x1C08, {'N', 0x00, 'b', 'c', 'd', 'e'});
    GetCommDataByDTMFCommuBook();
    EXPECT_EQ(entry(0).CallId.Trimmed(), QStringLiteral("45"));
    EXPECT_EQ(entry(0).Name.Trimmed(), QStringLiteral("Na"));
    EXPECT_EQ(entry(1).Name.Trimmed(), QStringLiteral("N"));
}

// Only 0-9 and upper-case A-F make a sort key: a lower-case hexadecimal digit fails as well.
TEST_F(BookCodecTest, CallIdThatGivesNoSortKeyFailsTheSection) {
    for (const char* id : {"1G", "c", "12a"}) {
        SCOPED_TRACE(id);
        SetUp();
        entry(7).CallId = id;
        // Taken before packing to show that the book is neither sorted nor changed when one key
        // fails: the keys must all be good before an entry moves.
        const auto before = CurData.CommBook;
        PackMessages pack;
        SetCommDataByDTMFCommuBook(pack.Report());
        EXPECT_FALSE(PackOk);
        EXPECT_EQ(pack.told, QStringList{"SetCommDataByDTMFCommuBookError"});
        EXPECT_EQ(CurData.CommBook, before);
        EXPECT_EQ(ImageBytes(0x1980, 5), Bytes(5, 0x00));
    }
}

}  // namespace
}  // namespace meridant::test
