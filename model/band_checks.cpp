/*
 * Turns typed frequency text into an accepted value and formats it back. The Check functions parse
 * the text, then pass a number to the matching Clamp function or take a default when it is not
 * numeric. Channel frequencies go through one shared Clamp helper, which either snaps within a
 * band or falls back to an edge. The band and limit tables are globals filled by ParseBandLimits,
 * so results depend on its last run.
 */
#include "model/band_checks.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "model/language.h"
#include "model/program_settings.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

const QString kChannelPattern = QStringLiteral("000.00000");
const QString kListPattern = QStringLiteral("#0.0000");

// Channel frequencies are snapped in whole units of 10 Hz.
constexpr double kUnitsPerMHz = 100000.0;
constexpr long long kRaster2500Hz = 250;
constexpr long long kRaster6250Hz = 625;

void WarnOutOfRange() { MsgBox(LangText(2001), MsgButtons::OK, MsgIcon::Exclamation); }

struct BandTables {
    const double* low;
    const double* high;
};

// The struct holds pointers into the global tables, not copies, so a later ParseBandLimits shows
// through.
BandTables BandTablesOf() { return {BandLow, BandHigh}; }
BandTables LimitTablesOf() { return {LimitLow, LimitHigh}; }

// Works in whole 10 Hz units so that the remainders are exact. With a lower edge of 400 MHz,
// 400.00312 gives d = 312, r = 62 and s = 312, so it drops to 400.0025; 400.00625 gives d = 625
// and s = 0 and is kept although r is 125.
double SnapToStep(double freq, double bandLow) {
    const long long low = RoundHalfEven(bandLow * kUnitsPerMHz);
    long long v = RoundHalfEven(freq * kUnitsPerMHz);
    const long long d = v - low;
    const long long r = d % kRaster2500Hz;
    const long long s = d % kRaster6250Hz;
    if (r != 0 && s != 0) v -= r;
    return static_cast<double>(v) / kUnitsPerMHz;
}

// A frequency within a band of `tables` snapped to that band's step (`snap`), else the nearest
// band edge.
double Clamp(double freq, bool warn, const BandTables& tables, int kind,
             double (*snap)(double freq, int band)) {
    for (int band = 0; band < 2; ++band) {
        // Both edges belong to the band, and band 0 wins where the two overlap.
        if (freq >= tables.low[band] && freq <= tables.high[band]) return snap(freq, band);
    }
    return FallbackBandEdge(freq, warn, kind);
}

// The value read back from the decimal text of `value` with 15 significant digits, as the
// sum is written for the user: drops the noise a floating-point sum leaves in the last
// digits (429.6 - 255.6 gives 174.00000000000003, which would fall outside the band).
double ThroughDecimalText(double value) {
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (written.ec != std::errc()) return value;
    double result = value;
    const auto read = std::from_chars(buffer, written.ptr, result);
    return read.ec == std::errc() ? result : value;
}

// Reads "low - high MHz" (the text inside the brackets of one band).
void ParseRange(const QString& bandText, const QString& marker, double& low, double& high) {
    // For "UHF(400 - 480 MHz)" the range is "400 - 480 MHz" with blanks at 3, 5 and 9: the low
    // value is the text before the first blank, the high value the text between the second and
    // third.
    const qsizetype start = bandText.indexOf(marker);
    if (start < 0) return;
    const qsizetype from = start + marker.size();
    const qsizetype end = bandText.indexOf(QLatin1Char(')'), from);
    if (end < 0) return;
    const QString range = bandText.mid(from, end - from);

    const qsizetype blank1 = range.indexOf(QLatin1Char(' '));
    if (blank1 < 0) return;
    const qsizetype blank2 = range.indexOf(QLatin1Char(' '), blank1 + 1);
    if (blank2 < 0) return;
    qsizetype blank3 = range.indexOf(QLatin1Char(' '), blank2 + 1);
    // Without a unit after the high value, the number runs to the end of the range.
    if (blank3 < 0) blank3 = range.size();

    const std::optional<double> lowValue = ParseNumber(range.left(blank1));
    const std::optional<double> highValue = ParseNumber(range.mid(blank2 + 1, blank3 - blank2 - 1));
    // Both numbers must parse before either is stored, so a band never ends up with one new and
    // one old edge.
    if (!lowValue || !highValue) return;
    low = *lowValue;
    high = *highValue;
}

}  // namespace

void ParseBandLimits() {
    ParseRange(BandText, QStringLiteral("UHF("), BandLow[0], BandHigh[0]);
    ParseRange(BandText, QStringLiteral("VHF("), BandLow[1], BandHigh[1]);
    // The copy runs even when a range could not be read, so any limits set separately before this
    // call are overwritten.
    for (int band = 0; band < 2; ++band) {
        LimitLow[band] = BandLow[band];
        LimitHigh[band] = BandHigh[band];
    }
}

QString CheckFreqInBands(const QString& text, bool warn) {
    if (const std::optional<double> value = ParseNumber(text)) {
        return FormatNumber(ClampToBands(*value, warn), kChannelPattern);
    }
    return FormatNumber(DefaultBandFreq(warn), kChannelPattern);
}

