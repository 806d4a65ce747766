/*
 * Pins down how the model's records look as bytes. ToBytes turns a record into its image and
 * FromBytes fills a record from one, and the tests check that pair from several sides: total
 * sizes, the offset and byte order of chosen fields, random images read and written back, and
 * input too short to read. The padding rules of FixedText come first, because text inside a record
 * depends on them. The last test works on the global CurData and puts back what it changes; the
 * others use local records.
 */
#include "model/records.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "model/byte_io.h"

namespace meridant {
namespace {

// The standard fixes the output of mt19937 for a given seed, so a failing image comes back
// identical on the next run and on other platforms. Only the low eight bits of each draw are used,
// which lets bytes above 0x7F and zeros turn up as well.
QByteArray RandomBytes(int size, uint32_t seed) {
    std::mt19937 rng(seed);
    QByteArray bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(rng() & 0xFF);
    return bytes;
}

// Takes ints because values such as 0xE9 would be a narrowing error in a braced list of signed
// char. Appending one byte at a time also lets a 0x00 stand in the middle, where a string literal
// without a length would end.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

// ---- Fixed texts ------------------------------------------------------------------------

TEST(FixedText, AssignmentPadsCutsAndStoresEmptyAsNulAndBlanks) {
    // Six bytes wide, so the three assignments below cover a text that is shorter than the field,
    // empty, and longer than the field.
    FixedText<6> name;
    name = "AB";
    EXPECT_EQ(name.Bytes(), QByteArray("AB    "));
    EXPECT_EQ(name.Trimmed(), QStringLiteral("AB"));

    name = "";
    // The length 6 must be given: without it the QByteArray would stop at the leading NUL and hold
    // nothing. An empty text is thus one NUL and five blanks, which differs from both six blanks
    // and the all-NUL state of a field never assigned.
    EXPECT_EQ(name.Bytes(), QByteArray("\0     ", 6));
    EXPECT_EQ(name.Trimmed(), QString());

    name = QStringLiteral("ABCDEFGH");
    EXPECT_EQ(name.Bytes(), QByteArray("ABCDEF"));

    // A fresh field (never assigned) holds NUL bytes and cleans to an empty text.
    EXPECT_EQ(FixedText<3>().Bytes(), QByteArray(3, '\0'));
}

TEST(FixedText, KeepsEveryByteValueThroughTextAndBack) {
    FixedText<4> text;
    // The values sit where a conversion could go wrong: 0xE9 and 0xFF would grow to two bytes each
    // in UTF-8, and the 0x00 in second place would cut the text short if it were taken as an end
    // mark.
    const QByteArray raw = Bytes({0xE9, 0x00, 0x7F, 0xFF});
    text.SetRaw(raw);
    EXPECT_EQ(text.Bytes(), raw);
    FixedText<4> again;
    again = text.Text();  // Latin-1 view back into bytes
    EXPECT_EQ(again.Bytes(), raw);
}

// ---- Sizes --------------------------------------------------------------------------------

TEST(Records, EveryRecordHasItsFileSize) {
    EXPECT_EQ(ToBytes(ChannelRec{}).size(), kChannelRecSize);
    // The literal stands beside the constant on purpose. If a field were added and kChannelRecSize
    // changed with it, the line above would still pass, while this one would report that the
    // stored format had changed.
    EXPECT_EQ(kChannelRecSize, 109);
    EXPECT_EQ(ToBytes(RadioData{}).size(), kRadioDataSize);
    EXPECT_EQ(kRadioDataSize, 11886);
    // The size is the sum of the six blocks checked below: 527 + 568 + 5641 + 76 + 14 + 12 = 6838.
    // With the two bytes of BandIndex in front, ChannelCount therefore falls at 6840 in the offset
    // table.
    EXPECT_EQ(ToBytes(SettingsBlock{}).size(), 6838);
    EXPECT_EQ(ToBytes(DtmfBlock{}).size(), 527);
    EXPECT_EQ(ToBytes(TwoToneBlock{}).size(), 568);
    EXPECT_EQ(ToBytes(FiveToneBlock{}).size(), 5641);
    EXPECT_EQ(ToBytes(MskBlock{}).size(), 1310);
    EXPECT_EQ(ToBytes(OptionRec{}).size(), 76);
    EXPECT_EQ(ToBytes(ScanRec{}).size(), 14);
    EXPECT_EQ(ToBytes(AlarmRec{}).size(), 12);
    EXPECT_EQ(ToBytes(KeyRec{}).size(), 34);
    EXPECT_EQ(ToBytes(FmRadioChannel{}).size(), 12);
    EXPECT_EQ(ToBytes(CommBookEntry{}).size(), 13);
    // A whole array is serialized with nothing between its entries: 128 entries of 13 bytes make
    // 1664.
    EXPECT_EQ(ToBytes(std::array<CommBookEntry, kCommBookCount>{}).size(), 1664);
}

// ---- Field offsets: a field is marked in an all-zero record and found in the bytes -------

struct OffsetCase {
    const char* field;
    // Sets just one field, or one element of it, in a record that is otherwise fresh.
    std::function<void(RadioData&)> mark;
    // Counted from the start of the whole RadioData image, not from the start of the block the
    // field belongs to.
    int offset;
    // What must appear at the offset. Its length also says how many zero bytes are replaced, two
    // for a word and one for a single byte.
    QByteArray bytes;
};

TEST(Records, RadioDataFieldsSitAtTheirOffsets) {
    // The marker 0x1234 has two different halves, so a swapped byte order shows up as a failure.
    // Most words are expected low byte first.
    const QByteArray le = Bytes({0x34, 0x12});
    // Needed for the dividers and frequencies of the two-tone block, which are stored high byte
    // first, unlike ToneA in the same block.
    const QByteArray be = Bytes({0x12, 0x34});
    // Marker for byte-wide fields and for single characters of texts, where byte order plays no
    // part.
    const QByteArray a5 = Bytes({0xA5});
    // Offsets written as sums show the array arithmetic. The name of Special[7] is at 1124 + 7 *
    // 22 + 15 = 1293: entries of 22 bytes start at 1124, and the name lies 15 bytes into its
    // entry. Picking the last element of an array also checks the element size, since an error of
    // one byte per entry would add up.
    const std::vector<OffsetCase> cases = {
        {"BandIndex", [](RadioData& r) { r.BandIndex = 0x1234; }, 0, le},
        {"Dtmf.Codes[0].Code", [](RadioData& r) { r.SettingsData.Dtmf.Codes[0].Code[0] = 0xA5; }, 2,
         a5},
        {"Dtmf.Codes[15].Len", [](RadioData& r) { r.SettingsData.Dtmf.Codes[15].Len = 0x1234; },
         416, le},
        {"Dtmf.KillCode.Len", [](RadioData& r) { r.SettingsData.Dtmf.KillCode.Len = 0x1234; }, 484,
         le},
        {"Dtmf.StunCode.Code", [](RadioData& r) { r.SettingsData.Dtmf.StunCode.Code[0] = 0xA5; },
         486, a5},
        {"Dtmf.OwnId", [](RadioData& r) { r.SettingsData.Dtmf.OwnId[0] = 0xA5; }, 508, a5},
        {"Dtmf.Separator", [](RadioData& r) { r.SettingsData.Dtmf.Separator = 0x1234; }, 511, le},
        {"Dtmf.SideTone", [](RadioData& r) { r.SettingsData.Dtmf.SideTone = 0x1234; }, 527, le},
        {"TwoTone.Tone1Freq",
         [](RadioData& r) { r.SettingsData.TwoTone.Params.Tone1Freq = 0x1234; }, 529, be},
        {"TwoTone.Sequence", [](RadioData& r) { r.SettingsData.TwoTone.Params.Sequence = 0xA5; },
         533, a5},
        {"TwoTone.Tone2Divider",
         [](RadioData& r) { r.SettingsData.TwoTone.Params.Tone2Divider = 0x1234; }, 536, be},
        {"TwoTone.ToneA", [](RadioData& r) { r.SettingsData.TwoTone.Params.ToneA = 0x1234; }, 541,
         le},
        {"TwoTone.TimeIndex", [](RadioData& r) { r.SettingsData.TwoTone.Params.TimeIndex = 0xA5; },
         552, a5},
        {"TwoTone.Entries[0].Empty",
         [](RadioData& r) { r.SettingsData.TwoTone.Entries[0].Empty = 0x1234; }, 553, le},
        {"TwoTone.Entries[1].Tone1Divider",
         [](RadioData& r) { r.SettingsData.TwoTone.Entries[1].Tone1Divider = 0x1234; }, 572, be},
        {"TwoTone.Entries[1].Tone2Freq",
         [](RadioData& r) { r.SettingsData.TwoTone.Entries[1].Tone2Freq = 0x1234; }, 578, be},
        {"TwoTone.Entries[31].Name",
         [](RadioData& r) { r.SettingsData.TwoTone.Entries[31].Name[6] = 0xA5; }, 1096, a5},
        {"FiveTone.FiveToneFlag0",
         [](RadioData& r) { r.SettingsData.FiveTone.FiveToneFlag0 = 0xA5; }, 1097, a5},
        {"FiveTone.OwnId", [](RadioData& r) { r.SettingsData.FiveTone.OwnId[0] = 0xA5; }, 1102, a5},
        {"FiveTone.FirstDigitDelay",
         [](RadioData& r) { r.SettingsData.FiveTone.FirstDigitDelay = 0x1234; }, 1097 + 15, le},
        {"FiveTone.Separator", [](RadioData& r) { r.SettingsData.FiveTone.Separator = 0x1234; },
         1122, le},
        {"FiveTone.Special[0].Code",
         [](RadioData& r) { r.SettingsData.FiveTone.Special[0].Code[0] = 0xA5; }, 1127, a5},
        {"FiveTone.Special[7].Name",
         [](RadioData& r) { r.SettingsData.FiveTone.Special[7].Name[0] = 0xA5; },
         1124 + 7 * 22 + 15, a5},
        {"FiveTone.Bot.Empty", [](RadioData& r) { r.SettingsData.FiveTone.Bot.Empty = 0x1234; },
         1300, le},
        {"FiveTone.Eot.Duration", [](RadioData& r) { r.SettingsData.FiveTone.Eot.Duration = 0xA5; },
         1358, a5},
        {"FiveTone.Entries[0].Code",
         [](RadioData& r) { r.SettingsData.FiveTone.Entries[0].Code[0] = 0xA5; }, 1412, a5},
        {"FiveTone.Entries[99].Name",
         [](RadioData& r) { r.SettingsData.FiveTone.Entries[99].Name[0] = 0xA5; },
         1406 + 99 * 53 + 46, a5},
        {"FiveTone.UserToneTable[15]",
         [](RadioData& r) { r.SettingsData.FiveTone.UserToneTable[15] = 0x1234; }, 6736, le},
        {"Options.DisplayMode", [](RadioData& r) { r.SettingsData.Options.DisplayMode = 0x1234; },
         6738, le},
        {"Options.Tot", [](RadioData& r) { r.SettingsData.Options.Tot = 0x1234; }, 6738 + 42, le},
        {"Options.KeyInitialise",
         [](RadioData& r) { r.SettingsData.Options.KeyInitialise = 0x1234; }, 6800, le},
        {"Options.PowerOnText", [](RadioData& r) { r.SettingsData.Options.PowerOnText[0] = 0xA5; },
         6802, a5},
        {"Scan.ScanMode", [](RadioData& r) { r.SettingsData.Scan.ScanMode = 0xA5; }, 6814, a5},
        {"Scan.PriorityCh2", [](RadioData& r) { r.SettingsData.Scan.PriorityCh2 = 0xA5; }, 6827,
         a5},
        {"Alarm.AlarmType", [](RadioData& r) { r.SettingsData.Alarm.AlarmType = 0xA5; }, 6828, a5},
        {"Alarm.LoneWorkerTime", [](RadioData& r) { r.SettingsData.Alarm.LoneWorkerTime = 0xA5; },
         6839, a5},
        {"ChannelCount", [](RadioData& r) { r.ChannelCount = 0x1234; }, 6840, le},
        {"FmRadioChannels[100].Freq", [](RadioData& r) { r.FmRadioChannels[100].Freq[0] = 0xA5; },
         8046, a5},
        {"CommBook[127].Name", [](RadioData& r) { r.CommBook[127].Name[0] = 0xA5; }, 9712, a5},
        {"FiveToneDecodeTime", [](RadioData& r) { r.FiveToneDecodeTime = 0xA5; }, 9718, a5},
        {"FmAmBand", [](RadioData& r) { r.FmAmBand = 0xA5; }, 9723, a5},
        {"AmChannelFreqs[99]", [](RadioData& r) { r.AmChannelFreqs[99][0] = 0xA5; }, 10516, a5},
        {"Pf1Function", [](RadioData& r) { r.Pf1Function = 0xA5; }, 10524, a5},
        {"LwEnabled", [](RadioData& r) { r.LwEnabled = 0xA5; }, 10528, a5},
        {"Msk.OwnId", [](RadioData& r) { r.Msk.Params.OwnId[0] = 0xA5; }, 10529, a5},
        {"Msk.TxDelay", [](RadioData& r) { r.Msk.Params.TxDelay = 0x1234; }, 10537, le},
        {"Msk.HopFreq", [](RadioData& r) { r.Msk.Params.HopFreq = 0x1234; }, 10557, le},
        {"Msk.Entries[0].MessageLen", [](RadioData& r) { r.Msk.Entries[0].MessageLen = 0x1234; },
         10571, le},
        {"Msk.Entries[31].Name", [](RadioData& r) { r.Msk.Entries[31].Name[0] = 0xA5; }, 11831, a5},
        {"ModelText", [](RadioData& r) { r.ModelText[0] = 0xA5; }, 11839, a5},
        {"VoxEnabled", [](RadioData& r) { r.VoxEnabled = 0x1234; }, 11845, le},
        {"PriorityChannel", [](RadioData& r) { r.PriorityChannel = 0x1234; }, 11847, le},
        {"Keys.LongPressTime", [](RadioData& r) { r.Keys.LongPressTime = 0x1234; }, 11849, le},
        {"Keys.AlarmPowerOn", [](RadioData& r) { r.Keys.AlarmPowerOn = 0x1234; }, 11881, le},
        {"UhfCtcssSelect", [](RadioData& r) { r.UhfCtcssSelect = 0x1234; }, 11883, le},
        {"RxAlarmTime", [](RadioData& r) { r.RxAlarmTime = 0xA5; }, 11885, a5},
    };
    for (const OffsetCase& c : cases) {
        // A new record for each case keeps earlier marks out. The comparison also relies on a
        // default-constructed RadioData being zero throughout, as no initializer is written here.
        RadioData rec;
        c.mark(rec);
        QByteArray expected(kRadioDataSize, '\0');
        // Replaces as many bytes as it inserts, so the expected image keeps its full size. For
        // BandIndex it becomes 34 12 followed by zeros.
        expected.replace(c.offset, c.bytes.size(), c.bytes);
        // Comparing the whole image, not just the marked bytes, also catches a field that is
        // written twice or spills into its neighbour.
        EXPECT_EQ(ToBytes(rec), expected) << c.field << " at " << c.offset;
    }
}

TEST(Records, ChannelFieldsSitAtTheirOffsets) {
    struct Case {
        const char* field;
        // No expected bytes are stored per case, because each mark is chosen to produce the same
        // pair, 0x34 then 0x12.
        std::function<void(ChannelRec&)> mark;
        int offset;
    };
    const std::vector<Case> cases = {
        {"Number", [](ChannelRec& c) { c.Number = 0x1234; }, 0},
        {"ScanSkip", [](ChannelRec& c) { c.ScanSkip = 0x1234; }, 4},
        {"RxFreq",
         [](ChannelRec& c) {
             // Text fields are marked character by character in stored order, which gives the same
             // two bytes as the word 0x1234 written low byte first. One check can then serve both
             // kinds of field.
             c.RxFreq[0] = 0x34;
             c.RxFreq[1] = 0x12;
         },
         6},
        {"TxOffset",
         [](ChannelRec& c) {
             // The offset 15 is nine past that of RxFreq, and Name follows another nine later at
             // 24, so a change in the width of either frequency text would move the cases after
             // it.
             c.TxOffset[0] = 0x34;
             c.TxOffset[1] = 0x12;
         },
         15},
        {"Name",
         [](ChannelRec& c) {
             c.Name[0] = 0x34;
             c.Name[1] = 0x12;
         },
         24},
        {"StepIndex", [](ChannelRec& c) { c.StepIndex = 0x1234; }, 30},
        {"Reserved1", [](ChannelRec& c) { c.Reserved1 = 0x1234; }, 42},
        {"EnCtcssIndex", [](ChannelRec& c) { c.EnCtcssIndex = 0x1234; }, 62},
        {"DeDcsCode", [](ChannelRec& c) { c.DeDcsCode = 0x1234; }, 68},
        {"CustomCtcss", [](ChannelRec& c) { c.CustomCtcss = 0x1234; }, 84},
        {"PttIdOn", [](ChannelRec& c) { c.PttIdOn = 0x1234; }, 92},
        {"BusyLock", [](ChannelRec& c) { c.BusyLock = 0x1234; }, 98},
        {"PttIdDecode", [](ChannelRec& c) { c.PttIdDecode = 0x1234; }, 102},
        {"PttIdCode",
         [](ChannelRec& c) {
             c.PttIdCode[0] = 0x34;
             c.PttIdCode[1] = 0x12;
         },
         104},
    };
    for (const Case& c : cases) {
        ChannelRec rec;
        c.mark(rec);
        QByteArray expected(kChannelRecSize, '\0');
        // Low byte first. The highest offset in the table is 104, so the second byte lands at 105
        // at most, inside the 109 bytes of the record.
        expected[c.offset] = 0x34;
        expected[c.offset + 1] = 0x12;
        EXPECT_EQ(ToBytes(rec), expected) << c.field << " at " << c.offset;
    }
}

// ---- Round trips ---------------------------------------------------------------------------

template <class T>
void ExpectRoundTrip(int size, uint32_t seed) {
    // The size must be exactly that of T, since the image written back is compared with all of
    // these bytes.
    const QByteArray bytes = RandomBytes(size, seed);
    T rec;
    // A failed ASSERT returns from this helper only. The caller goes on with the next record type,
    // so one broken type does not hide the results of the others.
    ASSERT_TRUE(FromBytes(bytes, rec));
    // Holds only if each input byte is kept as it came, including values that make no sense for
    // their field. Reading must therefore not correct or reject odd contents.
    EXPECT_EQ(ToBytes(rec), bytes);
    // From the middle of a longer buffer as well.
    const QByteArray framed = QByteArray("xyz") + bytes + QByteArray("tail");
    T again;
    // Position 3 skips "xyz". The four bytes of "tail" remain unread, which shows that surplus
    // input after the record is accepted.
    ASSERT_TRUE(FromBytes(framed, again, 3));
    EXPECT_EQ(again, rec);
}

TEST(Records, ArbitraryBytesSurviveReadAndWrite) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        // Failures inside the helper are reported at the helper's own lines, so the trace is
        // needed to tell which seed was running.
        SCOPED_TRACE(seed);
        ExpectRoundTrip<RadioData>(kRadioDataSize, seed);
        ExpectRoundTrip<ChannelRec>(kChannelRecSize, seed);
        ExpectRoundTrip<SettingsBlock>(kSettingsBlockSize, seed);
        ExpectRoundTrip<DtmfBlock>(kDtmfBlockSize, seed);
        ExpectRoundTrip<TwoToneBlock>(kTwoToneBlockSize, seed);
        ExpectRoundTrip<FiveToneBlock>(kFiveToneBlockSize, seed);
        ExpectRoundTrip<MskBlock>(kMskBlockSize, seed);
        ExpectRoundTrip<OptionRec>(kOptionRecSize, seed);
        ExpectRoundTrip<ScanRec>(kScanRecSize, seed);
        ExpectRoundTrip<AlarmRec>(kAlarmRecSize, seed);
        ExpectRoundTrip<KeyRec>(kKeyRecSize, seed);
        ExpectRoundTrip<FmRadioChannel>(kFmRadioChannelSize, seed);
        ExpectRoundTrip<CommBookEntry>(kCommBookEntrySize, seed);
        // The array type contains a comma between its template arguments. That is harmless in this
        // plain function call but would split the arguments of a macro.
        ExpectRoundTrip<std::array<CommBookEntry, kCommBookCount>>(kCommBookSize, seed);
    }
}

