#include "platform/numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace meridant {

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Length of the number that starts at `pos` of `text` (an optional sign, digits with at most
// one "."; no exponent), 0 when no number starts there.
qsizetype NumberLength(const QString& text, qsizetype pos) {
    qsizetype i = pos;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    qsizetype digits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    return i - pos;
}

// Reads the number text (already checked) as a double, without the C library's locale.
double ReadDouble(const QString& numberText) {
    std::string ascii = numberText.toStdString();
    if (!ascii.empty() && ascii.front() == '+') ascii.erase(0, 1);
    double value = 0.0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large a magnitude becomes infinity, too small zero: the C library's conversion
        // gives exactly that, here under the "C" locale whatever the user's locale is.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
        return strtod_l(ascii.c_str(), nullptr, cLocale);
    }
    return value;
}

// The decimal digits of |value| rounded to 15 significant digits, and the position of the
// decimal point: value = 0.d1d2d3... x 10^pointPos.
struct DecimalDigits {
    std::string digits;
    int pointPos = 0;
};

DecimalDigits ToDecimalDigits(double value) {
    DecimalDigits result;
    char buffer[64];
    const auto conv = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, 14);
    const std::string text(buffer, conv.ptr);  // d.dddddddddddddde+XX
    const std::size_t ePos = text.find('e');
    std::string mantissa = text.substr(0, ePos);
    const int exponent = std::stoi(text.substr(ePos + 1));
    mantissa.erase(1, 1);  // drop the "."
    result.digits = mantissa;
    result.pointPos = exponent + 1;
    return result;
}

}  // namespace

bool IsNumeric(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && IsBlank(text[start])) ++start;
    while (end > start && IsBlank(text[end - 1])) --end;
    if (start == end) return false;
    return NumberLength(text, start) == end - start;
}

std::optional<double> ParseNumber(const QString& text) {
    if (!IsNumeric(text)) return std::nullopt;
    return ReadDouble(text.trimmed());
}

double Val(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() &&
           (IsBlank(text[start]) || text[start] == u'\n' || text[start] == u'\r')) {
        ++start;
    }
    const qsizetype length = NumberLength(text, start);
    if (length == 0) return 0.0;
    return ReadDouble(text.mid(start, length));
}

QString FormatNumber(double value, const QString& pattern) {
    if (!std::isfinite(value)) value = 0.0;

    // The pattern: integer places before the first ".", decimal places after it.
    const qsizetype pointAt = pattern.indexOf(u'.');
    const QString intPattern = pointAt < 0 ? pattern : pattern.left(pointAt);
    const QString decPattern = pointAt < 0 ? QString() : pattern.mid(pointAt + 1);
    const int minIntDigits = static_cast<int>(intPattern.count(u'0'));
    int decimals = 0;
    int minDecimals = 0;
    for (QChar c : decPattern) {
        if (c == u'0') {
            ++decimals;
            minDecimals = decimals;
        } else if (c == u'#') {
            ++decimals;
        }
    }

    // Round the decimal text (not the binary value) half away from zero at the last place.
    std::string intDigits;
    std::string decDigits(static_cast<std::size_t>(decimals), '0');
    if (value != 0.0) {
        const DecimalDigits d = ToDecimalDigits(value);
        // All digits up to the last decimal place, as one integer digit string.
        const int keep = d.pointPos + decimals;  // number of significant digits kept
        std::string kept;
        bool roundUp = false;
        if (keep >= 0) {
            for (int i = 0; i < keep; ++i) {
                kept += i < static_cast<int>(d.digits.size())
                            ? d.digits[static_cast<std::size_t>(i)]
                            : '0';
            }
            roundUp = keep < static_cast<int>(d.digits.size()) &&
                      d.digits[static_cast<std::size_t>(keep)] >= '5';
        }
        if (kept.empty()) kept.push_back('0');
        if (roundUp) {
            int i = static_cast<int>(kept.size()) - 1;
            while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
                kept[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i < 0) {
                kept.insert(kept.begin(), '1');
            } else {
                ++kept[static_cast<std::size_t>(i)];
            }
        }
        // Split into the integer and decimal parts.
        if (static_cast<int>(kept.size()) < decimals) {
            kept.insert(0, static_cast<std::size_t>(decimals) - kept.size(), '0');
        }
        intDigits = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
        decDigits = kept.substr(kept.size() - static_cast<std::size_t>(decimals));
        const std::size_t firstNonZero = intDigits.find_first_not_of('0');
        intDigits =
            firstNonZero == std::string::npos ? std::string() : intDigits.substr(firstNonZero);
    }
    const bool isZero = intDigits.empty() && decDigits.find_first_not_of('0') == std::string::npos;

    // Optional decimal places are dropped while they are zero.
    while (static_cast<int>(decDigits.size()) > minDecimals && decDigits.back() == '0') {
        decDigits.pop_back();
    }
    if (static_cast<int>(intDigits.size()) < minIntDigits) {
        intDigits.insert(0, static_cast<std::size_t>(minIntDigits) - intDigits.size(), '0');
    }

    std::string out;
    if (value < 0 && !isZero) out += '-';
    out += intDigits;
    if (pointAt >= 0) out += '.' + decDigits;
    return QString::fromStdString(out);
}

long long RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 9223372036854775807.0;  // 2^63, as a double
    if (value >= kLimit) return std::numeric_limits<long long>::max();
    if (value <= -kLimit) return std::numeric_limits<long long>::min();
    const double lower = std::floor(value);
    const double diff = value - lower;
    double rounded = lower;
    if (diff > 0.5) {
        rounded = lower + 1.0;
    } else if (diff == 0.5) {
        rounded = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    }
    if (rounded >= kLimit) return std::numeric_limits<long long>::max();
    return static_cast<long long>(rounded);
}

std::optional<int> ToInteger(const QString& text, int minValue, int maxValue) {
    const std::optional<double> value = ParseNumber(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    const long long rounded = RoundHalfEven(*value);
    if (rounded < minValue || rounded > maxValue) return std::nullopt;
    return static_cast<int>(rounded);
}

QString IntText(long long value) { return QString::number(value); }

}  // namespace meridant
