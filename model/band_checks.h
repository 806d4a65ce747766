#pragma once
// Band limits, clamping and step snapping of the frequencies the user types.
//
// A channel frequency is tested against the two bands of the current band variant (index 0
// UHF, 1 VHF): inside a band it is snapped down onto the 2.5 kHz raster counted from the
// band's lower edge (unless it already lies on the 2.5 or 6.25 kHz raster); outside both it is
// replaced by the nearest band edge. FM broadcast and AM (air band) frequencies are clamped to
// their ranges, FM frequencies also rounded onto 50 kHz. Where `warn` is set (and always for
// FM and AM), a replaced value is announced with language text 2001 before it is returned.
// The results are the shown texts ("000.00000" for channels, "#0.0000" for FM and AM).
#include <QString>

namespace meridant {

// Reads BandText ("UHF(400 - 480 MHz) VHF(136 - 174 MHz)") into BandLow and BandHigh and
// copies them into LimitLow and LimitHigh. A range that cannot be read keeps its old values.
void ParseBandLimits();

// Channel frequency text tested against the band tables (BandLow, BandHigh).
QString CheckFreqInBands(const QString& text, bool warn);
// Channel frequency text tested against the limit tables (LimitLow, LimitHigh).
QString CheckFreqInLimits(const QString& text, bool warn);
// CheckFreqInBands when `kind` is nonzero, else CheckFreqInLimits.
QString CheckFreqText(const QString& text, int kind, bool warn);

// The frequency snapped inside the band that holds it, or the nearest band edge.
double ClampToBands(double freq, bool warn);
double ClampToLimits(double freq, bool warn);
// The frequency snapped down onto the 2.5 kHz raster counted from the band's lower edge,
// unless it lies on the 2.5 or 6.25 kHz raster already; `band` is 0 (UHF) or 1 (VHF).
double SnapFreqToBandStep(double freq, int band);
double SnapFreqToLimitStep(double freq, int band);
// The band edge nearest to `freq` (ties go to the first of low(0), high(0), low(1), high(1)),
// unsnapped, from the band tables (`kind` 0) or the limit tables (`kind` 1); warns first.
double FallbackBandEdge(double freq, bool warn, int kind);
// The UHF lower limit of the band tables / of the limit tables; warns first.
double DefaultBandFreq(bool warn);
double DefaultLimitFreq(bool warn);

// The offset that gives an in-limits transmit frequency for receive frequency `rxText` and
// offset `offsetText` in direction `direction` (0 none and 2 plus add, 1 minus subtracts);
// "000.00000" when either text is not numeric. The offset is never negative.
QString CalcTxOffset(const QString& offsetText, const QString& rxText, int direction, bool warn);

// FM broadcast frequency text clamped to FmLow..FmHigh and rounded onto 50 kHz ("#0.0000").
QString CheckFmFreqText(const QString& text);
double ClampFmFreq(double freq);
double RoundFmFreq(double freq);
double DefaultFmFreq();

// AM (air band) frequency text clamped to AmLow..AmHigh, not rounded ("#0.0000").
QString CheckAmFreqText(const QString& text);
double ClampAmFreq(double freq);
double DefaultAmFreq();

}  // namespace meridant
