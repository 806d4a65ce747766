/*
 * Checks the conversions between stored record values and the texts shown for them: channel names,
 * frequencies, tones and codes. Frequencies are tested in both directions, since a shown text has
 * to return to the same digits when stored. Unusable input either gives a fixed fall-back or also
 * shows a message box, and MsgBoxScript stands in for that box to count and check the messages.
 * Tests that change global limits or channel data save them first and restore them afterwards.
 */
#include "model/value_texts.h"

#include <gtest/gtest.h>

#include "model/program_settings.h"
#include "model/records.h"
#include "support/message_box_script.h"

namespace meridant {
namespace {

struct TextCase {
    QString in;
    QString out;
};

TEST(ValueTexts, TrimFixedRemovesBlanksThenCutsAtNul) {
    // The order of the two steps matters. In "AB  " followed by two NULs the blanks are not at the
    // end, so they stay when the NULs are cut; cutting first would have lost them. Leading blanks
    // are kept.
    const TextCase cases[] = {
        {QString(6, QChar(0)), ""},
        {"ABC   ", "ABC"},
        {QStringLiteral("AB  ") + QChar(0) + QChar(0), "AB  "},
        {QChar(0) + QStringLiteral("     "), ""},
        {QStringLiteral("A") + QChar(0) + QStringLiteral("B  "), "A"},
        {"  lead", "  lead"},
        {"", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(TrimFixed(c.in), c.out) << c.in.toStdString();
}

TEST(ValueTexts, ChannelTextsAndNumbers) {
    // Numbers start at 1 while the texts start at 0, so 1 to 200 show as "0" to "199". 201 to 206
    // have names of their own, and anything outside 1 to 206 is "Unknown".
    const std::pair<int, const char*> toText[] = {
        {1, "0"},      {2, "1"},       {200, "199"},     {201, "PL1"},
        {202, "PU1"},  {203, "PL2"},   {204, "PU2"},     {205, "VFO1"},
        {206, "VFO2"}, {0, "Unknown"}, {207, "Unknown"}, {-1, "Unknown"},
    };
    for (const auto& [number, text] : toText)
        EXPECT_EQ(ChannelTextFromNo(number), QString::fromLatin1(text)) << number;

    // A numeric text gives its value plus one, with halves rounded to even first: "2.5" becomes 2
    // and then 3, "3.5" becomes 4 and then 5. "32767" falls back to 1 because adding one would
    // leave the 16-bit range. Names must match in case, though trailing blanks are allowed.
    const std::pair<QString, int> toNumber[] = {
        {"PL1", 201},    {"PU1", 202}, {"PL2", 203}, {"PU2", 204},     {"VFO1", 205}, {"VFO2", 206},
        {"vfo1", 1},     {"0", 1},     {"199", 200}, {"250", 251},     {"", 1},       {"abc", 1},
        {"VFO2  ", 206}, {"2.5", 3},   {"3.5", 5},   {"32766", 32767}, {"32767", 1},  {"99999", 1},
    };
    for (const auto& [text, number] : toNumber)
        EXPECT_EQ(ChannelNoFromText(text), number) << text.toStdString();
}

TEST(ValueTexts, CountNormalChannelsCountsOnlyUsedMemoryChannels) {
    const RadioData savedData = CurData;
    const ChannelTable savedChannels = Channels;
    // Among the first five, 5, 200 and 1 are memory channels, while 201 and 206 are not, which
    // gives 3. The sixth, 150, would make it 4 if the count were ignored.
    const int numbers[] = {5, 201, 200, 206, 1, 150};
    for (int i = 0; i < 6; ++i)
        Channels[static_cast<size_t>(i)].Number = static_cast<int16_t>(numbers[i]);
    ChannelCount = 5;  // the sixth entry is not in use
    EXPECT_EQ(CountNormalChannels(), 3);
    ChannelCount = 0;
    EXPECT_EQ(CountNormalChannels(), 0);
    // Also restores ChannelCount, which is a word inside CurData.
    CurData = savedData;
    Channels = savedChannels;
}

TEST(ValueTexts, StoredFrequenciesToShownTexts) {
    MsgBoxScript script;  // none of these may show a box
    // The nine digits are the value times 100000, so "043512500" is 435.12500, shown with at least
    // three digits before the point. All F marks an unused field and gives an empty text.
    const TextCase freq[] = {
        {"043512500", "435.12500"},
        {"014652500", "146.52500"},
        {"007600000", "076.00000"},
        {"FFFFFFFFF", ""},
        {"", ""},
        {QChar(0) + QStringLiteral("        "), ""},  // a field assigned an empty text
    };
    for (const TextCase& c : freq) EXPECT_EQ(StoredToFreqText(c.in), c.out) << c.in.toStdString();

    // Same scale, but without leading zeros, and an empty or unused field shows as zero instead of
    // nothing.
    const TextCase shortForm[] = {
        {"000500000", "5.00000"}, {"000060000", "0.60000"}, {"043512500", "435.12500"},
        {"FFFFFFFFF", "0.00000"}, {"", "0.00000"},          {"000000000", "0.00000"},
    };
    for (const TextCase& c : shortForm)
        EXPECT_EQ(StoredToFreqTextShort(c.in), c.out) << c.in.toStdString();

    // Eight digits are the value times 10000. A text that already has a point is returned as it
    // is, and the shorter "1080" is taken as a whole number, not scaled.
    const TextCase fm[] = {
        {"00875000", "87.5000"},
        {"01080000", "108.0000"},
        {"87.5", "87.5"},
        {"FFFFFFFF", ""},
        {"", ""},
        {"1080", "1080.0000"},
    };
    for (const TextCase& c : fm) EXPECT_EQ(StoredToFmFreqText(c.in), c.out) << c.in.toStdString();

    const TextCase am[] = {
        {"118.5", "118.5000"}, {"01180050", "118.0050"}, {"118.0050", "118.0050"},
        {"FFFFFFFF", ""},      {"        ", ""},         {"", ""},
    };
    for (const TextCase& c : am) EXPECT_EQ(StoredToAmFreqText(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(script.ShownCount(), 0);
}

TEST(ValueTexts, CorruptStoredTextsShowOneMessageAndTheFallBack) {
    const double savedBand = BandLow[0];
    const double savedFm = FmLow;
    const double savedAm = AmLow;
    // Known limits make the fall-back texts predictable, whatever the globals held before.
    BandLow[0] = 400;
    FmLow = 76;
    AmLow = 118;
    {
        MsgBoxScript script;
        script.Expect("Not IsNumeric", MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        // The band limit is returned without decimals, whereas the FM and AM fall-backs further
        // down carry four.
        EXPECT_EQ(StoredToFreqText("0435X2500"), QStringLiteral("400"));
        script.VerifyDone();
        script.Expect("Not IsNumeric");
        // The E is deliberate: a general number parser could accept "0005E0000" as an exponent
        // form. It must be refused, and the fall-back here is zero, not a band limit.
        EXPECT_EQ(StoredToFreqTextShort("0005E0000"), QStringLiteral("0.00000"));
        script.VerifyDone();
        script.Expect("Not IsNumeric");
        EXPECT_EQ(StoredToFmFreqText("0087A000"), QStringLiteral("76.0000"));
        script.VerifyDone();
        script.Expect("Not IsNumeric");
        EXPECT_EQ(StoredToAmFreqText("abc"), QStringLiteral("118.0000"));
        script.VerifyDone();
        EXPECT_EQ(script.ShownCount(), 4);
    }
    BandLow[0] = savedBand;
    FmLow = savedFm;
    AmLow = savedAm;
}

TEST(ValueTexts, ShownFrequenciesToStoredForms) {
    // Stored as the value times 100000, padded to nine digits: 435.125 gives 43512500 and so
    // "043512500". 145.000005 gives 14500000.5, which rounds up to 14500001.
    const TextCase nine[] = {
        {"435.125", "043512500"},
        {"435.12500", "043512500"},
        {"146.5", "014650000"},
        {"435", "043500000"},
        {"76", "007600000"},
        {"", ""},
        {"000.0000", "000000000"},
        {"145.000005", "014500001"},  // halves away from zero
        // Out of the nine-digit range: held at the nearer end instead of a broken field.
        {"-5.0", "000000000"},
        {"12345.6", "999999999"},
        {"12345", "999999999"},
    };
    for (const TextCase& c : nine) EXPECT_EQ(FreqTextToStored(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(StoredToFreqText(FreqTextToStored("435.12500")), QStringLiteral("435.12500"));

    // Eight digits with a factor of 10000, so 118.005 becomes "01180050". Unreadable text turns
    // into the all-F mark of an unused field, while an empty text stays empty.
    const TextCase eight[] = {
        {"76", "00760000"}, {"87.5", "00875000"}, {"118.005", "01180050"}, {"abc", "FFFFFFFF"},
        {"", ""},           {"-1", "00000000"},
    };
    for (const TextCase& c : eight) EXPECT_EQ(FreqToStored8(c.in), c.out) << c.in.toStdString();

    const TextCase four[] = {
        {"118.00500", "118.0050"}, {"87.5", "87.5000"}, {"5", "5.0000"}, {"", ""}, {"x", ""},
    };
    for (const TextCase& c : four) EXPECT_EQ(FormatFreq4(c.in), c.out) << c.in.toStdString();
}

TEST(ValueTexts, CustomToneTextsStayWithinTheToneRange) {
    // Both ends, 62.5 and 254.1, belong to the range. Values outside it and unreadable texts
    // become 151.1, and the result has one decimal, so "67" gives "67.0" and "100.05" gives
    // "100.1".
    const TextCase cases[] = {
        {"62.5", "62.5"},  {"254.1", "254.1"}, {"254.2", "151.1"},
        {"62.4", "151.1"}, {"88.5", "88.5"},   {"67", "67.0"},
        {"", "151.1"},     {"abc", "151.1"},   {"100.05", "100.1"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(NormalizeCtcssText(c.in), c.out) << c.in.toStdString();
}

TEST(ValueTexts, ToneAndCodeLists) {
    EXPECT_EQ(CtcssToneText(0), QStringLiteral("62.5"));
    EXPECT_EQ(CtcssToneText(20), QStringLiteral("127.3"));
    EXPECT_EQ(CtcssToneText(25), QStringLiteral("151.4"));
    EXPECT_EQ(CtcssToneText(50), QStringLiteral("254.1"));
    // The custom entry has no fixed tone, so it yields an empty text just as an index outside the
    // list does.
    EXPECT_EQ(CtcssToneText(kCustomCtcssIndex), QString());
    EXPECT_EQ(CtcssToneText(-1), QString());
    // Each tone must be strictly higher than the one before, which catches a duplicated or
    // misplaced entry that the spot checks above would miss.
    for (int i = 1; i < kCtcssToneCount; ++i)
        EXPECT_LT(CtcssToneText(i - 1).toDouble(), CtcssToneText(i).toDouble()) << i;

    EXPECT_EQ(DcsCodeText(0), QStringLiteral("000"));
    // The text is the index in octal, padded to three digits: 19 is 2 * 8 + 3, hence "023". 511 is
    // the last value that fits, "777", and 512 gives an empty text.
    EXPECT_EQ(DcsCodeText(19), QStringLiteral("023"));
    EXPECT_EQ(DcsCodeText(511), QStringLiteral("777"));
    EXPECT_EQ(DcsCodeText(512), QString());
}

}  // namespace
}  // namespace meridant
