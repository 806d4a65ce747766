/*
 * Checks the routines that put default values into the radio's data record, largely by comparing
 * the serialised bytes of whole blocks. The fixture fills CurData with FFh, a test runs one or
 * more routines, and the expected bytes show both what was written and what was left alone.
 * Further tests cover the radio information, the rules that keep the kill, stun and own codes
 * apart, the appending of channels and the signal type names. Expected blocks are assembled from
 * small byte helpers, so their order below is the order of the fields in the record.
 */
#include "model/record_defaults.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "model/records.h"

namespace meridant {
namespace {

// Takes int values so that bytes above 7Fh can be written plainly; each is narrowed to one char.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}
// A 16-bit word with the low byte first: Le(145) gives 91h 00h.
QByteArray Le(int value) { return Bytes({value & 0xFF, (value >> 8) & 0xFF}); }
QByteArray Blanks(int n) { return QByteArray(n, ' '); }
// An empty text as the record stores it: a zero byte, then blanks up to n bytes in total.
// EmptyText(6) is 00h and five times 20h.
QByteArray EmptyText(int n) { return QByteArray(1, '\0') + Blanks(n - 1); }

// Every case starts from a configuration whose every byte is FFh, so that a field a default
// routine forgets shows up, and so do fields it must keep (names).
class RecordDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals are saved before the fill. If the assertion below fails, the test body is
        // skipped but TearDown still runs and restores them.
        saved_ = CurData;
        savedChannels_ = Channels;
        ASSERT_TRUE(FromBytes(QByteArray(kRadioDataSize, '\xFF'), CurData));
    }
    void TearDown() override {
        CurData = saved_;
        Channels = savedChannels_;
    }

private:
    RadioData saved_;
    ChannelTable savedChannels_;
};

// The expected block adds up to 527 bytes: 18 codes of 26, two of 16, three words, three
// characters and nine more words. The comparison fails on a shifted field as well as on a
// forgotten one.
TEST_F(RecordDefaults, DtmfBlockBytes) {
    InitDtmfDefaults();
    QByteArray expected;
    for (int i = 0; i < 18; ++i) expected += Blanks(24) + Le(0);  // M1..M16, BOT, EOT
    for (int i = 0; i < 2; ++i) expected += Blanks(14) + Le(0);   // kill, stun
    expected += Le(0) + Le(1) + Le(3) + QByteArray("000");
    for (int w : {14, 10, 0, 20, 20, 0, 20, 10, 0}) expected += Le(w);
    EXPECT_EQ(ToBytes(CurData.SettingsData.Dtmf), expected);
}

TEST_F(RecordDefaults, TwoToneSettingsBytesHoldTheBigEndianWords) {
    InitTwoToneDefaults();
    // The same tone words appear twice with opposite byte order. 3217 is 0C91h: bytes 0 and 1 hold
    // 0Ch 91h, while ToneA at bytes 12 and 13 holds 91h 0Ch. Swapping either copy would change the
    // stored tone.
    EXPECT_EQ(ToBytes(CurData.SettingsData.TwoTone).left(24),
              Bytes({0x0C, 0x91, 0x24, 0x41, 0x00, 0x3A, 0x48, 0x14, 0x34, 0x00, 0x00, 0x00,
                     0x91, 0x0C, 0x41, 0x24, 0x79, 0x18, 0xD6, 0x4F, 0x05, 0x05, 0x0A, 0x00}));
    const TwoToneSettings& p = CurData.SettingsData.TwoTone.Params;
    EXPECT_EQ(p.ToneA, 3217);
    EXPECT_EQ(p.ToneB, 9281);
    EXPECT_EQ(p.ToneC, 6265);
    EXPECT_EQ(p.ToneD, 20438);
    // The decode entries belong to the 5-tone defaults.
    EXPECT_EQ(CurData.SettingsData.TwoTone.Entries[1].Empty, -1);
}