TEST(Records, BlocksInsideRadioDataMatchTheBlocksAlone) {
    // Random contents make the slices below differ from one another, so a block offset that is off
    // by even one byte is very unlikely to pass.
    const QByteArray bytes = RandomBytes(kRadioDataSize, 7);
    RadioData rec;
    ASSERT_TRUE(FromBytes(bytes, rec));
    // Ties the offset and size constants to the real layout: the block serialized alone must equal
    // the slice those constants cut out of the whole image. Code that addresses a block through
    // the constants depends on this agreement.
    EXPECT_EQ(ToBytes(rec.SettingsData.Dtmf), bytes.mid(kDtmfOffset, kDtmfBlockSize));
    EXPECT_EQ(ToBytes(rec.SettingsData.TwoTone), bytes.mid(kTwoToneOffset, kTwoToneBlockSize));
    EXPECT_EQ(ToBytes(rec.SettingsData.FiveTone), bytes.mid(kFiveToneOffset, kFiveToneBlockSize));
    EXPECT_EQ(ToBytes(rec.SettingsData.Options), bytes.mid(kOptionsOffset, kOptionRecSize));
    EXPECT_EQ(ToBytes(rec.SettingsData.Scan), bytes.mid(kScanOffset, kScanRecSize));
    EXPECT_EQ(ToBytes(rec.SettingsData.Alarm), bytes.mid(kAlarmOffset, kAlarmRecSize));
    EXPECT_EQ(ToBytes(rec.Msk), bytes.mid(kMskOffset, kMskBlockSize));
}

