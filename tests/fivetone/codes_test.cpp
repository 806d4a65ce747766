// The written forms of 5-tone codes: repeat-tone expansion, the kinds of list entries and the
// texts shown for them, the codes kept at a save and after an own-ID change, the kill, stun
// and wake rules, and the codes a special call composes.
#include <gtest/gtest.h>

#include "fivetone/fivetone_codes.h"
#include "fivetone_fixture.h"

namespace meridant::test {
namespace {

TEST(FiveToneCodes, Mid5ToneNoEExpandsRepeatTonesFromTheSourceText) {
    struct Case {
        const char* text;
        int start;
        int length;
        const char* expanded;
    };
    for (const Case& c : {Case{"1E1E1", 1, 5, "11111"}, Case{"12", 1, 5, "12"},
                          Case{"1E2E312345", 1, 5, "11223"}, Case{"E1E2345E4142", 3, 5, "12345"},
                          Case{"1EE", 1, 3, "11E"},   // the character before, in the source
                          Case{"E123", 1, 3, "E12"},  // nothing stands before a first "E"
                          Case{"123", 4, 2, ""}, Case{"", 1, 5, ""}}) {
        EXPECT_EQ(Mid5ToneNoE(QString::fromLatin1(c.text), c.start, c.length),
                  QString::fromLatin1(c.expanded))
            << c.text;
    }
}

TEST(FiveToneCodes, EntryKindsAndTheirCodeCells) {
    const QString label = QStringLiteral("Msg:");
    struct Case {
        const char* code;
        const char* ownId;
        FiveToneKind kind;
        const char* cell;  // the code column for ANI and data entries
    };
    for (const Case& c : {
             Case{"1E2E312345", "12345", FiveToneKind::Ani, "11223"},
             Case{"12345A12345", "12345", FiveToneKind::Ani, "12345A"},
             Case{"98765SelfID", "", FiveToneKind::Ani, "98765"},
             Case{"12345DSelfID", "12345", FiveToneKind::Ani, "12345"},
             Case{"9876512345", "24680", FiveToneKind::Plain, ""},
             Case{"E1E2345E4142", "12345", FiveToneKind::Data, "12345        Msg:AB"},
             Case{"E1E2345E", "12345", FiveToneKind::Data, "12345        Msg:"},
             Case{"E1E2345E4G", "12345", FiveToneKind::Data, "12345        Msg:?"},
             // A data message whose last digits spell the own ID in repeat form stays data.
             Case{"E134512E45", "12245", FiveToneKind::Data, "34512        Msg:E"},
             Case{"E6SelfID", "12345", FiveToneKind::PttId, ""},
             Case{"E612345", "12345", FiveToneKind::PttId, ""},
             Case{"E612", "12345", FiveToneKind::Plain, ""},
             Case{"E1", "12345", FiveToneKind::Plain, ""},
             Case{"5", "12345", FiveToneKind::Plain, ""},
         }) {
        const QString code = QString::fromLatin1(c.code);
        const FiveToneKind kind = EntryKind(code, QString::fromLatin1(c.ownId));
        EXPECT_EQ(kind, c.kind) << c.code;
        if (kind == FiveToneKind::Ani) {
            EXPECT_EQ(AniCell(code), QString::fromLatin1(c.cell));
        }
        if (kind == FiveToneKind::Data) {
            EXPECT_EQ(DataMessageCell(code, label), QString::fromLatin1(c.cell));
        }
    }
}

TEST(FiveToneCodes, PlainCodesShowCutOrFilledToTheirLength) {
    EXPECT_EQ(CodeToLength(QStringLiteral("123"), 5), QStringLiteral("123EE"));
    EXPECT_EQ(CodeToLength(QStringLiteral("12345   "), 3), QStringLiteral("123"));
    EXPECT_EQ(CodeToLength(QString(40, QLatin1Char(' ')), 0), QString());
}

TEST(FiveToneCodes, SavedEntryCodes) {
    struct Case {
        const char* code;
        const char* ownId;
        const char* saved;
    };
    for (const Case& c : {
             Case{"1122312345", "12345", "1E2E312345"}, Case{"112", "12345", "1E2"},
             Case{"E612345", "24680", "E624680"}, Case{"E2999", "24680", "E2E4680"},
             Case{"E6SelfID", "12345", "E612345"}, Case{"98765SelfID", "12345", "9876512345"},
             Case{"12345DSelfID", "12345", "12345D12345"},
             Case{"9876512345", "24680", "9876512345"},
             Case{"E1E2345E4142", "12345", "E1E2345E4142"},
             Case{"E134512E45", "12245", "E134512E45"},
             Case{"E6", "12345", "E6"},  // two characters or fewer stay as they are
         }) {
        EXPECT_EQ(SavedEntryCode(QString::fromLatin1(c.code), QString::fromLatin1(c.ownId)),
                  QString::fromLatin1(c.saved))
            << c.code;
    }
}

TEST(FiveToneCodes, CodesFollowAChangedOwnId) {
    struct Case {
        const char* code;
        const char* saved;
    };
    const QString before = QStringLiteral("12345");
    const QString after = QStringLiteral("24680");
    for (const Case& c : {
             Case{"9876512345", "9876524680"},
             Case{"1E2E312345", "1122324680"},
             Case{"12345A12345", "12345A24680"},
             Case{"E612345", "E624680"},
             Case{"E2", "E224680"},
             Case{"E1E2345E4142", "E1E2345E4142"},
             Case{"5", "5"},
             Case{"123456", "123456"},
         }) {
        EXPECT_EQ(CodeWithNewOwnId(QString::fromLatin1(c.code), before, after),
                  QString::fromLatin1(c.saved))
            << c.code;
    }
}

TEST(FiveToneCodes, KillStunAndWakeRules) {
    struct Code {
        int function;
        const char* code;
    };
    struct Case {
        const char* what;
        std::vector<Code> codes;  // codes 1, 2, ...; the rest function 0 without a code
        std::vector<int> messages;
    };
    const std::vector<Case> cases = {
        {"kill and wake", {{3, "123"}, {5, "456"}}, {}},
        {"kill alone", {{3, "123"}}, {60300}},
        {"kill and stun alike", {{3, "123"}, {4, "123"}, {5, "456"}}, {60301}},
        {"kill like a function-0 code", {{3, "123"}, {0, "123"}, {5, "456"}}, {60301}},
        {"two kills alike", {{3, "123"}, {3, "123"}, {5, "456"}}, {}},
        {"kill without a code", {{3, ""}}, {60300, 60301}},
        {"kill is the own ID", {{4, "999"}, {3, "12345"}}, {60350}},
        {"wake alone", {{5, "456"}}, {}},
        {"wake is the own ID", {{5, "12345"}}, {60350}},
    };
    for (const Case& c : cases) {
        std::array<FiveToneSpecial, kFiveToneSpecialCount> specials{};
        for (size_t i = 0; i < c.codes.size(); ++i) {
            specials[i].Function = static_cast<uint8_t>(c.codes[i].function);
            specials[i].Code = QString::fromLatin1(c.codes[i].code);
            specials[i].CodeLen = static_cast<uint8_t>(qstrlen(c.codes[i].code));
        }
        EXPECT_EQ(InfoCodeProblems(specials, QStringLiteral("12345")), c.messages) << c.what;
    }
}

TEST(FiveToneCodes, InformationCodesCompareOnlyTheirLength) {
    FiveToneSpecial s;
    s.Code = QStringLiteral("12345678");
    s.CodeLen = 3;
    EXPECT_EQ(InfoCodeText(s), QStringLiteral("123"));
    s.CodeLen = 200;  // a length from a damaged file reads no further than the field
    EXPECT_EQ(InfoCodeText(s), QStringLiteral("12345678    "));
}

TEST(FiveToneCodes, SpecialCallsComposeTheirCodes) {
    const QString own = QStringLiteral("12345");
    const QString label = QStringLiteral("Msg:");
    struct Case {
        SpecialCallKind kind;
        const char* id;
        const char* separator;
        const char* message;
        const char* entryCode;
        int entryCodeLen;
        const char* codeCell;
        const char* boxText;
    };
    for (const Case& c : {
             Case{SpecialCallKind::DataMessage, "12345", "", "", "E1E2345E", 8,
                  "12345 Msg:", "E1E2345E"},
             Case{SpecialCallKind::DataMessage, "12345", "", "HI", "E1E2345E4849", 12,
                  "12345 Msg:HI", "E1E2345E4849"},
             Case{SpecialCallKind::DataMessage, "1A001", "", "ABCDEFGHIJKLMNOP",
                  "E1EA0E1E4142434445464748494A4B4C4D4E4F50", 40, "1A001 Msg:ABCDEFGHIJKLMNOP",
                  "E1EA0E1E4142434445464748494A4B4C4D4E4F50"},
             Case{SpecialCallKind::Ani, "98765", "", "", "98765SelfID", 11, "98765", "9876512345"},
             Case{SpecialCallKind::Ani, "11223", "D", "", "1E2E3DSelfID", 12, "11223D",
                  "1E2E3D12345"},
             Case{SpecialCallKind::PttId, "", "", "", "E6SelfID", 8, "", "E612345"},
         }) {
        const SpecialCallCodes codes =
            ComposeSpecialCall(c.kind, QString::fromLatin1(c.id), QString::fromLatin1(c.separator),
                               QString::fromLatin1(c.message), own, label);
        EXPECT_EQ(codes.entryCode, QString::fromLatin1(c.entryCode)) << c.entryCode;
        EXPECT_EQ(codes.entryCodeLen, c.entryCodeLen) << c.entryCode;
        EXPECT_EQ(codes.codeCell, QString::fromLatin1(c.codeCell)) << c.entryCode;
        EXPECT_EQ(codes.boxText, QString::fromLatin1(c.boxText)) << c.entryCode;
    }
    EXPECT_EQ(MessageToHex(QStringLiteral("HI")), QStringLiteral("4849"));
}

}  // namespace
}  // namespace meridant::test