TEST_F(RecordDefaults, FiveToneBlockAndTwoToneDecodeEntries) {
    InitFiveToneDefaults();
    const FiveToneBlock& f = CurData.SettingsData.FiveTone;
    const QByteArray bytes = ToBytes(f);
    EXPECT_EQ(bytes.left(27), Bytes({0, 0, 0, 0, 70}) + EmptyText(6) + Bytes({0, 20, 20, 10}) +
                                  Le(20) + Le(20) + Le(0) + Le(20) + Le(0) + Le(13));
    // Names are left to the user's data: the routine clears code, length and function but keeps
    // the FFh bytes of the name. A new document has to clear the names separately.
    for (const FiveToneSpecial& s : f.Special) {
        EXPECT_EQ(s.Function, 0);
        EXPECT_EQ(s.Response, 0);
        EXPECT_EQ(s.CodeLen, 0);
        EXPECT_EQ(s.Code.Bytes(), EmptyText(12));
        EXPECT_EQ(s.Name.Bytes(), QByteArray(7, '\xFF'));  // kept
    }
    for (const FiveToneEntry& e : f.Entries) {
        EXPECT_EQ(e.Empty, 1);
        EXPECT_EQ(e.EntryFlag, 0);
        EXPECT_EQ(e.Standard, 0);
        EXPECT_EQ(e.CodeLen, 0);
        EXPECT_EQ(e.Duration, 70);
        EXPECT_EQ(e.Code.Bytes(), Blanks(40));
        EXPECT_EQ(e.Name.Bytes(), QByteArray(7, '\xFF'));  // kept
    }
    // The PTT-ID codes at the start and end of a transmission are not defaults.
    EXPECT_EQ(ToBytes(CurData.SettingsData.FiveTone).mid(203, 106), QByteArray(106, '\xFF'));
    const std::array<int16_t, 16> zvei1 = {24000, 10600, 11600, 12700, 14000, 15300, 16700, 18300,
                                           20000, 22000, 28000, 8100,  9700,  8850,  26000, 9300};
    EXPECT_EQ(f.UserToneTable, zvei1);
    EXPECT_EQ(CurData.FiveToneDecodeTime, 2);

    const QByteArray twoTone = ToBytes(CurData.SettingsData.TwoTone);
    // Entry 0 is the one marked as in use, with Empty 0. Its four tone words are high byte first,
    // and they cannot come from the 2-tone settings, which still hold FFh in this test.
    EXPECT_EQ(twoTone.mid(24, 10), Bytes({0, 0, 0x3A, 0x48, 0x14, 0x34, 0x0C, 0x91, 0x24, 0x41}));
    for (int i = 1; i < kTwoToneEntryCount; ++i) {
        // An entry takes 17 bytes: a word for Empty, eight tone bytes and seven for the name. They
        // start behind the 24 bytes of settings, so entry 1 begins at 41.
        EXPECT_EQ(twoTone.mid(24 + 17 * i, 10), Le(1) + QByteArray(8, '\0')) << i;
        EXPECT_EQ(twoTone.mid(24 + 17 * i + 10, 7), QByteArray(7, '\xFF')) << i;  // name kept
    }
    // The 2-tone settings are not touched.
    EXPECT_EQ(twoTone.left(24), QByteArray(24, '\xFF'));
}

TEST_F(RecordDefaults, MskBlockKeepsItsReservedWords) {
    InitMskDefaults();
    const QByteArray bytes = ToBytes(CurData.Msk);
    // The ten kept bytes are the reserved words at offset 18, between the defaults before them and
    // the last word at 28. NewData is expected to clear them, so it needs more than this routine.
    EXPECT_EQ(bytes.left(30), QByteArray("00000000") + Le(40) + Le(0) + Le(0) + Le(0) + Le(20) +
                                  QByteArray(10, '\xFF') + Le(145));
    for (int i = 0; i < kMskEntryCount; ++i) {
        // Entries are 40 bytes long and start at offset 30, so the second begins at 70.
        EXPECT_EQ(bytes.mid(30 + 40 * i, 40),
                  Le(0) + Le(0) + QByteArray("00000000") + Le(0) + EmptyText(18) + EmptyText(8))
            << i;
    }
}

