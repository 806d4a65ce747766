/*
 * Converts signalling codes and small numbers between their stored and shown forms; the functions
 * work on their arguments alone and share no state. The 5-tone functions build on each other:
 * FiveToneToDisplay asks IsSelfIdFiveTone whether a code ends in the own ID, and the answer picks
 * RepeatToneCompress or FiveToneRepeatForm. IsSelfIdFiveTone in turn uses FiveToneRepeatForm to
 * recognise an own ID already written with repeat tones.
 */
#include "model/code_texts.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "model/fixed_text.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

constexpr QChar kRepeatTone = QLatin1Char('E');

// The function test of the own-ID forms: the sixth character is a hexadecimal digit A..F.
bool HasFunctionCharacter(const QString& code) {
    if (code.size() < 6) return false;
    bool ok = false;
    // Base 16 also reads lower-case letters and the digits 0 to 9; the range test then drops the
    // digits, so "7" fails while "b" (11) passes.
    const int value = QString(code.at(5)).toInt(&ok, 16);
    return ok && value >= 10 && value <= 15;
}

QString ReplaceEach(QString text, QChar from, QChar to) {
    for (QChar& c : text) {
        if (c == from) c = to;
    }
    return text;
}

}  // namespace

QString CutAtNull(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

int IsPositive(int value) { return value > 0 ? 1 : 0; }

QString DtmfToDisplay(const QString& stored) {
    return ReplaceEach(ReplaceEach(stored, QLatin1Char('E'), QLatin1Char('*')), QLatin1Char('F'),
                       QLatin1Char('#'));
}

QString DtmfFromDisplay(const QString& shown) {
    return ReplaceEach(ReplaceEach(shown, QLatin1Char('*'), QLatin1Char('E')), QLatin1Char('#'),
                       QLatin1Char('F'));
}

QString RepeatToneCompress(const QString& code) {
    if (code.isEmpty()) return QString();
    QString result(code.at(0));
    const bool elevenLong = code.size() == 11;
    for (qsizetype i = 1; i < code.size(); ++i) {
        // Positions 6 and 7 (counted from 1) of an 11-character code are taken as they are.
        if (elevenLong && (i == 5 || i == 6)) {
            result.append(code.at(i));
        } else {
            // The comparison is with the tone already put out, not with the input: 1111 gives 1,
            // then E, then 1 again because the last tone sent was E, then E.
            result.append(code.at(i) == result.at(i - 1) ? kRepeatTone : code.at(i));
        }
    }
    return result;
}

QString FiveToneRepeatForm(const QString& code, const QString& prefix) {
    if (code.isEmpty()) return QString();
    const bool hasPrefix = prefix != QLatin1String("X");
    QString s = TrimFixed(code);
    // The prefix joins the text so that the first tone of the code can become a repeat tone: 12345
    // after prefix 1 is worked as 112345, becomes 1E2345 and loses its first character at the end,
    // leaving E2345.
    if (hasPrefix) s = prefix + s;
    if (s.isEmpty()) return QString();

    const bool dataMessage = s.startsWith(QLatin1String("E1"));
    QString result(s.at(0));
    for (qsizetype i = 1; i < s.size(); ++i) {
        // In a data message everything from the ninth character on is message data.
        if (dataMessage && i >= 8) {
            result.append(s.at(i));
        } else {
            result.append(s.at(i) == result.at(i - 1) ? kRepeatTone : s.at(i));
        }
    }
    if (hasPrefix) result.remove(0, 1);
    return result;
}

bool IsSelfIdFiveTone(const QString& code, const QString& ownId) {
    const qsizetype length = code.size();
    if (length <= 9) return false;
    if (code.endsWith(QLatin1String("SelfID"))) {
        if (length == 11) return true;
        if (length == 12) return HasFunctionCharacter(code);
        return false;
    }
    if (ownId.size() != 5) return false;
    const QString last = code.right(5);
    // The tone sent just before the own ID decides whether the ID's first tone was replaced, so it
    // serves as the prefix. The length test above keeps this index at 4 or more.
    const QString before(code.at(length - 6));
    const bool matches = last == ownId || last == FiveToneRepeatForm(ownId, QStringLiteral("X")) ||
                         last == FiveToneRepeatForm(ownId, before);
    if (!matches) return false;
    if (length == 10) return true;
    if (length == 11) return HasFunctionCharacter(code);
    return false;
}

QString FiveToneToDisplay(const QString& code, const QString& ownId) {
    if (IsSelfIdFiveTone(code, ownId)) return RepeatToneCompress(code);
    return FiveToneRepeatForm(code, QStringLiteral("X"));
}

QString ByteToHex(uint8_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    const char digits[2] = {kDigits[value >> 4], kDigits[value & 0x0F]};
    return QString::fromLatin1(digits, 2);
}

QString ToOctalText(int16_t value, int width) {
    // The cast keeps the sign from being widened: -1 becomes 65535 and gives 177777.
    const auto bits = static_cast<uint16_t>(value);
    return QStringLiteral("%1").arg(bits, std::max(width, 0), 8, QLatin1Char('0'));
}

QString FileNameOfPath(const QString& path) {
    const qsizetype last =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return last < 0 ? path : path.mid(last + 1);
}

int32_t ValOrDefault(const QString& text, int32_t defaultValue) {
    if (text.isEmpty()) return defaultValue;
    const std::optional<double> value = ParseNumber(text);
    if (!value) return defaultValue;
    // The bounds follow the rounding: -2147483648.5 goes to the even -2147483648 and still fits,
    // while 2147483647.5 would go to 2147483648 and does not, hence < here and >= below.
    if (*value < static_cast<double>(std::numeric_limits<int32_t>::min()) - 0.5 ||
        *value >= static_cast<double>(std::numeric_limits<int32_t>::max()) + 0.5) {
        return defaultValue;
    }
    return static_cast<int32_t>(RoundHalfEven(*value));
}

}  // namespace meridant