QString CheckFreqInLimits(const QString& text, bool warn) {
    if (const std::optional<double> value = ParseNumber(text)) {
        return FormatNumber(ClampToLimits(*value, warn), kChannelPattern);
    }
    return FormatNumber(DefaultLimitFreq(warn), kChannelPattern);
}

// The sense of `kind` is the reverse of FallbackBandEdge: there 0 selects the band tables, here
// nonzero does.
QString CheckFreqText(const QString& text, int kind, bool warn) {
    return kind != 0 ? CheckFreqInBands(text, warn) : CheckFreqInLimits(text, warn);
}

double ClampToBands(double freq, bool warn) {
    return Clamp(freq, warn, BandTablesOf(), 0, SnapFreqToBandStep);
}

double ClampToLimits(double freq, bool warn) {
    return Clamp(freq, warn, LimitTablesOf(), 1, SnapFreqToLimitStep);
}

double SnapFreqToBandStep(double freq, int band) {
    // Any `band` other than 1 is treated as 0, which keeps the index inside the table.
    return SnapToStep(freq, BandLow[band == 1 ? 1 : 0]);
}

double SnapFreqToLimitStep(double freq, int band) {
    return SnapToStep(freq, LimitLow[band == 1 ? 1 : 0]);
}

double FallbackBandEdge(double freq, bool warn, int kind) {
    if (warn) WarnOutOfRange();
    const BandTables tables = kind == 0 ? BandTablesOf() : LimitTablesOf();
    const double edges[4] = {tables.low[0], tables.high[0], tables.low[1], tables.high[1]};
    // The nearest edge: a frequency just outside a band goes back to that band's edge.
    double best = edges[0];
    double bestDistance = std::fabs(freq - edges[0]);
    for (int i = 1; i < 4; ++i) {
        const double distance = std::fabs(freq - edges[i]);
        // The strict comparison leaves a tie with the earlier edge. With bands 400 to 480 and 136
        // to 174, a frequency of 300 has distances 100, 180, 164 and 126, so 400 is returned.
        if (distance < bestDistance) {
            best = edges[i];
            bestDistance = distance;
        }
    }
    return best;
}

double DefaultBandFreq(bool warn) {
    if (warn) WarnOutOfRange();
    return BandLow[0];
}

double DefaultLimitFreq(bool warn) {
    if (warn) WarnOutOfRange();
    return LimitLow[0];
}

QString CalcTxOffset(const QString& offsetText, const QString& rxText, int direction, bool warn) {
    const std::optional<double> offset = ParseNumber(offsetText);
    const std::optional<double> rx = ParseNumber(rxText);
    if (!offset || !rx) return kChannelPattern;

    const bool adds = direction == 0 || direction == 2;
    const double tx = ThroughDecimalText(adds ? *rx + *offset : *rx - *offset);
    // The limits act on the transmit frequency, and the offset is then worked out again from the
    // result. With an upper limit of 480, receive 478 plus 5 gives 483, which is clamped to 480,
    // so the offset becomes 2.
    const double clampedTx = ClampToLimits(tx, warn);
    double result = adds ? clampedTx - *rx : *rx - clampedTx;
    // The stored offset holds digits only: an offset that would point the wrong way is none.
    if (!(result > 0.0)) result = 0.0;
    return FormatNumber(result, kChannelPattern);
}

QString CheckFmFreqText(const QString& text) {
    if (const std::optional<double> value = ParseNumber(text)) {
        return FormatNumber(ClampFmFreq(*value), kListPattern);
    }
    return FormatNumber(DefaultFmFreq(), kListPattern);
}

double ClampFmFreq(double freq) {
    if (freq < FmLow) {
        WarnOutOfRange();
        return FmLow;
    }
    if (freq > FmHigh) {
        WarnOutOfRange();
        return FmHigh;
    }
    return RoundFmFreq(freq);
}

double RoundFmFreq(double freq) {
    // Whole units of 10 kHz; the range is limited to a 16-bit word as the list stores it.
    long long h = RoundHalfEven(freq * 100.0);
    // A value outside the word range comes back unrounded.
    if (h < 0 || h > 32767) return freq;
    // Rounds to the nearest multiple of 5 units: 87.52 is 8752 with r = 2 and becomes 87.50, while
    // 87.53 has r = 3 and becomes 87.55.
    const long long r = h % 5;
    if (r == 1 || r == 2) {
        h -= r;
    } else if (r == 3 || r == 4) {
        h += 5 - r;
    }
    return static_cast<double>(h) / 100.0;
}

double DefaultFmFreq() {
    WarnOutOfRange();
    return FmLow;
}

QString CheckAmFreqText(const QString& text) {
    if (const std::optional<double> value = ParseNumber(text)) {
        return FormatNumber(ClampAmFreq(*value), kListPattern);
    }
    return FormatNumber(DefaultAmFreq(), kListPattern);
}

double ClampAmFreq(double freq) {
    if (freq < AmLow) {
        WarnOutOfRange();
        return AmLow;
    }
    if (freq > AmHigh) {
        WarnOutOfRange();
        return AmHigh;
    }
    // No raster applies here; only the text formatting in CheckAmFreqText limits the decimals.
    return freq;
}

double DefaultAmFreq() {
    WarnOutOfRange();
    return AmLow;
}

}  // namespace meridant
