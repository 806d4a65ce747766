#pragma once
// The number rules the program relies on, always with "." as decimal separator and never
// through the C library's locale (Qt sets it to the user's, which may use a decimal comma).
#include <QString>
#include <optional>

namespace meridant {

// True when `text` reads as a decimal number: optional surrounding blanks, an optional sign,
// digits with at most one "."; at least one digit. No exponent, no hexadecimal, no thousands
// separators. An empty or blank text is not numeric.
bool IsNumeric(const QString& text);

// Parses a number written with "."; nullopt when the text is not numeric.
std::optional<double> ParseNumber(const QString& text);

// Like ParseNumber, but reads the leading number of the text and gives 0 when there is none
// (the way a value function reads "12abc" as 12).
double Val(const QString& text);

// Formats `value` with a digit pattern such as "0", "0.00", "000.00000" or "#0.0000":
// "0" places are always shown, "#" places only when needed; halves are rounded away from zero.
QString FormatNumber(double value, const QString& pattern);

// Conversion to an integer with halves rounded to even (2.5 gives 2, 3.5 gives 4).
long long RoundHalfEven(double value);

// Integer conversion of a text: halves to even; nullopt when the text is not numeric or the
// value lies outside [minValue, maxValue].
std::optional<int> ToInteger(const QString& text, int minValue = -32768, int maxValue = 32767);

// Decimal text of an integer, without a leading blank.
QString IntText(long long value);

}  // namespace meridant
