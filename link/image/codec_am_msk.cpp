// AM (air band) list and MSK block in the radio image.
#include <algorithm>
#include <cmath>
#include <utility>

#include "link/image/radio_image.h"
#include "model/code_texts.h"
#include "model/records.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

using namespace image_map;

constexpr int kMskEntrySize = 32;
constexpr int kMskCodeMax = 18;
constexpr int kDefaultHopFreq = 145;

// The AM frequency (MHz text) as eight digits in 100 Hz units; empty when the text is not a
// number or the value does not fit eight digits.
QString AmDigits(const QString& text) {
    const std::optional<double> mhz = ParseNumber(TrimFixed(text));
    if (!mhz) return QString();
    const double units = *mhz * 10000.0;
    if (!(units >= 0.0 && units < 99999999.5)) return QString();  // NaN and infinities too
    return QStringLiteral("%1").arg(std::llround(units), 8, 10, QLatin1Char('0'));
}

// AM entry `index`: a number packs as eight digits in 100 Hz units and clears the entry's bit;
// any other text packs as FFh x4 and leaves the bit set. An entry whose bit is set, or whose
// digits do not give 50.0000 to 200.0000 MHz, unpacks as the empty text; the others with three
// integer digits and four decimals.
struct AmEntry {
    int index;

    void Pack(ImageWriter& w, int address, const FixedText<8>& text) const {
        const QString digits = AmDigits(text.Text());
        if (!digits.isEmpty()) w.Bit(kAmBitmap, index, false);
        w.HexPairs(address, digits.isEmpty() ? QStringLiteral("FFFFFFFF") : digits);
    }
    void Unpack(const ByteView& image, int address, FixedText<8>& text) const {
        QString mhz;
        const QString digits = image.HexText(address, 4);
        if (!image.Bit(kAmBitmap, index) && IsDecimalDigits(digits)) {
            const int units = digits.toInt();
            if (units >= 500000 && units <= 2000000)
                mhz = digits.mid(1, 3) + QLatin1Char('.') + digits.mid(4, 4);
        }
        text = mhz;
    }
};

template <class IO, class Data>
void WalkAmList(IO& io, Data& d) {
    for (int i = 0; i < kAmChannelCount; ++i)
        io.Field(kAmEntries + 4 * i, d.AmChannelFreqs[i], AmEntry{i});
}

// Four hexadecimal digits in two bytes: packed from the field's four characters as they
// stand, unpacked as four upper-case digits.
struct HexId {
    void Pack(ImageWriter& w, int address, const FixedText<4>& id) const {
        w.HexPairs(address, id.Text());
    }
    void Unpack(const ByteView& image, int address, FixedText<4>& id) const {
        id = image.HexText(address, 2);
    }
};

// The hop frequency in whole MHz as four packed digits (145 is 01h 45h); digits that do not
// decode unpack as 145.
struct HopFrequency {
    void Pack(ImageWriter& w, int address, int16_t mhz) const {
        if (w.Require(mhz >= 0 && mhz <= 9999))
            w.HexPairs(address, QStringLiteral("%1").arg(mhz, 4, 10, QLatin1Char('0')));
    }
    void Unpack(const ByteView& image, int address, int16_t& mhz) const {
        const QString digits = image.HexText(address, 2);
        mhz = static_cast<int16_t>(IsDecimalDigits(digits) ? digits.toInt() : kDefaultHopFreq);
    }
};

// An entry's message code: its length in the first byte, its characters from the next, 00h
// after the last. Packing sends the text up to its first NUL (trailing blanks kept); unpacking
// takes at most 18 characters, keeps that length in MessageLen, and ends the code early at a
// control character or FFh, where it takes a NUL.
struct MessageCode {
    void Pack(ImageWriter& w, int address, const MskEntry& e) const {
        const QByteArray code = CutAtNull(e.MessageCode.Text()).toLatin1();
        w.Byte(address, static_cast<int>(code.size()));
        w.Text(address + 1, code, kMskCodeMax, 0x00);
    }
    void Unpack(const ByteView& image, int address, MskEntry& e) const {
        const int length = std::min<int>(image.Byte(address), kMskCodeMax);
        e.MessageLen = static_cast<int16_t>(length);
        QByteArray code;
        for (int k = 0; k < length; ++k) {
            const uint8_t b = image.Byte(address + 1 + k);
            if (b < 0x20 || b == 0xFF) {
                code.append('\0');
                break;
            }
            code.append(static_cast<char>(b));
        }
        e.MessageCode = QString::fromLatin1(code) + QChar(0);
    }
};

// An entry's name: packed as its cleaned text with 00h after it; unpacked up to the first 00h
// or FFh, where it takes a NUL, so that blanks standing before the end stay.
struct MskName {
    void Pack(ImageWriter& w, int address, const FixedText<8>& name) const {
        w.Text(address, name.Trimmed().toLatin1(), name.size(), 0x00);
    }
    void Unpack(const ByteView& image, int address, FixedText<8>& name) const {
        QString text = QString::fromLatin1(image.BytesUntil(address, name.size(), {0x00, 0xFF}));
        if (text.size() < name.size()) text.append(QChar(0));
        name = TrimFixed(text) + QChar(0);
    }
};

template <class IO, class Block>
void WalkMsk(IO& io, Block& msk) {
    auto& p = msk.Params;
    io.Field(0x0170, p.OwnId, HexId{});
    io.Field(0x0172, p.GroupId, HexId{});
    io.Byte(0x0174, p.TxDelay);
    io.Byte(0x0175, p.SideTone);
    io.Byte(0x0176, p.PttId);
    io.Byte(0x0177, p.DecodeResponse);
    io.Byte(0x0178, p.AutoReset);
    io.Field(0x017E, p.HopFreq, HopFrequency{});

    for (int i = 0; i < kMskEntryCount; ++i) {
        auto& e = msk.Entries[i];
        const int a = kMskEntries + kMskEntrySize * i;
        io.InUseBit(kMskBitmap, i, e.Valid);
        io.Byte(a + 0, e.CallType);
        io.Field(a + 1, e.IndividualId, HexId{});
        io.Field(a + 3, e.GroupId, HexId{});
        io.Field(a + 5, e, MessageCode{});
        io.Field(a + 24, e.Name, MskName{});
    }
}

bool PackMsk(ImageWriter& w) {
    WalkMsk(w, std::as_const(CurData.Msk));
    return w.ok();
}

}  // namespace

// The AM list has no failure path: a text that is not a number packs as an empty entry.
void SetCommDataByAM() {
    ImageWriter writer(RadioImageView());
    WalkAmList(writer, std::as_const(CurData));
}

void GetCommDataByAM() {
    ImageReader reader(RadioImageView());
    WalkAmList(reader, CurData);
}

void SetCommDataByMSK(const PackReport& report) {
    RunSectionPacker(PackMsk, "SetCommDataByMSKError", report);
}

// A new block: the fields that do not travel (the reserved words) come back as 0.
void GetCommDataByMSK() {
    ImageReader reader(RadioImageView());
    MskBlock msk;
    WalkMsk(reader, msk);
    CurData.Msk = msk;
}

}  // namespace meridant
