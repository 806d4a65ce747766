/*
 * Pins down how text becomes numbers and numbers become text, mostly through tables whose loops
 * print the input of a failing row. IsNumeric and ParseNumber judge the whole text, while Val
 * takes the number at its start and ignores the rest. Two rounding rules live side by side:
 * FormatNumber takes halves away from zero, RoundHalfEven and ToInteger take them to the even
 * neighbour. The last test repeats a selection of the checks under a C library locale with a
 * decimal comma, and must put the old locale back because it applies to the whole process.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace meridant {
namespace {

struct NumericCase {
    const char* text;
    bool numeric;
};

TEST(Numbers, IsNumericAcceptsOnlyPlainDecimalNumbers) {
    // Spaces and tabs around the number are allowed, and digits may be absent on one side of the
    // point but not on both: "5." and ".5" pass, "." fails. Exponents, commas, hexadecimal forms
    // and a space after the sign are refused.
    const NumericCase cases[] = {
        {"12", true},     {" 12 ", true},       {"\t7\t", true},      {"+1.5", true},
        {"-0.5", true},   {".5", true},         {"5.", true},         {"1e3", false},
        {"1E-3", false},  {" -1.5e+2 ", false}, {"000.00000", true},  {"", false},
        {" ", false},     {".", false},         {"+", false},         {"-", false},
        {"1.2.3", false}, {"1,5", false},       {"1,000", false},     {"&H10", false},
        {"0x10", false},  {"1 2", false},       {"1e", false},        {"e3", false},
        {"12abc", false}, {"- 1", false},       {"FFFFFFFFF", false}, {"1e+", false},
    };
    for (const NumericCase& c : cases) {
        EXPECT_EQ(IsNumeric(QString::fromUtf8(c.text)), c.numeric) << '"' << c.text << '"';
    }
}

TEST(Numbers, ParseNumberAndVal) {
    EXPECT_DOUBLE_EQ(*ParseNumber(" 146.0125 "), 146.0125);
    EXPECT_DOUBLE_EQ(*ParseNumber("+2.5"), 2.5);
    EXPECT_FALSE(ParseNumber("-1e3").has_value());
    EXPECT_FALSE(ParseNumber("1,5").has_value());
    EXPECT_FALSE(ParseNumber("").has_value());
    // 1 followed by 400 zeros exceeds the largest double, about 1.8e308. The result is infinity,
    // not an absent value.
    EXPECT_TRUE(std::isinf(*ParseNumber(QString("1") + QString(400, QChar('0')))));

    EXPECT_DOUBLE_EQ(Val("12abc"), 12.0);
    EXPECT_DOUBLE_EQ(Val("  3.5kg"), 3.5);
    EXPECT_DOUBLE_EQ(Val("-7"), -7.0);
    // Val knows no exponents either: it stops at the "e" and gives 1, not 100.
    EXPECT_DOUBLE_EQ(Val("1e2x"), 1.0);
    EXPECT_DOUBLE_EQ(Val("1ex"), 1.0);
    // Text without a number at its start gives 0, so a caller cannot tell it from a real zero.
    EXPECT_DOUBLE_EQ(Val("abc"), 0.0);
    EXPECT_DOUBLE_EQ(Val(""), 0.0);
    EXPECT_DOUBLE_EQ(Val("."), 0.0);
}

struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(Numbers, FormatNumberRoundsTheDecimalTextHalfAwayFromZero) {
    // A "0" place is filled even when the digit is not needed: 87.5 * 10000 = 875000 becomes
    // "00875000" in eight places. A carry may outgrow the pattern, as when 999.5 with "0" gives
    // "1000". The point stays even if no digit follows it: 1.0 with "0.##" gives "1.".
    const FormatCase cases[] = {
        // Values whose binary form lies just below the half still round up.
        {0.125, "0.00", "0.13"},
        {146.0125, "0.000", "146.013"},
        {0.005, "0.00", "0.01"},
        {1.005, "0.00", "1.01"},
        {2.675, "0.00", "2.68"},
        {438.00125, "000.0000", "438.0013"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {-0.125, "0.00", "-0.13"},
        {-146.0125, "000.000", "-146.013"},
        {0.4999999, "0", "0"},
        {9.99995, "0.0000", "10.0000"},
        {999.5, "0", "1000"},
        // Frequencies in the program's stored forms.
        {87.5 * 10000, "00000000", "00875000"},
        {118.005 * 10000, "00000000", "01180050"},
        {118.005, "#0.0000", "118.0050"},
        {438.12345, "000.00000", "438.12345"},
        {0.0, "000.00000", "000.00000"},
        {5.0, "000.00000", "005.00000"},
        {1234.0, "0", "1234"},
        {43812345.0, "000000000", "043812345"},
        // "#" places appear only when needed.
        {151.1, "#.0", "151.1"},
        {0.5, "#.0", ".5"},
        {67.0, "#.0", "67.0"},
        {0.0, "#.0", ".0"},
        {1.5, "0.##", "1.5"},
        {1.0, "0.##", "1."},
        // A negative value that rounds to zero shows no sign.
        {-0.001, "0.00", "0.00"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, QString::fromLatin1(c.pattern)),
                  QString::fromLatin1(c.expected))
            << c.value << " with " << c.pattern;
    }
}

TEST(Numbers, RoundHalfEvenAndToInteger) {
    // 2.5 lies midway and goes to the even 2, where FormatNumber gives 3; 2.5001 is past the
    // middle and goes to 3.
    const std::pair<double, long long> cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},      {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {7.0, 7},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(RoundHalfEven(value), expected) << value;
    // Values beyond the range of long long stop at its ends and NaN gives 0. A plain cast would be
    // undefined behaviour for all three.
    EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<long long>::max());
    EXPECT_EQ(RoundHalfEven(-1e300), std::numeric_limits<long long>::min());
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);

    EXPECT_EQ(ToInteger("2.5"), 2);
    EXPECT_EQ(ToInteger(" 199 "), 199);
    // Without bounds the range is -32768 to 32767, and it is checked after rounding, so a fraction
    // at the edge can decide the outcome.
    EXPECT_EQ(ToInteger("32767"), 32767);
    EXPECT_EQ(ToInteger("32767.5"), std::nullopt);  // rounds to 32768
    EXPECT_EQ(ToInteger("-32768.5"), -32768);       // halves to even
    EXPECT_EQ(ToInteger("1e999"), std::nullopt);
    EXPECT_EQ(ToInteger("abc"), std::nullopt);
    EXPECT_EQ(ToInteger(""), std::nullopt);
    // Explicit bounds are inclusive: 255 passes, 300 gives no value.
    EXPECT_EQ(ToInteger("300", 0, 255), std::nullopt);
    EXPECT_EQ(ToInteger("255", 0, 255), 255);

    EXPECT_EQ(IntText(-5), QStringLiteral("-5"));
    EXPECT_EQ(IntText(1511), QStringLiteral("1511"));
}

// A locale with a decimal comma in the C library must not change how numbers are read or
// written (Qt sets the C library's locale to the user's).
TEST(Numbers, IndependentOfTheCLibraryLocale) {
    // With a null name setlocale only reports the current locale. The text is copied because a
    // later setlocale call may overwrite it.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8", "fr_FR.utf8",
                                  "ru_RU.UTF-8", "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"};
    bool found = false;
    for (const char* name : commaLocales) {
        // The name alone is not enough: the decimal point in force is checked as well, since the
        // test proves nothing without a comma.
        if (std::setlocale(LC_NUMERIC, name) != nullptr &&
            std::string(std::localeconv()->decimal_point) == ",") {
            found = true;
            break;
        }
    }
    if (!found) {
        // A locale may have been set and then turned down for its decimal point, so the old one is
        // restored before skipping too.
        std::setlocale(LC_NUMERIC, saved.c_str());
        GTEST_SKIP() << "No locale with a decimal comma is installed";
    }
    EXPECT_TRUE(IsNumeric("146.0125"));
    EXPECT_FALSE(IsNumeric("146,0125"));
    EXPECT_DOUBLE_EQ(*ParseNumber("146.0125"), 146.0125);
    EXPECT_TRUE(std::isinf(*ParseNumber(QString("1") + QString(400, QChar('0')))));
    EXPECT_DOUBLE_EQ(Val("2.5x"), 2.5);
    EXPECT_EQ(FormatNumber(146.0125, "000.000"), QStringLiteral("146.013"));
    EXPECT_EQ(FormatNumber(-0.5, "#0.0000"), QStringLiteral("-0.5000"));
    EXPECT_EQ(ToInteger("2.5"), 2);
    // The checks above are EXPECTs, which carry on after a failure; an ASSERT would leave the
    // function with the comma locale still set for later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace meridant
