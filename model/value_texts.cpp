/*
 * Turns the digit fields and codes of the radio records into display texts, and typed texts back
 * into stored form. Frequencies are stored as digits without a point: reading puts the point after
 * the fourth digit, writing scales, rounds and limits the number to the field width. The frequency
 * readers come in pairs: the Try form returns nullopt for unreadable digits, while its partner
 * calls it, shows a message box and gives a fallback. Some fallbacks come from the shared band
 * limits, and the channel count reads the global channel table.
 */
#include "model/value_texts.h"

#include <algorithm>

#include "model/code_texts.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

namespace meridant {

// The position in this table is the tone index that CtcssToneText looks up, so reordering would
// change the tone shown for a given index.
const std::array<const char*, kCtcssToneCount> kCtcssToneTexts = {
    "62.5",  "67.0",  "69.3",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",
    "88.5",  "91.5",  "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8",
    "118.8", "123.0", "127.3", "131.8", "136.5", "141.3", "146.2", "151.4", "156.7",
    "159.8", "162.2", "165.5", "167.9", "171.3", "173.8", "177.3", "179.9", "183.5",
    "186.2", "189.9", "192.8", "196.6", "199.5", "203.5", "206.5", "210.7", "218.1",
    "225.7", "229.1", "233.6", "241.8", "250.3", "254.1"};

namespace {

// In channel number order from kFirstSpecialChannel upwards; both channel conversions below rely
// on this order.
const char* const kSpecialChannelTexts[] = {"PL1", "PU1", "PL2", "PU2", "VFO1", "VFO2"};

const QString kNotNumericText = QStringLiteral("Not IsNumeric");

void ReportNotNumeric() { MsgBox(kNotNumericText, MsgButtons::OK, MsgIcon::None); }

// A field counts as unset when empty or when exactly `digits` long and all "F". A run of "F" of
// another length does not match here and goes on to the number check.
bool IsNoFrequency(const QString& text, int digits) {
    return text.isEmpty() || text == QString(digits, QLatin1Char('F'));
}

// The value of `text` when it is a plain decimal number (IsNumeric: no exponent, no
// hexadecimal, "." as the only decimal separator).
std::optional<double> DecimalValue(const QString& text) { return ParseNumber(text); }

// `value` times `scale`, rounded and held within 0 .. 10^digits - 1, as `digits` digits.
QString ScaledDigits(double value, double scale, int digits) {
    double maxValue = 1.0;
    for (int i = 0; i < digits; ++i) maxValue *= 10.0;
    maxValue -= 1.0;
    const QString pattern(digits, QLatin1Char('0'));
    const QString formatted = FormatNumber(value * scale, pattern);
    // The limits apply to the rounded number because rounding can add a digit: with nine digits,
    // 999999999.6 becomes 1000000000, which would overflow the field and so is held at 999999999.
    const double rounded = ParseNumber(formatted).value_or(0.0);
    if (rounded < 0.0) return pattern;
    if (rounded > maxValue) return QString(digits, QLatin1Char('9'));
    return formatted;
}

}  // namespace

QStringList StepTexts() {
    return {QStringLiteral("2.5K"), QStringLiteral("5K"),    QStringLiteral("6.25K"),
            QStringLiteral("10K"),  QStringLiteral("12.5K"), QStringLiteral("20K"),
            QStringLiteral("25K"),  QStringLiteral("30K"),   QStringLiteral("50K")};
}

QString CtcssToneText(int index) {
    if (index < 0 || index >= kCtcssToneCount) return QString();
    return QString::fromLatin1(kCtcssToneTexts[static_cast<size_t>(index)]);
}

QString DcsCodeText(int code) {
    if (code < 0 || code >= kDcsCodeCount) return QString();
    // Codes are shown in octal, so 511 gives "777".
    return ToOctalText(static_cast<int16_t>(code), 3);
}

QString ChannelTextFromNo(int number) {
    // Memory channels are shown one lower than their number: 1 as "0", 200 as "199".
    if (number >= 1 && number <= kMemoryChannelCount) return QString::number(number - 1);
    if (number >= kFirstSpecialChannel && number <= kMaxChannels)
        return QString::fromLatin1(kSpecialChannelTexts[number - kFirstSpecialChannel]);
    return QStringLiteral("Unknown");
}

// Reverses ChannelTextFromNo: "0" gives 1 and "199" gives 200. Special names are tried first
// because they are not numbers. An unreadable text gives channel 1, and the result is not limited
// to existing channels.
int16_t ChannelNoFromText(const QString& text) {
    const QString cleaned = TrimFixed(text);
    for (int i = 0; i < 6; ++i) {
        if (cleaned == QLatin1String(kSpecialChannelTexts[i]))
            return static_cast<int16_t>(kFirstSpecialChannel + i);
    }
    // The largest 16-bit value has no successor: such a text counts as not a channel.
    const std::optional<int> value = ToInteger(cleaned, -32768, 32766);
    if (!value) return 1;
    return static_cast<int16_t>(*value + 1);
}

int CountNormalChannels() {
    // The count is a word of the loaded configuration, so it is held to the table size before it
    // is used as an index bound.
    const int count = std::clamp<int>(ChannelCount, 0, kMaxChannels);
    int normal = 0;
    for (int i = 0; i < count; ++i) {
        if (Channels[static_cast<size_t>(i)].Number < kFirstSpecialChannel) ++normal;
    }
    return normal;
}

// "044600625" becomes "0446.00625" and then "446.00625". An unset field gives an empty text, which
// differs from nullopt for unreadable digits.
std::optional<QString> TryStoredToFreqText(const QString& stored) {
    const QString text = TrimFixed(stored);
    if (IsNoFrequency(text, 9)) return QString();
    if (!DecimalValue(text)) return std::nullopt;
    const std::optional<double> value = DecimalValue(text.left(4) + QLatin1Char('.') + text.mid(4));
    if (!value) return std::nullopt;
    return FormatNumber(*value, QStringLiteral("000.00000"));
}

QString StoredToFreqText(const QString& stored) {
    if (const std::optional<QString> text = TryStoredToFreqText(stored)) return *text;
    ReportNotNumeric();
    return QString::number(BandLow[0], 'g', 15);
}

std::optional<QString> TryStoredToFreqTextShort(const QString& stored) {
    const QString text = TrimFixed(stored);
    if (IsNoFrequency(text, 9)) return QStringLiteral("0.00000");
    if (!DecimalValue(text)) return std::nullopt;
    const std::optional<double> whole = DecimalValue(text.left(4));
    if (!whole) return std::nullopt;
    // Passing the first four digits through an integer drops their leading zeros: "0088" and
    // "50000" join as "88.50000".
    const QString joined = QString::number(static_cast<long long>(RoundHalfEven(*whole))) +
                           QLatin1Char('.') + text.mid(4);
    const std::optional<double> value = DecimalValue(joined);
    if (!value) return std::nullopt;
    return FormatNumber(*value, QStringLiteral("0.00000"));
}

QString StoredToFreqTextShort(const QString& stored) {
    if (const std::optional<QString> text = TryStoredToFreqTextShort(stored)) return *text;
    ReportNotNumeric();
    return QStringLiteral("0.00000");
}

QString FreqTextToStored(const QString& mhz) {
    if (mhz.isEmpty()) return QString();
    const std::optional<double> value = DecimalValue(mhz);
    if (!value) return QString();
    // Up to three characters without a point are whole MHz: "446" becomes "0446" plus five zeros.
    // A negative number fails the test below and ends as all zeros in ScaledDigits.
    if (!mhz.contains(QLatin1Char('.')) && mhz.size() <= 3) {
        const QString whole = FormatNumber(*value, QStringLiteral("0000"));
        if (whole.size() == 4 && !whole.startsWith(QLatin1Char('-')))
            return whole + QStringLiteral("00000");
    }
    return ScaledDigits(*value, 100000.0, 9);
}

std::optional<QString> TryStoredToFmFreqText(const QString& stored) {
    const QString text = TrimFixed(stored);
    if (IsNoFrequency(text, 8)) return QString();
    std::optional<double> value = DecimalValue(text);
    if (!value) return std::nullopt;
    // A text that already has a point is taken as MHz and returned unchanged.
    if (text.contains(QLatin1Char('.'))) return text;
    // Eight digits are split after the fourth, so "00885000" gives "88.5000". Other lengths are
    // read as MHz directly.
    if (text.size() == 8) value = DecimalValue(text.left(4) + QLatin1Char('.') + text.mid(4));
    if (!value) return std::nullopt;
    return FormatNumber(*value, QStringLiteral("#0.0000"));
}

QString StoredToFmFreqText(const QString& stored) {
    if (const std::optional<QString> text = TryStoredToFmFreqText(stored)) return *text;
    ReportNotNumeric();
    return FormatNumber(FmLow, QStringLiteral("#0.0000"));
}

// Reads like the FM version, except that a text with a point is also formatted to four decimals.
std::optional<QString> TryStoredToAmFreqText(const QString& stored) {
    const QString text = TrimFixed(stored);
    if (IsNoFrequency(text, 8)) return QString();
    std::optional<double> value = DecimalValue(text);
    if (value && !text.contains(QLatin1Char('.')) && text.size() == 8)
        value = DecimalValue(text.left(4) + QLatin1Char('.') + text.mid(4));
    if (!value) return std::nullopt;
    return FormatNumber(*value, QStringLiteral("#0.0000"));
}

QString StoredToAmFreqText(const QString& stored) {
    if (const std::optional<QString> text = TryStoredToAmFreqText(stored)) return *text;
    ReportNotNumeric();
    return FormatNumber(AmLow, QStringLiteral("#0.0000"));
}

QString FreqToStored8(const QString& mhz) {
    if (mhz.isEmpty()) return QString();
    const std::optional<double> value = DecimalValue(mhz);
    // Eight "F" is the mark that the FM and AM readers above take as no frequency.
    if (!value) return QStringLiteral("FFFFFFFF");
    return ScaledDigits(*value, 10000.0, 8);
}

QString FormatFreq4(const QString& mhz) {
    const std::optional<double> value = DecimalValue(mhz);
    if (!value) return QString();
    return FormatNumber(*value, QStringLiteral("#0.0000"));
}

QString NormalizeCtcssText(const QString& text) {
    const QString pattern = QStringLiteral("#.0");
    const std::optional<double> value = DecimalValue(text);
    // Both limits are accepted; they are the first and last tones of the table. The default is
    // held in 0.1 Hz, hence the division by ten.
    if (!value || *value < 62.5 || *value > 254.1)
        return FormatNumber(kDefaultCustomCtcss / 10.0, pattern);
    return FormatNumber(*value, pattern);
}

}  // namespace meridant