TEST_F(RecordDefaults, FunctionBlocksAndWorkModeWords) {
    InitOptionDefaults();
    InitScanDefaults();
    InitAlarmDefaults();
    ResetWorkModeData();
    // Whole blocks are compared here, so a byte that a routine skips shows up as FFh. Fields
    // outside the blocks are checked one by one below.
    EXPECT_EQ(ToBytes(CurData.SettingsData.Options), QByteArray(64, '\0') + EmptyText(12));
    EXPECT_EQ(CurData.SettingsData.Options.Tot, 0);
    EXPECT_EQ(CurData.RadioOn, 0);
    EXPECT_EQ(ToBytes(CurData.SettingsData.Scan),
              Bytes({0, 0, 0, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ToBytes(CurData.SettingsData.Alarm), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5}));
    EXPECT_EQ(CurData.RxAlarmTime, 60);
    EXPECT_EQ(CurData.UhfCtcssSelect, 1);
    EXPECT_EQ(CurData.VoxEnabled, 0);
    EXPECT_EQ(CurData.PriorityChannel, 0);
    EXPECT_EQ(ToBytes(CurData.Keys), Le(5) + QByteArray(32, '\0'));
}

TEST_F(RecordDefaults, FmListCommBookAndAmList) {
    InitFmRadioDefaults();
    InitCommBookDefaults();
    InitAmDefaults();
    for (int i = 0; i < kFmRadioChannelCount; ++i) {
        const FmRadioChannel& fm = CurData.FmRadioChannels[static_cast<size_t>(i)];
        // Two slots start in use, the first channel and the FM VFO, and both get the same
        // frequency; the other slots stay numbered but unused.
        const bool used = i == 0 || i == kFmVfoIndex;
        EXPECT_EQ(fm.Number, i + 1);
        EXPECT_EQ(fm.Used, used ? 1 : 0);
        EXPECT_EQ(fm.Freq.Bytes(), used ? QByteArray("01080000") : QByteArray("00000000"));
    }
    EXPECT_EQ(CountFmRadioChannels(), 1);  // the FM VFO is not counted
    for (int i = 0; i < kCommBookCount; ++i) {
        const CommBookEntry& e = CurData.CommBook[static_cast<size_t>(i)];
        // Entries are numbered from 0 here, whereas the FM channels above count from 1.
        EXPECT_EQ(ToBytes(e), Le(i) + EmptyText(5) + EmptyText(6));
    }
    for (const FixedText<8>& am : CurData.AmChannelFreqs) EXPECT_EQ(am.Bytes(), EmptyText(8));
    EXPECT_EQ(ToBytes(CurData).mid(9720, 4), QByteArray(4, '\0'));   // display .. band
    EXPECT_EQ(ToBytes(CurData).mid(10524, 5), QByteArray(5, '\0'));  // PF1 .. LW
    // Still the fill value: InitFiveToneDefaults, which sets it to 2, has not run in this test.
    EXPECT_EQ(CurData.FiveToneDecodeTime, 0xFF);                     // not an AM default
}

TEST(RecordDefaultsInfo, RadioInfoDefaultsForAGivenDay) {
    // RadioInfo is not covered by the fixture above, so the test saves it and puts it back itself.
    const RadioInfoRec saved = RadioInfo;
    // Passing a fixed day keeps the expected texts independent of the clock.
    InitEmbeddedInfoDefaults(QDate(2025, 3, 7));
    EXPECT_EQ(RadioInfo.BandCode, 0);
    // The serial starts with the day, 20250307, followed by the eight digits 00000001.
    EXPECT_EQ(RadioInfo.Serial.Bytes(), QByteArray("2025030700000001"));
    EXPECT_EQ(RadioInfo.ManufactureCode.Bytes(), QByteArray("03-1-E-1"));
    EXPECT_EQ(RadioInfo.UserCode.Bytes(), QByteArray("001A"));
    EXPECT_EQ(RadioInfo.Version, QStringLiteral("V1.00"));
    EXPECT_EQ(RadioInfo.Model, QStringLiteral("RIDANT"));
    EXPECT_EQ(RadioInfo.AreaCode, QString());
    // Ten characters, a zero byte and five blanks fill the 16 bytes of the field; Trimmed drops
    // both kinds of padding.
    const QByteArray date = QByteArray("2025-03-07") + '\0' + Blanks(5);
    for (const FixedText<16>* field : {&RadioInfo.ProducedDate, &RadioInfo.MaintainedDate,
                                       &RadioInfo.StockDate, &RadioInfo.SellDate}) {
        EXPECT_EQ(field->Bytes(), date);
        EXPECT_EQ(field->Trimmed(), QStringLiteral("2025-03-07"));
    }
    EXPECT_EQ(RadioInfo.Description.Bytes(), EmptyText(96));
    EXPECT_EQ(RadioInfo.DealerCode.Bytes(), EmptyText(16));
    EXPECT_EQ(RadioInfo.Seller.Bytes(), EmptyText(16));
    RadioInfo = saved;
}

