/*
 * Checks the operations that delete, copy, cut, paste, edit and add channels, and those that
 * repair references to channels and signalling entries. Everything runs on global state: Channels
 * holds the records, ChannelCount says how many are in use, ChannelClipboard holds the copied
 * record and CurData the settings that refer to channels. A test fills that state, calls the
 * operation, then reads the globals back. Messages go to a scripted box, so an expected message is
 * announced before the call that shows it. References count from zero, while channels are numbered
 * from 1.
 */
#include "model/channel_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "document_fixture.h"
#include "support/fake_main_window.h"

namespace meridant {
namespace {

using test::DocumentTest;

const char* const kRetain = "Must retain the one channels!";

class ChannelTableTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The clipboard is global and outlives a test, so a leftover copy could turn a paste meant
        // to be empty into a real one.
        ChannelClipboard = ChannelRec{};
    }

    // The table holds stored channels with these numbers, in this order, all at 440 MHz.
    // Each channel is named after its own number.
    static void SetTable(const std::vector<int>& numbers) {
        // Resetting the count is enough to empty the table: records past ChannelCount may keep old
        // content but are not in use.
        ChannelCount = 0;
        for (int n : numbers) {
            ChannelRec c = NewChannelRec(static_cast<int16_t>(n));
            // NewChannelRec does not mark a record as stored, and copying an unstored record
            // empties the clipboard, so the copy cases depend on this flag.
            c.Stored = 1;
            // Nine digits counting units of 10 Hz: 440 MHz is 44,000,000 units, filled up with a
            // leading zero.
            c.RxFreq = QStringLiteral("044000000");
            c.Name = QString::number(n);
            Channels[ChannelCount] = c;
            ChannelCount = static_cast<int16_t>(ChannelCount + 1);
        }
    }

    // The table as "number:name" in table order.
    static QStringList Table() {
        QStringList table;
        for (int i = 0; i < ChannelCount; ++i) {
            table << QString::number(Channels[i].Number) + QLatin1Char(':') +
                         Channels[i].Name.Trimmed();
        }
        return table;
    }

    static std::vector<int> Numbers() {
        std::vector<int> numbers;
        for (int i = 0; i < ChannelCount; ++i) numbers.push_back(Channels[i].Number);
        return numbers;
    }

    // The reference stands for a table slot, so it is good until a delete moves the records. For a
    // missing number the failure is recorded but the test runs on, and a write through the result
    // lands in the first slot.
    static ChannelRec& Channel(int number) {
        for (int i = 0; i < ChannelCount; ++i) {
            if (Channels[i].Number == number) return Channels[i];
        }
        ADD_FAILURE() << "no channel " << number;
        return Channels[0];
    }
};

// One case of the table operations: a table of stored channels (each named after its own
// number), the operations, and the table, clipboard and message that follow.
struct TableCase {
    const char* what;
    std::vector<int> table;
    std::function<void()> act;
    QStringList expected;  // "number:name" in table order
    QString clipboard;     // the name the clipboard holds, empty when it holds nothing
    // Stays null in cases that leave it out, and then no box is scripted.
    const char* message = nullptr;
};

