/*
 * Checks the small text conversions for tone codes, numbers and file paths. The functions take
 * their input as arguments and return the result, so the tests need no fixture and no order. Most
 * run over a table of inputs and expected texts and print the input on a mismatch. In the repeat
 * form of a tone code, E stands for a tone equal to the one before it.
 */
#include "model/code_texts.h"

#include <gtest/gtest.h>

namespace meridant {
namespace {

struct TextCase {
    QString input;
    QString expected;
};

// Stored E and F are shown as * and #. The round trip covers all sixteen symbols, so no two of
// them may share a shown form.
TEST(CodeTexts, DtmfShownAndStoredForms) {
    EXPECT_EQ(DtmfToDisplay(QStringLiteral("12E4F")), QStringLiteral("12*4#"));
    EXPECT_EQ(DtmfFromDisplay(QStringLiteral("12*4#")), QStringLiteral("12E4F"));
    EXPECT_EQ(DtmfFromDisplay(DtmfToDisplay(QStringLiteral("0123456789ABCDEF"))),
              QStringLiteral("0123456789ABCDEF"));
}

// Each tone is compared with the last one written, not the last one read. In 1223334444 the second
// 3 becomes E, the third differs from that E and stays 3, which gives 12E3E34E4E.
TEST(CodeTexts, RepeatToneCompressComparesWithTheResult) {
    const TextCase cases[] = {
        {"11111", "1E1E1"},  // alternates, never 1EEEE
        {"12234", "12E34"},
        {"1223334444", "12E3E34E4E"},
        {"12345A55321", "12345A5E321"},  // 11 characters: the sixth and seventh kept
        {"1", "1"},
        {"", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(RepeatToneCompress(c.input), c.expected) << c.input.toStdString();
}

TEST(CodeTexts, FiveToneRepeatFormWithAndWithoutPrefix) {
    struct Case {
        QString code;
        // The tone sent just before the code. X equals no tone in these codes, so it leaves the
        // first one unchanged.
        QString prefix;
        QString expected;
    };
    const Case cases[] = {
        {"12234", "X", "12E34"},
        {"33", "3", "E3"},                    // the first tone repeats the tone before the code
        {"E1223344556", "X", "E12E3E4E556"},  // from the ninth character on nothing changes
        {"12234   ", "X", "12E34"},           // cleaned first
        {"", "3", ""},
        {"   ", "X", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FiveToneRepeatForm(c.code, c.prefix), c.expected) << c.code.toStdString();
    }
}

// The length selects the form: ten characters end in the own ID, eleven put a function letter
// before it, and the SelfID endings make eleven or twelve. The own ID also matches in repeat form:
// after 98765, 51234 is written E1234 because its 5 repeats the one before.
TEST(CodeTexts, OwnIdForms) {
    struct Case {
        QString code;
        QString ownId;
        bool expected;
    };
    const Case cases[] = {
        {"6789012345", "12345", true},
        {"67890A12345", "12345", true},
        {"67890a12345", "12345", true},
        {"67890112345", "12345", false},  // 1 is no function character
        {"12345SelfID", "12345", true},
        {"12345BSelfID", "12345", true},
        {"123451SelfID", "12345", false},
        {"1234SelfID", "12345", false},  // ten characters
        {"987651E234", "11234", true},   // own ID in repeat form
        {"98765E1234", "51234", true},   // its first tone repeats the tone before it
        {"6789012345", "1234", false},   // an own ID of four characters
        {"12345SelfID", "1234", true},
        {"123456789", "56789", false},  // nine characters
        {"678901234512", "12345", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSelfIdFiveTone(c.code, c.ownId), c.expected)
            << c.code.toStdString() << " / " << c.ownId.toStdString();
    }
}

TEST(CodeTexts, FiveToneToDisplay) {
    // The own ID is put in repeat form with the sixth character as the tone before it: 12345 after
    // a 1 becomes E2345.
    EXPECT_EQ(FiveToneToDisplay(QStringLiteral("67890112345"), QStringLiteral("12345")),
              QStringLiteral("678901E2345"));
    EXPECT_EQ(FiveToneToDisplay(QStringLiteral("67890A11345"), QStringLiteral("11345")),
              QStringLiteral("67890A1E345"));
}

TEST(CodeTexts, NumberTexts) {
    EXPECT_EQ(ByteToHex(5), QStringLiteral("05"));
    EXPECT_EQ(ByteToHex(10), QStringLiteral("0A"));
    EXPECT_EQ(ByteToHex(255), QStringLiteral("FF"));
    EXPECT_EQ(ByteToHex(0), QStringLiteral("00"));
    EXPECT_EQ(ToOctalText(19, 3), QStringLiteral("023"));
    EXPECT_EQ(ToOctalText(511, 3), QStringLiteral("777"));
    // The width is a minimum, so longer numbers are not cut. A negative number is written as its
    // 16-bit pattern, hence 177777 for -1.
    EXPECT_EQ(ToOctalText(512, 3), QStringLiteral("1000"));
    EXPECT_EQ(ToOctalText(-1, 3), QStringLiteral("177777"));
    EXPECT_EQ(ToOctalText(0, 0), QStringLiteral("0"));

    struct Case {
        QString text;
        int32_t expected;
    };
    // Halves round to the even neighbour, so 12.5 gives 12 but 13.5 gives 14. The default of -9
    // cannot be mistaken for any parsed result here.
    const Case cases[] = {
        {"12.5", 12}, {"13.5", 14}, {"-2.5", -2},       {"abc", -9},
        {"", -9},     {"7", 7},     {"3000000000", -9},  // does not fit into 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValOrDefault(c.text, -9), c.expected) << c.text.toStdString();

    EXPECT_EQ(IsPositive(3), 1);
    EXPECT_EQ(IsPositive(0), 0);
    EXPECT_EQ(IsPositive(-3), 0);
    // The blank before the NUL stays: the text is cut, not trimmed.
    EXPECT_EQ(CutAtNull(QStringLiteral("AB ") + QChar(0) + QStringLiteral("CD")),
              QStringLiteral("AB "));
    EXPECT_EQ(CutAtNull(QStringLiteral("AB ")), QStringLiteral("AB "));
}

// Both kinds of slash separate folders, whatever the platform, and a path ending in one has no
// file name.
TEST(CodeTexts, FileNameOfPath) {
    const TextCase cases[] = {
        {"C:\\a\\b.dat", "b.dat"},          {"b.dat", "b.dat"}, {"C:\\a\\", ""},
        {"/home/u/radio.dat", "radio.dat"}, {"/home/u/", ""},   {"", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(FileNameOfPath(c.input), c.expected) << c.input.toStdString();
}

}  // namespace
}  // namespace meridant