TEST(KillStunCodes, AreMadeDistinctFromEachOtherAndTheOwnId) {
    struct Case {
        const char* own;
        const char* kill;
        const char* stun;
        const char* killAfter;
        const char* stunAfter;
    };
    // In the first row kill equals the own ID and moves from 123 to 124. Stun also leaves 123 for
    // 124, meets the new kill code there and moves on to 125.
    const Case cases[] = {
        {"123", "123", "123", "124", "125"},
        {"12F", "12F", "", "120", ""},
        {"123", "", "123", "", "124"},        // an empty kill code never changes
        {"", "555", "555", "555", "556"},     // an empty own ID compares with nothing
        {"129", "129", "999", "12A", "999"},  // "9" becomes "A"
        // The last step alone would give the stun code the own ID: it is moved on past it.
        {"125", "124", "124", "124", "126"},
        {"120", "12F", "12F", "12F", "121"},  // wraps past "F" and then past the own ID
        {"12", "12 ", "12  ", "13", "14"},    // the codes are cleaned first
    };
    for (const Case& c : cases) {
        QString kill = QString::fromLatin1(c.kill);
        QString stun = QString::fromLatin1(c.stun);
        MakeKillStunCodesDistinct(QString::fromLatin1(c.own), kill, stun);
        EXPECT_EQ(kill, QString::fromLatin1(c.killAfter))
            << c.own << "/" << c.kill << "/" << c.stun;
        EXPECT_EQ(stun, QString::fromLatin1(c.stunAfter))
            << c.own << "/" << c.kill << "/" << c.stun;
    }
}

// Whatever the three codes, the non-empty ones end up pairwise different, and only a code that
// collided is changed: every own ID, kill and stun code of the form "12x" or empty.
TEST(KillStunCodes, NoTwoNonEmptyCodesStayEqual) {
    // An empty code counts as different from everything, another empty one included.
    const auto differ = [](const QString& a, const QString& b) {
        return a.isEmpty() || b.isEmpty() || a != b;
    };
    // One empty code and sixteen ending in 0 to F make 17 values, so the three loops try 4913
    // combinations.
    QStringList codes{QString()};
    for (QChar d : QStringLiteral("0123456789ABCDEF")) codes << QStringLiteral("12") + d;
    for (const QString& own : codes) {
        for (const QString& killBefore : codes) {
            for (const QString& stunBefore : codes) {
                QString kill = killBefore;
                QString stun = stunBefore;
                MakeKillStunCodesDistinct(own, kill, stun);
                SCOPED_TRACE((own + u'/' + killBefore + u'/' + stunBefore).toStdString());
                EXPECT_TRUE(differ(kill, own) && differ(stun, own) && differ(stun, kill))
                    << kill.toStdString() << "/" << stun.toStdString();
                // Only a code that met an equal one is changed; an empty one never.
                EXPECT_EQ(kill, differ(killBefore, own) ? killBefore : kill);
                // Stun is judged against the final kill code, not the one passed in. With own 123,
                // kill 123 and stun 124, kill moves to 124, so stun has to change although it met
                // nothing at first.
                EXPECT_EQ(stun,
                          differ(stunBefore, own) && differ(stunBefore, kill) ? stunBefore : stun);
                EXPECT_EQ(kill.isEmpty(), killBefore.isEmpty());
                EXPECT_EQ(stun.isEmpty(), stunBefore.isEmpty());
            }
        }
    }
}

TEST(KillStunCodes, BumpOnlyTouchesEqualHexadecimalCodes) {
    // The last symbol alone is raised, and F wraps to 0 without a carry: 1F becomes 10, not 20.
    QString second = "1F";
    BumpCodeIfEqual("1F", second);
    EXPECT_EQ(second, QStringLiteral("10"));
    second = "ab";
    BumpCodeIfEqual("ab", second);
    // A lower-case last symbol is accepted but its successor is written in upper case; the symbols
    // before it keep their case.
    EXPECT_EQ(second, QStringLiteral("aC"));
    second = "1*";  // not a hexadecimal symbol: left alone
    BumpCodeIfEqual("1*", second);
    EXPECT_EQ(second, QStringLiteral("1*"));
    second = "12";
    BumpCodeIfEqual("13", second);
    EXPECT_EQ(second, QStringLiteral("12"));
}