// The check for the last memory channel comes before the number is looked up: with {1, 201, 202}
// even the missing 150 brings the message, while with {5, 1, 201, 7} the missing 99 is ignored
// silently. Channels 201 and 202 do not count as memory channels.
TEST_F(ChannelTableTest, TableOperationsAsTheyChangeTheTableAndTheClipboard) {
    // Clears the flag but leaves the record in the table, which makes an unprogrammed channel
    // different from a missing one.
    const auto unstore = [](int number) { Channel(number).Stored = 0; };
    const std::vector<TableCase> cases = {
        {"delete closes the gap and keeps the order",
         {5, 1, 201, 7},
         [] { EXPECT_TRUE(DeleteChannel(1)); },
         {"5:5", "201:201", "7:7"},
         ""},
        {"delete of a missing number changes nothing, silently",
         {5, 1, 201, 7},
         [] { EXPECT_FALSE(DeleteChannel(99)); },
         {"5:5", "1:1", "201:201", "7:7"},
         ""},
        {"the one memory channel cannot be deleted",
         {1, 201, 202},
         [] { EXPECT_FALSE(DeleteChannel(1)); },
         {"1:1", "201:201", "202:202"},
         "",
         kRetain},
        {"with one memory channel PL1 cannot be deleted",
         {1, 201, 202},
         [] { EXPECT_FALSE(DeleteChannel(201)); },
         {"1:1", "201:201", "202:202"},
         "",
         kRetain},
        {"with one memory channel a missing number is refused",
         {1, 201, 202},
         [] { EXPECT_FALSE(DeleteChannel(150)); },
         {"1:1", "201:201", "202:202"},
         "",
         kRetain},
        {"paste onto an existing number keeps its place",
         {3, 1, 201, 9},
         [] {
             CopyChannel(kChannelGrid, 9);
             // The target takes the content of channel 9 but keeps its own number and its second
             // place, hence "1:9".
             PasteChannel(kChannelGrid, 1);
         },
         {"3:3", "1:9", "201:201", "9:9"},
         "9"},
        {"paste onto new numbers appends, the clipboard stays",
         {3, 1, 201, 9},
         [] {
             CopyChannel(kChannelGrid, 9);
             PasteChannel(kChannelGrid, 50);
             PasteChannel(kChannelGrid, 51);
         },
         {"3:3", "1:1", "201:201", "9:9", "50:9", "51:9"},
         "9"},
        {"pasting an empty clipboard deletes the target",
         {1, 2, 3},
         [] { PasteChannel(kChannelGrid, 3); },
         {"1:1", "2:2"},
         ""},
        {"copy of an unprogrammed channel empties the clipboard",
         {1, 2, 3},
         [&] {
             CopyChannel(kChannelGrid, 1);
             unstore(2);
             CopyChannel(kChannelGrid, 2);
             // Shows the clipboard's state by its effect: an empty one deletes channel 3, while a
             // leftover copy of channel 1 would give "3:1".
             PasteChannel(kChannelGrid, 3);
         },
         {"1:1", "2:2"},
         ""},
        {"copy of a missing channel empties the clipboard",
         {1, 2, 3},
         [] {
             CopyChannel(kChannelGrid, 1);
             CopyChannel(kChannelGrid, 77);
         },
         {"1:1", "2:2", "3:3"},
         ""},
        {"cut copies and deletes",
         {3, 1, 201, 9},
         [] { CutChannel(kChannelGrid, 3); },
         {"1:1", "201:201", "9:9"},
         "3"},
        {"a cut that cannot delete keeps the channel and the copy",
         {4, 201},
         [] { CutChannel(kChannelGrid, 4); },
         {"4:4", "201:201"},
         "4",
         kRetain},
        {"only the channel grid acts",
         {1, 201, 9},
         [] {
             CopyChannel(kChannelGrid, 9);
             // Each of these four calls would leave a trace if it acted: 201 in the clipboard,
             // "201:9", channel 1 gone, or "1:9".
             CopyChannel(2, 201);
             PasteChannel(3, 201);
             CutChannel(2, 1);
             PasteChannel(1, 1);
         },
         {"1:1", "201:201", "9:9"},
         "9"},
        {"paste never goes outside the channel numbers",
         {1, 2},
         [] {
             CopyChannel(kChannelGrid, 1);
             // 0 and 207 lie just outside the numbers 1 to 206. A paste onto an unused number
             // appends a record, so without a range check these would join the table.
             PasteChannel(kChannelGrid, 0);
             PasteChannel(kChannelGrid, 207);
         },
         {"1:1", "2:2"},
         "1"},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetTable(c.table);
        ChannelClipboard = ChannelRec{};
        if (c.message != nullptr) {
            boxes->Expect(QLatin1String(c.message), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        }
        c.act();
        // Catches a scripted message that was not shown, which the table and clipboard checks
        // would miss.
        EXPECT_TRUE(boxes->Done());
        EXPECT_EQ(Table(), c.expected);
        EXPECT_EQ(ChannelClipboard.Stored == 1 ? ChannelClipboard.Name.Trimmed() : QString(),
                  c.clipboard);
    }
}

TEST_F(ChannelTableTest, PasteOntoANewNumberOfAFullTableChangesNothing) {
    ChannelCount = 0;
    for (int n = 1; n <= kMaxChannels; ++n) {
        Channels[n - 1] = NewChannelRec(static_cast<int16_t>(n));
        // Without the flag the copy below would empty the clipboard, and the paste would become a
        // delete instead of testing the full table.
        Channels[n - 1].Stored = 1;
        ChannelCount = static_cast<int16_t>(n);
    }
    Channels[205].Number = 300;  // the full table lacks channel 206
    CopyChannel(kChannelGrid, 1);
    // 206 is a valid number, so the lack of room is what has to stop this paste.
    PasteChannel(kChannelGrid, 206);
    EXPECT_EQ(ChannelCount, kMaxChannels);
    EXPECT_FALSE(ChannelExists(206));
}

TEST_F(ChannelTableTest, NewChannelRecIsBlank) {
    const ChannelRec c = NewChannelRec(12);
    ChannelRec expected;
    expected.Number = 12;
    // Nine F characters mark a channel without a receive frequency, whereas the offset starts as a
    // real zero.
    expected.RxFreq = QStringLiteral("FFFFFFFFF");
    expected.TxOffset = QStringLiteral("000000000");
    expected.Name = QStringLiteral("      ");
    expected.PttIdCode = QStringLiteral("00000");
    expected.CustomCtcss = 1511;
    // Compares whole records, so fields not set above must equal the defaults of ChannelRec.
    EXPECT_EQ(c, expected);
    EXPECT_EQ(c.Name.Bytes(), QByteArray("      "));
}

// The value goes in as typed and comes back as the text to show. For the transmit column that is
// the offset from the receive frequency, not the frequency entered.
TEST_F(ChannelTableTest, SetChannelCellWritesItsColumn) {
    SetTable({1, 2});
    Channel(2).RxFreq = QStringLiteral("FFFFFFFFF");
    // A direction other than zero, so that the refused edit of this channel further down can be
    // seen to leave it alone.
    Channel(2).OffsetDirection = 2;

    QVariant value = QStringLiteral("440");  // transmit equal to receive
    SetChannelCell(1, value, kColTxFreq, 0);
    EXPECT_EQ(Channel(1).OffsetDirection, 0);
    EXPECT_EQ(Channel(1).TxOffset.Trimmed(), QStringLiteral("000000000"));
    EXPECT_EQ(value.toString(), QStringLiteral("0.00000"));

    // 435 lies 5 MHz below the receive frequency of 440: direction 1 means lower, and 5 MHz is
    // 500,000 units of 10 Hz.
    value = QStringLiteral("435");
    SetChannelCell(1, value, kColTxFreq, 0);
    EXPECT_EQ(Channel(1).OffsetDirection, 1);
    EXPECT_EQ(Channel(1).TxOffset.Trimmed(), QStringLiteral("000500000"));
    EXPECT_EQ(value.toString(), QStringLiteral("5.00000"));

    value = QStringLiteral("145");  // no receive frequency
    SetChannelCell(2, value, kColTxFreq, 0);
    EXPECT_EQ(value.toString(), QString());
    EXPECT_EQ(Channel(2).TxOffset.Trimmed(), QStringLiteral("000000000"));
    EXPECT_EQ(Channel(2).OffsetDirection, 2);

    // A name takes six bytes: longer text is cut and shorter text filled with blanks.
    value = QStringLiteral("ABCDEFGH");
    SetChannelCell(1, value, kColName, 0);
    EXPECT_EQ(Channel(1).Name.Bytes(), QByteArray("ABCDEF"));
    value = QStringLiteral("AB");
    SetChannelCell(1, value, kColName, 0);
    EXPECT_EQ(Channel(1).Name.Bytes(), QByteArray("AB    "));

    // Values from 512 on select the inverted code: 531 - 512 = 19. Reading the field back adds the
    // 512 again.
    value = 531;
    SetChannelCell(1, value, kColEncodeTone, kToneDcs);
    EXPECT_EQ(Channel(1).EnDcsCode, 19);
    EXPECT_EQ(Channel(1).EnDcsInverted, 1);
    EXPECT_EQ(GetChannelToneField(1, QStringLiteral("En_CDCSS")), 531);
    // Field names are case-sensitive; an unknown name reads as 0, just like a missing channel.
    EXPECT_EQ(GetChannelToneField(1, QStringLiteral("en_cdcss")), 0);
    EXPECT_EQ(GetChannelToneField(99, QStringLiteral("En_CDCSS")), 0);

    value = QStringLiteral("3");
    SetChannelCell(1, value, kColStep, 0);
    EXPECT_EQ(Channel(1).StepIndex, 3);
    value = QStringLiteral("x");  // not a number: the field stays
    SetChannelCell(1, value, kColStep, 0);
    EXPECT_EQ(Channel(1).StepIndex, 3);
    value = 5000;  // no DCS position: the code stays
    SetChannelCell(1, value, kColDecodeTone, kToneDcs);
    EXPECT_EQ(Channel(1).DeDcsCode, 0);

    Channel(2).Stored = 0;
    value = QString();
    SetChannelCell(2, value, 6, 0);  // a column that writes nothing still marks it stored
    EXPECT_EQ(Channel(2).Stored, 1);

    boxes->Expect(QStringLiteral("No Find Data!"), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
    SetChannelCell(42, value, kColName, 0);
}

// A reference holds the channel number less one, so 11 means channel 12. Dangling ones move to
// channel 5, stored as 4, although channel 1 stands first in the table.
TEST_F(ChannelTableTest, ChannelReferencesMoveToExistingChannels) {
    SetTable({1, 201, 5});
    OptionRec& options = CurData.SettingsData.Options;
    options.MemoryChannel1 = 11;                        // channel 12 does not exist
    options.MemoryChannel2 = 200;                       // channel 201 exists
    CurData.PriorityChannel = 4;                        // channel 5 exists
    CurData.SettingsData.Alarm.EmergencyChannel = 205;  // VFO2 is never referred to
    CurData.SettingsData.Scan.PriorityCh1 = 255;
    CurData.SettingsData.Scan.PriorityCh2 = 0;
    FixChannelRefs();
    EXPECT_EQ(options.MemoryChannel1, 4);
    EXPECT_EQ(options.MemoryChannel2, 200);
    EXPECT_EQ(CurData.PriorityChannel, 4);
    EXPECT_EQ(CurData.SettingsData.Alarm.EmergencyChannel, 4);
    EXPECT_EQ(CurData.SettingsData.Scan.PriorityCh1, 4);
    EXPECT_EQ(CurData.SettingsData.Scan.PriorityCh2, 0);

    EXPECT_EQ(FindChannelInBand(205), 5);
    SetTable({205, 206});
    // Channels 205 and 206 are not accepted as replacements. With nothing found the reference
    // becomes 0, not -1.
    EXPECT_EQ(FindChannelInBand(205), 0);
    FixChannelRefs();
    EXPECT_EQ(options.MemoryChannel2, 0);
}

TEST_F(ChannelTableTest, SignallingReferencesMoveToDefinedEntries) {
    SettingsBlock& s = CurData.SettingsData;
    // The flags run in opposite senses: 5-tone and 2-tone entries are marked when empty, MSK
    // entries when valid.
    for (auto& entry : s.FiveTone.Entries) entry.Empty = 1;
    for (auto& entry : s.TwoTone.Entries) entry.Empty = 1;
    s.TwoTone.Entries[6].Empty = 0;
    for (auto& entry : CurData.Msk.Entries) entry.Valid = 0;
    CurData.Msk.Entries[3].Valid = 1;
    CurData.Msk.Entries[7].Valid = 1;

    // The signal type decides which code is checked: 2 for 2-tone, 3 for 5-tone, 4 for MSK. A bad
    // code moves to the first defined entry, so MSK 5 and -3 both become 3, or to 0 when the list
    // has none.
    SetTable({1, 2, 3, 4, 5, 6});
    Channel(1).SignalType = 3;
    Channel(1).FiveToneCode = 42;
    Channel(2).SignalType = 2;
    Channel(2).TwoToneCode = 9;
    Channel(3).SignalType = 2;
    Channel(3).TwoToneCode = 400;  // outside the list
    Channel(4).SignalType = 4;
    Channel(4).MskCode = 5;
    Channel(5).SignalType = 4;
    Channel(5).MskCode = -3;
    Channel(6).SignalType = 1;
    Channel(6).FiveToneCode = 42;  // not 5-tone: left alone

    FakeMainWindow window;
    FixChannelSignalRefs();
    EXPECT_EQ(Channel(1).FiveToneCode, 0);
    EXPECT_EQ(Channel(2).TwoToneCode, 6);
    EXPECT_EQ(Channel(3).TwoToneCode, 6);
    EXPECT_EQ(Channel(4).MskCode, 3);
    EXPECT_EQ(Channel(5).MskCode, 3);
    EXPECT_EQ(Channel(6).FiveToneCode, 42);
    EXPECT_EQ(window.CallTexts(), QStringList({"ReShowListByData"}));

    EXPECT_EQ(CheckMskRef(7), 7);
    EXPECT_EQ(CheckMskRef(5), 3);
    CurData.Msk.Entries[3].Valid = 0;
    CurData.Msk.Entries[7].Valid = 0;
    EXPECT_EQ(CheckMskRef(7), 0);

    s.FiveTone.Entries[12].Empty = 0;
    // The alarm has its own numbering: here 2 means 5-tone, where a channel uses 3. With type 1
    // the code is left as it is.
    s.Alarm.IdSignalType = 2;
    s.Alarm.IdCode = 200;
    FixAlarmFiveToneRef();
    EXPECT_EQ(s.Alarm.IdCode, 12);
    s.Alarm.IdSignalType = 1;
    s.Alarm.IdCode = 200;
    FixAlarmFiveToneRef();
    EXPECT_EQ(s.Alarm.IdCode, 200);
}

TEST_F(ChannelTableTest, AddChannelWithFreqTestsTheFrequency) {
    SetTable({1});
    // Stops the test on failure, since Channel(30) would otherwise hand back the wrong record.
    ASSERT_TRUE(AddChannelWithFreq(30, QStringLiteral("145.5")));
    EXPECT_EQ(Numbers(), std::vector<int>({1, 30}));
    EXPECT_EQ(Channel(30).RxFreq.Trimmed(), QStringLiteral("014550000"));
    EXPECT_TRUE(ChannelExists(30));
    EXPECT_FALSE(ChannelExists(31));
}

}  // namespace
}  // namespace meridant
