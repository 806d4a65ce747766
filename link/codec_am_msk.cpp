// AM (air band) list and MSK block in the radio image.
#include <cmath>

#include "link/radio_image.h"
#include "model/code_texts.h"
#include "model/records.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

using namespace image_map;

constexpr int kMskOwnId = 0x0170;
constexpr int kMskGroupId = 0x0172;
constexpr int kMskTxDelay = 0x0174;
constexpr int kMskSideTone = 0x0175;
constexpr int kMskPttId = 0x0176;
constexpr int kMskDecodeResponse = 0x0177;
constexpr int kMskAutoReset = 0x0178;
constexpr int kMskHopFreq = 0x017E;
// An entry's 32 bytes are the call type at 0, the individual ID at 1, the group ID at 3, the code
// length at 5, the code at 6 to 23 and the name at 24 to 31.
constexpr int kMskEntrySize = 32;
constexpr int kMskCodeMax = 18;
constexpr int kMskNameLength = 8;
constexpr int kDefaultHopFreq = 145;

// The AM frequency (MHz text) as eight digits in 100 Hz units; empty when the text is not a
// number or the value does not fit eight digits.
QString AmDigits(const QString& text) {
    const std::optional<double> mhz = ParseNumber(TrimFixed(text));
    if (!mhz) return QString();
    const double units = *mhz * 10000.0;
    // The upper bound sits half a unit below 100000000, so rounding can never produce a ninth
    // digit.
    if (!(units >= 0.0 && units < 99999999.5)) return QString();  // NaN and infinities too
    // For example, 118.1 MHz is 1181000 units and becomes "01181000".
    return QStringLiteral("%1").arg(std::llround(units), 8, 10, QLatin1Char('0'));
}

bool PackMsk(ImageWriter& w) {
    const MskSettings& p = CurData.Msk.Params;
    w.HexPairs(kMskOwnId, p.OwnId.Text());
    w.HexPairs(kMskGroupId, p.GroupId.Text());
    w.Byte(kMskTxDelay, p.TxDelay);
    w.Byte(kMskSideTone, p.SideTone);
    w.Byte(kMskPttId, p.PttId);
    w.Byte(kMskDecodeResponse, p.DecodeResponse);
    w.Byte(kMskAutoReset, p.AutoReset);
    // Whole MHz as four packed digits (145 is 01h 45h).
    if (!w.Require(p.HopFreq >= 0 && p.HopFreq <= 9999)) return false;
    // The range check keeps the text at exactly four digits, which fill two bytes. Require returns
    // the state of the whole writer, so that check also ends the section when an earlier field did
    // not fit.
    w.HexPairs(kMskHopFreq, QStringLiteral("%1").arg(p.HopFreq, 4, 10, QLatin1Char('0')));

    for (int i = 0; i < kMskEntryCount; ++i) {
        const MskEntry& e = CurData.Msk.Entries[i];
        const int a = kMskEntries + kMskEntrySize * i;
        // A clear bit marks an entry in use. Packing only clears bits, so the bit of an unused
        // entry stays as the image already had it.
        if (e.Valid == 1) w.Bit(kMskBitmap, i, false);
        w.Byte(a, e.CallType);
        w.HexPairs(a + 1, e.IndividualId.Text());
        w.HexPairs(a + 3, e.GroupId.Text());
        // The length byte comes from the text up to its first NUL, not from MessageLen. A code
        // longer than 18 bytes makes the section fail.
        const QByteArray code = CutAtNull(e.MessageCode.Text()).toLatin1();
        w.Byte(a + 5, static_cast<int>(code.size()));
        w.Text(a + 6, code, kMskCodeMax, 0x00);
        w.Text(a + 24, e.Name.Trimmed().toLatin1(), kMskNameLength, 0x00);
    }
    return w.ok();
}

}  // namespace

