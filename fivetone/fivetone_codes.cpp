/*
 * Converts 5-tone codes between the form kept in the code list, the texts shown on the page and
 * the parts typed into the special-call dialog. The functions keep no state between calls.
 * EntryKind sorts a code, the cell functions give its text, SavedEntryCode and CodeWithNewOwnId
 * swap in an own ID, and ComposeSpecialCall goes the other way and builds new codes. Codes with an
 * own ID are read by position: five characters of called ID, an optional separator, then the own
 * ID or its placeholder.
 */
#include "fivetone/fivetone_codes.h"

#include <algorithm>

#include "model/code_texts.h"
#include "model/fixed_text.h"

namespace meridant {

namespace {

constexpr QChar kRepeat = QLatin1Char('E');

bool StartsWithOwnIdMarker(const QString& code) {
    return code.startsWith(QLatin1String("E2")) || code.startsWith(QLatin1String("E6"));
}

// True when the code carries the own ID (or the placeholder) and is not a data message.
bool CarriesOwnId(const QString& code, const QString& ownId) {
    return !IsDataMessageCode(code) && IsSelfIdFiveTone(code, ownId);
}

int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

}  // namespace

QString Mid5ToneNoE(const QString& rStr, int rStart, int rLen) {
    QString result;
    for (int p = rStart; p < rStart + rLen; ++p) {
        if (p < 1 || p > rStr.size()) continue;
        QChar c = rStr.at(p - 1);
        // The character before is read from rStr: 12E45 gives 12245, while in 1EE45 the second E
        // finds another E before it, so the result is 11E45.
        if (c == kRepeat && p >= 2) c = rStr.at(p - 2);
        result.append(c);
    }
    return result;
}

bool IsDataMessageCode(const QString& code) {
    return code.size() >= 8 && code.startsWith(QLatin1String("E1"));
}

FiveToneKind EntryKind(const QString& code, const QString& ownIdText) {
    if (code.size() <= 1) return FiveToneKind::Plain;
    // ANI is tested first, so an E6 code counts as PTT ID only when CarriesOwnId turns it down.
    if (CarriesOwnId(code, ownIdText)) return FiveToneKind::Ani;
    if (IsDataMessageCode(code)) return FiveToneKind::Data;
    if (code.size() >= 6 && code.startsWith(QLatin1String("E6"))) return FiveToneKind::PttId;
    return FiveToneKind::Plain;
}

QString DataMessageCell(const QString& code, const QString& messageLabel) {
    QString message;
    // For E112345E4142 the count is (12 - 8) / 2 = 2, and the pairs at offsets 8 and 10, 41 and
    // 42, decode to AB. Integer division drops an odd last digit, and a code shorter than 8 gives
    // no pairs.
    const int count = (static_cast<int>(code.size()) - 8) / 2;
    for (int i = 1; i <= count; ++i) {
        const int at = 2 * i + 6;  // the pair at positions 2i + 7 and 2i + 8
        const int high = HexValue(code.at(at));
        const int low = HexValue(code.at(at + 1));
        const int value = high < 0 || low < 0 ? -1 : high * 16 + low;
        message.append(value >= 32 && value <= 126 ? QChar(value) : QLatin1Char('?'));
    }
    return Mid5ToneNoE(code, 3, 5) + QString(8, QLatin1Char(' ')) + messageLabel + message;
}

QString AniCell(const QString& code) {
    QString cell = Mid5ToneNoE(code, 1, 5);
    // 12345A67890 has 11 characters and shows 12345A. 12345SelfID has 11 as well but no separator;
    // without the last test its S would be shown.
    if ((code.size() == 11 || code.size() == 12) && !code.endsWith(QLatin1String(kSelfIdMark)))
        cell.append(code.at(5));
    return cell;
}

// 123 becomes 123EE at length 5 and 12 at length 2. A negative length counts as 0 and gives an
// empty text.
QString CodeToLength(const QString& code, int codeLen) {
    QString shown = TrimFixed(code);
    if (codeLen < 0) codeLen = 0;
    if (shown.size() > codeLen) shown.truncate(codeLen);
    while (shown.size() < codeLen) shown.append(kRepeat);
    return shown;
}

QString SavedEntryCode(const QString& code, const QString& ownId) {
    QString c = TrimFixed(code);
    if (c.size() <= 2) return code;
    QString result = c;
    if (StartsWithOwnIdMarker(c)) result = c.left(2) + ownId;
    c = TrimFixed(result);
    if (CarriesOwnId(c, ownId)) {
        // The tail to replace is 6 characters for the placeholder and 5 for an ID in digits, so
        // 12345ASelfID with own ID 67890 becomes 12345A67890 before the final conversion.
        const int cut = c.endsWith(QLatin1String(kSelfIdMark)) ? 6 : 5;
        result = c.left(c.size() - cut) + ownId;
    }
    return FiveToneToDisplay(TrimFixed(result), ownId);
}

QString CodeWithNewOwnId(const QString& code, const QString& prevOwnId, const QString& newOwnId) {
    if (TrimFixed(code).size() < 2) return code;
    QString result = code;
    if (StartsWithOwnIdMarker(TrimFixed(code))) result = TrimFixed(code).left(2) + newOwnId;
    const QString c = TrimFixed(result);
    if (CarriesOwnId(c, prevOwnId)) {
        const QString called = Mid5ToneNoE(c, 1, 5);
        // Offset 5 holds a separator when five called digits, one letter and the ID make up the
        // code: 12E45A67890 with the new ID 11111 becomes 12245A11111.
        if (!c.endsWith(QLatin1String(kSelfIdMark)) && (c.size() == 11 || c.size() == 12)) {
            result = called + c.at(5) + newOwnId;
        } else {
            result = called + newOwnId;
        }
    }
    return result;
}

QString InfoCodeText(const FiveToneSpecial& special) {
    return special.Code.Text().left(std::min<int>(special.CodeLen, FixedText<12>::kSize));
}

std::vector<int> InfoCodeProblems(const std::array<FiveToneSpecial, kFiveToneSpecialCount>& codes,
                                  const QString& ownId) {
    bool killOrStun = false;
    bool wake = false;
    bool clash = false;
    for (const FiveToneSpecial& s : codes) {
        const int f = s.Function;
        if (f == 3 || f == 4) killOrStun = true;
        if (f == 5) wake = true;
        // Codes of functions 3 to 5 are the ones tested, yet the comparison below runs against
        // entries with any other function number. Two entries with the same function may share a
        // code.
        if (f < 3 || f > 5) continue;
        const QString c = InfoCodeText(s);
        if (c == ownId) return {60350};
        for (const FiveToneSpecial& other : codes) {
            if (other.Function != f && InfoCodeText(other) == c) clash = true;
        }
    }
    std::vector<int> problems;
    if (killOrStun && !wake) problems.push_back(60300);
    if (clash) problems.push_back(60301);
    return problems;
}

QString MessageToHex(const QString& message) {
    QString hex;
    // AB gives 4142. A character above U+00FF keeps just its low byte, so the result is two digits
    // per character.
    for (const QChar c : message) hex += ByteToHex(static_cast<uint8_t>(c.unicode() & 0xFF));
    return hex;
}

SpecialCallCodes ComposeSpecialCall(SpecialCallKind kind, const QString& id,
                                    const QString& separator, const QString& message,
                                    const QString& ownId, const QString& messageLabel) {
    SpecialCallCodes out;
    const QString none = QStringLiteral("X");
    switch (kind) {
        case SpecialCallKind::DataMessage: {
            const QString head = QStringLiteral("E1") + id + QStringLiteral("E");
            const QString hex = MessageToHex(message);
            const QString t = FiveToneRepeatForm(head, none) + hex;
            out.entryCodeLen = static_cast<int>(t.size());
            out.entryCode = FiveToneRepeatForm(t, none);
            out.codeCell = id + QStringLiteral(" ") + messageLabel + message;
            out.boxText = FiveToneToDisplay(head + hex, ownId);
            break;
        }
        case SpecialCallKind::Ani: {
            const QString t = id + separator + QLatin1String(kSelfIdMark);
            // For 12345 with separator A, t is 12345ASelfID and the length 12; without a separator
            // it is 11. The length counts the six characters of the placeholder, not the five
            // digits of an own ID.
            out.entryCodeLen = static_cast<int>(t.size());
            out.entryCode = FiveToneToDisplay(t, ownId);
            out.codeCell = id + separator;
            out.boxText = FiveToneToDisplay(id + separator + ownId, ownId);
            break;
        }
        case SpecialCallKind::PttId: {
            const QString t = QStringLiteral("E6") + QLatin1String(kSelfIdMark);
            out.entryCodeLen = static_cast<int>(t.size());
            out.entryCode = FiveToneToDisplay(t, ownId);
            out.codeCell = QString();
            out.boxText = FiveToneToDisplay(QStringLiteral("E6") + ownId, ownId);
            break;
        }
    }
    return out;
}

}  // namespace meridant