TEST(KillStunCodes, BlockFieldsAreRewrittenAndLengthsKept) {
    DtmfBlock dtmf;
    dtmf.OwnId = "125";
    dtmf.KillCode.Code = "124";
    dtmf.KillCode.Len = 3;
    dtmf.StunCode.Code = "124";
    // A length that does not fit the three-character code shows that the field is kept and not
    // worked out anew.
    dtmf.StunCode.Len = 7;
    MakeKillStunCodesDistinct(dtmf);
    EXPECT_EQ(dtmf.KillCode.Code.Bytes(), QByteArray("124") + Blanks(11));
    // Stun moves from 124 to 125, which is the own ID, and on to 126. The result is padded with
    // blanks to the 14 bytes of the field.
    EXPECT_EQ(dtmf.StunCode.Code.Bytes(), QByteArray("126") + Blanks(11));
    EXPECT_EQ(dtmf.StunCode.Len, 7);
    EXPECT_EQ(dtmf.OwnId.Bytes(), QByteArray("125"));
}

TEST_F(RecordDefaults, AppendChannelBuildsTheDefaultChannel) {
    // The FFh fill has overwritten the count as well, so it has to be reset before a slot can be
    // chosen.
    CurData.ChannelCount = 0;
    // The frequency is given as text in MHz: "145" is stored as "014500000", in steps of 10 Hz.
    ASSERT_TRUE(AppendChannel(2, "145"));
    EXPECT_EQ(ChannelCount, 1);
    ChannelRec expected;
    expected.Number = 2;
    expected.Stored = 1;
    expected.ScanSkip = 1;
    expected.RxFreq = "014500000";
    expected.TxOffset = "000000000";
    expected.Name = "";
    expected.EnCtcssIndex = 20;
    expected.DeCtcssIndex = 20;
    expected.CustomCtcss = 1511;
    expected.PttIdCode = "00000";
    EXPECT_EQ(Channels[0], expected);
    // An empty name is stored as a zero byte followed by blanks, not as six zeros.
    EXPECT_EQ(Channels[0].Name.Bytes(), EmptyText(6));

    ASSERT_TRUE(AppendChannel(205, "435.12345"));
    // 435.12345 MHz is 43512345 steps of 10 Hz; rounded to 100 Hz it becomes 43512350, stored with
    // a leading zero.
    EXPECT_EQ(Channels[1].RxFreq.Bytes(), QByteArray("043512350"));  // kept to 100 Hz
}

TEST_F(RecordDefaults, AppendChannelRefusesAFullTable) {
    CurData.ChannelCount = kMaxChannels;
    // A refused append must leave the last slot as it was, not overwrite it.
    const ChannelRec last = Channels[kMaxChannels - 1];
    EXPECT_FALSE(AppendChannel(1, "145"));
    EXPECT_EQ(ChannelCount, kMaxChannels);
    EXPECT_EQ(Channels[kMaxChannels - 1], last);
    // A negative count, as a damaged record could hold, has to be refused too, since used as a
    // slot index it would point before the table.
    CurData.ChannelCount = -3;
    EXPECT_FALSE(AppendChannel(1, "145"));
}

TEST(SignalTypes, NamesAreComparedExactly) {
    EXPECT_EQ(SignalTypeFromName("DTMF"), 1);
    EXPECT_EQ(SignalTypeFromName("2Tone"), 2);
    EXPECT_EQ(SignalTypeFromName("5Tone"), 3);
    EXPECT_EQ(SignalTypeFromName("MSK"), 4);
    // Case and trailing blanks count; names that do not match exactly give 0, which none of the
    // four types uses.
    EXPECT_EQ(SignalTypeFromName("dtmf"), 0);
    EXPECT_EQ(SignalTypeFromName("DTMF "), 0);
    EXPECT_EQ(SignalTypeFromName(""), 0);
}

}  // namespace
}  // namespace meridant
