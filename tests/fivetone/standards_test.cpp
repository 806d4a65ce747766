// The built-in 5-tone standards, the user-defined tones and the 21 lines of the standards
// panel, with and without the panel's headings in the language file.
#include <gtest/gtest.h>

#include "fivetone/fivetone_standards.h"
#include "fivetone_fixture.h"

namespace meridant::test {
namespace {

using FiveToneStandards = FiveToneTest;

TEST_F(FiveToneStandards, NamesIndexesAndDefaultDurations) {
    const QStringList names = FiveToneStandardNames();
    ASSERT_EQ(names.size(), kFiveToneStandardCount);
    EXPECT_EQ(names.first(), QStringLiteral("ZVEI1"));
    EXPECT_EQ(names.at(10), QStringLiteral("EURO SIGNAL"));
    EXPECT_EQ(names.last(), QStringLiteral("EIA"));
    // Name to index and back. This can hold only if no two names are equal, since equal names
    // would give the same index.
    for (int i = 0; i < kFiveToneStandardCount; ++i)
        EXPECT_EQ(FiveToneStandardIndex(names.at(i)), i);

    struct Case {
        const char* name;
        int ms;
    };
    // Three durations have their own names, and any other text tried here gives 70. The match is
    // exact: a name in lower case or with a doubled blank is not found and gets 70 as well.
    for (const Case& c : {Case{"EIA", 33}, Case{"EEA", 40}, Case{"MODAT", 40}, Case{"CCIR1", 100},
                          Case{"PCCIR", 100}, Case{"EURO SIGNAL", 100}, Case{"ZVEI1", 70},
                          Case{"CCIR2", 70}, Case{"NATEL", 70}, Case{"CCITT", 70},
                          Case{"zvei1", 70}, Case{"", 70}, Case{"EURO  SIGNAL", 70}}) {
        EXPECT_EQ(StandardDefaultDuration(QString::fromLatin1(c.name)), c.ms) << c.name;
    }
    EXPECT_EQ(FiveToneStandardIndex(QStringLiteral("zvei1")), -1);
    // The last standard has index 14, so 15 is the first one outside; it gives an empty name.
    EXPECT_EQ(FiveToneStandardName(15), QString());
}

TEST_F(FiveToneStandards, UserTonesShowOneDecimalWithoutALeadingZero) {
    struct Case {
        int16_t word;
        const char* text;
    };
    // The word counts tenths of a hertz: 2885 shows as 288.5 and 5 as .5. The lowest value,
    // -32768, is included because its positive counterpart does not fit 16 bits, so the sign has
    // to be split off in a wider type.
    for (const Case& c :
         {Case{0, ".0"}, Case{5, ".5"}, Case{24000, "2400.0"}, Case{10600, "1060.0"},
          Case{2885, "288.5"}, Case{-5, "-.5"}, Case{-32768, "-3276.8"}}) {
        EXPECT_EQ(UserToneText(c.word), QString::fromLatin1(c.text)) << c.word;
    }
}

TEST_F(FiveToneStandards, PanelLinesOfBuiltInStandards) {
    // All user tones are zero here and would show as .0, so a built-in standard that read this
    // table by mistake would be noticed.
    UserToneWords user{};
    const QStringList ccir1 = StandardToneLines(QStringLiteral("CCIR1"), user);
    ASSERT_EQ(ccir1.size(), 21);
    EXPECT_EQ(ccir1.at(0), QStringLiteral("CCIR1"));
    EXPECT_EQ(ccir1.at(1), QStringLiteral("Eo60085(Hz)"));
    EXPECT_EQ(ccir1.at(2), QStringLiteral("0 1981"));
    EXPECT_EQ(ccir1.at(17), QStringLiteral("F 1055"));
    EXPECT_EQ(ccir1.at(18), QStringLiteral("Eo60086(ms) 100"));
    EXPECT_EQ(ccir1.at(19), QStringLiteral("Eo60087 A"));
    EXPECT_EQ(ccir1.at(20), QStringLiteral("Eo60088 E"));

    const QStringList zvei3 = StandardToneLines(QStringLiteral("ZVEI3"), user);
    EXPECT_EQ(zvei3.mid(13, 5), QStringList({"B ", "C ", "D ", "E 2400", "F "}));
    // The built-in tones are texts and not numbers: one may name two frequencies, be written with
    // or without a decimal, or read 0.0 where another standard leaves it blank.
    EXPECT_EQ(StandardToneLines(QStringLiteral("DZVEI"), user).at(12), QStringLiteral("A 825/885"));
    EXPECT_EQ(StandardToneLines(QStringLiteral("CCITT"), user).at(17), QStringLiteral("F 0.0"));
    EXPECT_EQ(StandardToneLines(QStringLiteral("PDZVEI"), user).mid(13, 3),
              QStringList({"B 886", "C 2600", "D 856"}));
    EXPECT_EQ(StandardToneLines(QStringLiteral("EURO SIGNAL"), user).at(7),
              QStringLiteral("5 652.0"));
    EXPECT_EQ(StandardToneLines(QStringLiteral("EIA"), user).at(18),
              QStringLiteral("Eo60086(ms) 33"));
}

TEST_F(FiveToneStandards, AnyOtherNameListsTheUserDefinedTones) {
    UserToneWords user = CurData.SettingsData.FiveTone.UserToneTable;  // the defaults
    user[5] = 0;
    // The first name differs from a built-in one only in case, which is enough to list the user's
    // tones. The name is shown as it was passed in, even when empty.
    for (const QString& name : {QStringLiteral("zvei1"), QString(), QStringLiteral("USER")}) {
        const QStringList lines = StandardToneLines(name, user);
        ASSERT_EQ(lines.size(), 21);
        EXPECT_EQ(lines.at(0), name);
        EXPECT_EQ(lines.at(2), QStringLiteral("0 2400.0"));
        EXPECT_EQ(lines.at(3), QStringLiteral("1 1060.0"));
        EXPECT_EQ(lines.at(7), QStringLiteral("5 .0"));
        EXPECT_EQ(lines.at(17), QStringLiteral("F 930.0"));
        EXPECT_EQ(lines.at(18), QStringLiteral("Eo60086(ms) 70"));
    }
}

TEST_F(FiveToneStandards, MissingHeadingsLeaveTheFixedParts) {
    // Only the looked-up words disappear. The units, the values and the blank before the closing
    // letters are added by the code, so the number of lines and their order stay the same.
    WriteLanguageFiles({60085, 60086, 60087, 60088});
    const QStringList lines = StandardToneLines(QStringLiteral("EEA"), UserToneWords{});
    EXPECT_EQ(lines.at(1), QStringLiteral("(Hz)"));
    EXPECT_EQ(lines.at(18), QStringLiteral("(ms) 40"));
    EXPECT_EQ(lines.at(19), QStringLiteral(" A"));
    EXPECT_EQ(lines.at(20), QStringLiteral(" E"));
}

}  // namespace
}  // namespace meridant::test
