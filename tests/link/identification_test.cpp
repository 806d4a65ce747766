// Reading the identification reply, the checks on it and the radio's programming password.
#include "link/exchange/identification.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "link/exchange/radio_exchange.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/program_settings.h"

namespace meridant::test {
namespace {

// Builds a 16-byte reply: 49h, model in bytes 1..7, band in 8, version in 9..12, flags in 14, 06h
// in 15; byte 13 stays zero. The model must bring at least seven bytes and the version four, since
// at() does not pad. Shorter names are therefore passed with their zeros and an explicit length.
QByteArray Ident(const QByteArray& model7, uint8_t band, const QByteArray& version4,
                 uint8_t flags) {
    QByteArray reply(16, 0);
    reply[0] = 0x49;
    for (int i = 0; i < 7; ++i) reply[1 + i] = model7.at(i);
    reply[8] = static_cast<char>(band);
    for (int i = 0; i < 4; ++i) reply[9 + i] = version4.at(i);
    reply[14] = static_cast<char>(flags);
    reply[15] = 0x06;
    return reply;
}

// What the reply for block 0040h carries, with the password in data bytes 12..15.
ReadReply PasswordReply(const QByteArray& password4) {
    // Bytes 0..11 stay zero; the password must bring four bytes, filled up by the caller with FFh,
    // 00h or blanks.
    QByteArray data(16, 0);
    for (int i = 0; i < 4; ++i) data[12 + i] = password4.at(i);
    return {0x0040, data};
}

// Stores the fields of an identification reply; false, storing nothing, for anything else.
bool StoreIdentReply(const QByteArray& reply) {
    // Parsing and storing are separate steps, so a reply that does not parse returns before any of
    // the global fields is touched.
    const std::optional<RadioIdent> ident = ParseIdentReply(ParseAnswer(reply));
    if (!ident) return false;
    StoreIdentFields(*ident);
    return true;
}

class IdentificationTest : public ::testing::Test {
protected:
    // The tests change global state. The language is set anew for each test, since it decides both
    // the message texts and how password bytes are decoded, and the model name is kept for
    // TearDown to put back.
    void SetUp() override {
        SetLanguage(1);
        InitMessageTexts();
        saved = ModelName;
    }
    void TearDown() override {
        ModelName = saved;
        ProgrammingPassword.clear();
    }
    QString saved;
};

TEST_F(IdentificationTest, ModelCodesAreNormalised) {
    EXPECT_EQ(NormalizeModelCode("REREZAR"), "ZIRIRE");
    EXPECT_EQ(NormalizeModelCode("ZIRIRE"), "ZIRIRE");
    EXPECT_EQ(NormalizeModelCode("RIDANT  "), "RIDANT");
    // The explicit length keeps the 00h inside the string; without it the literal would already
    // end at "AB" and the cut would go untested.
    EXPECT_EQ(NormalizeModelCode(QString::fromLatin1("AB\0CD", 5)), "AB");
    // Both orders are tried, because either side may hold the code that needs normalising.
    EXPECT_TRUE(IsSameModel("ZIRIRE", "REREZAR"));
    EXPECT_TRUE(IsSameModel("REREZAR", "ZIRIRE"));
    EXPECT_FALSE(IsSameModel("RIDANT", "ridant"));
    EXPECT_FALSE(IsSameVersion("V100", "v100"));
}

TEST_F(IdentificationTest, FieldsOfTheReply) {
    // Flags 03h set both states; the reply with 02h further down leaves only the stunned one, so
    // bit 0 is killed and bit 1 stunned.
    ASSERT_TRUE(StoreIdentReply(Ident(QByteArray("RIDANT\0", 7), 5, "V100", 0x03)));
    EXPECT_EQ(RadioModelCode, "RIDANT");
    EXPECT_EQ(RadioBandCode, 5);
    EXPECT_FALSE(RadioBandText.isEmpty());
    EXPECT_EQ(RadioVersion, "V100");
    EXPECT_TRUE(RadioKilled);
    EXPECT_TRUE(RadioStunned);

    // The literals are split because a hex escape takes in every hex digit after it: "\xFFCDEF"
    // would be one escape. FFh ends the model, so "CDEF" is dropped, and band 9 is a code without
    // a text.
    ASSERT_TRUE(StoreIdentReply(Ident(QByteArray("AB\xFF"
                                                 "CDEF",
                                                 7),
                                      9,
                                      QByteArray("V\x00"
                                                 "10",
                                                 4),
                                      0x02)));
    EXPECT_EQ(RadioModelCode, "AB");
    EXPECT_TRUE(RadioBandText.isEmpty());
    EXPECT_EQ(RadioVersion, "V10");  // 00h left out, later bytes still count
    EXPECT_FALSE(RadioKilled);
    EXPECT_TRUE(RadioStunned);

    ASSERT_TRUE(StoreIdentReply(Ident("REREZAR", 0, "V10\xFF", 0)));
    EXPECT_EQ(RadioModelCode, "ZIRIRE");  // seven characters taken whole, then normalised
    EXPECT_EQ(RadioVersion, "V10");

    EXPECT_FALSE(StoreIdentReply(QByteArray(15, 0x49)));
}

TEST_F(IdentificationTest, RerezarRadioPassesWhereTheModelIsZirire) {
    // The names differ as bytes, so an empty refusal list shows that the check compares normalised
    // codes.
    ModelName = "ZIRIRE";
    const std::optional<RadioIdent> ident =
        ParseIdentReply(ParseAnswer(Ident("REREZAR", 0, "V100", 0)));
    ASSERT_TRUE(ident);
    EXPECT_TRUE(IdentRefusals(*ident, kCommRead).empty());
}

// The checks and their order: model or version (one message), the band of a write (also after
// a model message), killed before stunned and only when nothing else refused.
TEST_F(IdentificationTest, RefusalsByOperation) {
    ModelName = "RIDANT";
    BandIndex = 0;
    struct Case {
        const char* name;
        QByteArray reply;
        int32_t op;
        QStringList starts;  // of the messages, in order
    };
    // The texts are fetched in the current language and serve as the expected beginnings of the
    // refusals; whatever follows them in a message is not tested.
    const QString model = CurrentMsg(MsgTables.ModelWrongText);
    const QString version = CurrentMsg(MsgTables.VersionWrongText);
    const QString band = CurrentMsg(MsgTables.BandWrongText);
    const QString killed = CurrentMsg(MsgTables.RadioKilledText);
    const QString stunned = CurrentMsg(MsgTables.RadioStunnedText);
    // The band counts only for a write: "other version, read" has band 3 against BandIndex 0 and
    // still expects the version message alone. "killed, other band, write" expects just the band
    // message, as the killed check is skipped once something else has refused.
    const Case cases[] = {
        {"sound", Ident(QByteArray("RIDANT\0", 7), 0, "V100", 0), kCommWrite, {}},
        {"other model and band, write",
         Ident(QByteArray("OTHER\0\0", 7), 3, "V100", 0),
         kCommWrite,
         {model, band}},
        {"other version, read",
         Ident(QByteArray("RIDANT\0", 7), 3, "V101", 0),
         kCommRead,
         {version}},
        {"killed and stunned, write",
         Ident(QByteArray("RIDANT\0", 7), 0, "V100", 3),
         kCommWrite,
         {killed}},
        {"stunned, write", Ident(QByteArray("RIDANT\0", 7), 0, "V100", 2), kCommWrite, {stunned}},
        {"killed, read", Ident(QByteArray("RIDANT\0", 7), 0, "V100", 1), kCommRead, {}},
        {"killed, other band, write",
         Ident(QByteArray("RIDANT\0", 7), 2, "V100", 1),
         kCommWrite,
         {band}},
    };
    for (const Case& c : cases) {
        const std::optional<RadioIdent> ident = ParseIdentReply(ParseAnswer(c.reply));
        ASSERT_TRUE(ident) << c.name;
        QStringList starts;
        // Each refusal is cut to the length of the expected text at the same position. Past the
        // end of the list value() gives an empty string, so a surplus refusal adds an empty entry
        // and the comparison fails on the list size.
        for (const IdentRefusal& refusal : IdentRefusals(*ident, c.op))
            starts << refusal.text.left(c.starts.value(starts.size()).size());
        EXPECT_EQ(starts, c.starts) << c.name;
    }
}

TEST_F(IdentificationTest, RadioPassword) {
    struct Case {
        QByteArray bytes;
        QString password;
    };
    // The password ends at the first FFh or 00h, and trailing blanks are dropped. With 00h in
    // front it is empty although "123" follows, and "1", 00h, "34" gives just "1".
    for (const Case& c : {Case{"\xFF\xFF\xFF\xFF", ""},
                          Case{QByteArray("\x00"
                                          "123",
                                          4),
                               ""},
                          Case{"12\xFF\xFF", "12"},
                          Case{QByteArray("1\x00"
                                          "34",
                                          4),
                               "1"},
                          Case{"AB  ", "AB"}, Case{"1234", "1234"}})
        EXPECT_EQ(RadioPasswordOf(PasswordReply(c.bytes)), c.password)
            << c.bytes.toHex().toStdString();

    // Upper and lower case count as different.
    ProgrammingPassword = "ab";
    EXPECT_FALSE(IsPasswordOk(PasswordReply("AB\xFF\xFF")));
    ProgrammingPassword = "AB";
    EXPECT_TRUE(IsPasswordOk(PasswordReply("AB\xFF\xFF")));
    // A radio whose four bytes are all FFh has no password, and then anything typed is accepted.
    ProgrammingPassword = "whatever";
    EXPECT_TRUE(IsPasswordOk(PasswordReply("\xFF\xFF\xFF\xFF")));
    // Thirteen bytes still include the first password byte, at index 12, but an incomplete
    // password counts as none rather than as "W".
    EXPECT_EQ(RadioPasswordOf({0x0040, QByteArray(13, 0x57)}), "");  // short: no read past it
}

// The radio's password bytes are read in the code page of the program's language, so that the
// password typed in the dialog can match them.
TEST_F(IdentificationTest, RadioPasswordInTheLanguagesCodePage) {
    struct Case {
        int lang;
        QByteArray bytes;
        QString password;
    };
    // The same four bytes are two characters in language 2, where a character may take two bytes,
    // and four in language 1. In "1", D6h D0h, CEh the last byte is half a character and comes out
    // as the single "Î". 80h as "€" tells the Windows code page from Latin-1, which has a control
    // character there.
    for (const Case& c : {Case{2, "\xD6\xD0\xCE\xC4", "中文"}, Case{1, "\xD6\xD0\xCE\xC4", "ÖÐÎÄ"},
                          Case{2, "\xD6\xD0\xFF\xFF", "中"}, Case{2, "1\xD6\xD0\xCE", "1中Î"},
                          Case{1, "\x80\x31\x32\x33", "€123"}}) {
        SetLanguage(c.lang);
        EXPECT_EQ(RadioPasswordOf(PasswordReply(c.bytes)), c.password) << c.lang;
        // The typed password is Unicode text, so the check has to decode the radio's bytes before
        // comparing.
        ProgrammingPassword = c.password;
        EXPECT_TRUE(IsPasswordOk(PasswordReply(c.bytes))) << c.lang;
    }
    // SetUp does this for the tests of this fixture; resetting it here keeps language 2 from
    // reaching tests outside it.
    SetLanguage(1);
}

}  // namespace
}  // namespace meridant::test