// Writes straight into the image, so a frequency that cannot be packed blanks only its own entry
// and the other channels still go out.
void SetCommDataByAM() {
    ByteView image = RadioImageView();
    for (int i = 0; i < kAmChannelCount; ++i) {
        const QString digits = AmDigits(CurData.AmChannelFreqs[i].Text());
        const int a = kAmEntries + 4 * i;
        if (digits.isEmpty()) {
            image.Fill(a, 4, 0xFF);
            continue;
        }
        // The bit is cleared only for a channel with a usable frequency; a blanked entry leaves
        // its bit untouched.
        image.SetBit(kAmBitmap, i, false);
        // Reading each decimal pair as hexadecimal gives packed digits: "01181000" is stored as
        // 01h 18h 10h 00h.
        for (int j = 0; j < 4; ++j)
            image.SetByte(a + j, static_cast<uint8_t>(digits.mid(2 * j, 2).toInt(nullptr, 16)));
    }
}

// Every channel text is replaced: one whose bit is set, whose bytes are not decimal digits or
// whose value is out of range becomes empty.
void GetCommDataByAM() {
    const ByteView image = RadioImageView();
    for (int i = 0; i < kAmChannelCount; ++i) {
        QString text;
        if (!image.Bit(kAmBitmap, i)) {
            const QString digits = image.HexText(kAmEntries + 4 * i, 4);
            // 50.0000 to 200.0000 MHz, shown with three integer digits and four decimals.
            if (IsDecimalDigits(digits)) {
                const int units = digits.toInt();
                // Within this range the first of the eight digits is always 0 and can be dropped:
                // "01181000" gives "118.1000".
                if (units >= 500000 && units <= 2000000)
                    text = digits.mid(1, 3) + QLatin1Char('.') + digits.mid(4, 4);
            }
        }
        CurData.AmChannelFreqs[i] = text;
    }
}

void SetCommDataByMSK() { RunSectionPacker(PackMsk, "SetCommDataByMSKError"); }

void GetCommDataByMSK() {
    const ByteView image = RadioImageView();
    MskBlock msk;
    MskSettings& p = msk.Params;
    p.OwnId = image.HexText(kMskOwnId, 2);
    p.GroupId = image.HexText(kMskGroupId, 2);
    p.TxDelay = image.Byte(kMskTxDelay);
    p.SideTone = image.Byte(kMskSideTone);
    p.PttId = image.Byte(kMskPttId);
    p.DecodeResponse = image.Byte(kMskDecodeResponse);
    p.AutoReset = image.Byte(kMskAutoReset);
    const QString hop = image.HexText(kMskHopFreq, 2);
    // Bytes that are not packed decimal digits, such as FFh FFh, give the default of 145.
    p.HopFreq = static_cast<int16_t>(IsDecimalDigits(hop) ? hop.toInt() : kDefaultHopFreq);

    for (int i = 0; i < kMskEntryCount; ++i) {
        MskEntry& e = msk.Entries[i];
        const int a = kMskEntries + kMskEntrySize * i;
        e.Valid = image.Bit(kMskBitmap, i) ? 0 : 1;
        e.CallType = image.Byte(a);
        e.IndividualId = image.HexText(a + 1, 2);
        e.GroupId = image.HexText(a + 3, 2);
        // The cap keeps a length byte such as FFh from running the code into the name at offset
        // 24. MessageLen holds this capped length even if the code ends earlier.
        const int length = std::min<int>(image.Byte(a + 5), kMskCodeMax);
        e.MessageLen = static_cast<int16_t>(length);
        // The code ends early at a control character or FFh, where it takes a NUL.
        QByteArray code;
        for (int k = 0; k < length; ++k) {
            const uint8_t b = image.Byte(a + 6 + k);
            if (b < 0x20 || b == 0xFF) {
                code.append('\0');
                break;
            }
            code.append(static_cast<char>(b));
        }
        e.MessageCode = QString::fromLatin1(code) + QChar(0);
        // The name ends at 00h or FFh with a NUL, so blanks standing before the end stay.
        QString name = QString::fromLatin1(image.BytesUntil(a + 24, kMskNameLength, {0x00, 0xFF}));
        if (name.size() < kMskNameLength) name.append(QChar(0));
        e.Name = TrimFixed(name) + QChar(0);
    }
    // The block is filled from a new MskBlock and stored in one step, so no earlier entry or
    // setting is merged into it.
    CurData.Msk = msk;
}

}  // namespace meridant