TEST(Records, ShortInputIsRefusedAndLeavesTheRecordAlone) {
    ChannelRec rec;
    // A value that differs from the default, so that both a reset and a partial read of the record
    // would be noticed.
    rec.Number = 17;
    const QByteArray bytes = RandomBytes(kChannelRecSize, 5);
    EXPECT_FALSE(FromBytes(bytes.left(kChannelRecSize - 1), rec));
    // All 109 bytes are present, but starting at 1 leaves only 108. The length check has to count
    // from the start position.
    EXPECT_FALSE(FromBytes(bytes, rec, 1));
    EXPECT_FALSE(FromBytes(bytes, rec, -1));
    EXPECT_FALSE(FromBytes(QByteArray(), rec));
    // Checked once after four refused reads, so none of them may have touched the record.
    EXPECT_EQ(rec.Number, 17);

    RadioData data;
    EXPECT_FALSE(FromBytes(RandomBytes(kRadioDataSize - 1, 5), data));
    // Only one byte is missing here, so a reader that filled fields until the input ran out would
    // leave random values in nearly all of the record.
    EXPECT_EQ(data, RadioData{});
}

TEST(Records, TwoToneWordsAreHighByteFirstAndTonesLowByteFirst) {
    TwoToneDecodeEntry entry;
    entry.Empty = 1;
    entry.Tone1Divider = 0x3A48;
    entry.Tone2Divider = 0x1434;
    entry.Tone1Freq = 0x0C91;
    entry.Tone2Freq = 0xF441;  // above the signed range: kept as an unsigned word
    TwoToneBlock block;
    // Entries start 24 bytes into the block, which matches the offset table: 553 for the first
    // entry less 529 for the block.
    block.Entries[0] = entry;
    // 3217 is 0x0C91, the same value as Tone1Freq above. The two checks on the bytes can then show
    // one number stored in both orders, 0C 91 in the entry and 91 0C here.
    block.Params.ToneA = 3217;
    const QByteArray bytes = ToBytes(block);
    // Empty comes first and is low byte first (01 00), while the four words after it are high byte
    // first. The order is thus a matter of each field, not of the block.
    EXPECT_EQ(bytes.mid(24, 10),
              Bytes({0x01, 0x00, 0x3A, 0x48, 0x14, 0x34, 0x0C, 0x91, 0xF4, 0x41}));
    EXPECT_EQ(bytes.mid(12, 2), Bytes({0x91, 0x0C}));

    TwoToneBlock back;
    ASSERT_TRUE(FromBytes(bytes, back));
    // 0xF441 is 62529. Held in a signed 16-bit field it would come back as -3007 and this
    // comparison would fail.
    EXPECT_EQ(back.Entries[0].Tone2Freq, 0xF441);
    EXPECT_EQ(back.Params.ToneA, 3217);
}

TEST(Records, ChannelCountIsTheWordOfCurData) {
    // CurData is global and outlives the test, so its count is kept here and put back at the end.
    const int16_t saved = CurData.ChannelCount;
    ChannelCount = 5;
    EXPECT_EQ(CurData.ChannelCount, 5);
    // The write goes the other way this time. A ChannelCount that was merely a copy of the field
    // would pass at most one of the two directions.
    CurData.ChannelCount = 8;
    EXPECT_EQ(ChannelCount, 8);
    CurData.ChannelCount = saved;
}

}  // namespace
}  // namespace meridant
