#pragma once
// Stored and shown forms of frequencies, channel numbers and tones, and their conversions.
//
// Stored forms: a channel receive frequency or transmit offset is nine decimal digits in 10 Hz
// ("043512500" is 435.125 MHz; "FFFFFFFFF" is no frequency), an FM frequency eight digits in
// 100 Hz, an AM frequency an MHz text with four decimals. Shown forms use "." always.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "model/fixed_text.h"  // TrimFixed

namespace meridant {

inline constexpr int16_t kFirstSpecialChannel = 201;  // PL1; 201..206 PL1 .. VFO2
inline constexpr int kCtcssToneCount = 51;            // tone indexes 0..50
inline constexpr int kCustomCtcssIndex = 51;          // the channel's own tone, CustomCtcss
inline constexpr int16_t kDefaultCustomCtcss = 1511;  // 151.1 Hz in 0.1 Hz
inline constexpr int kDcsCodeCount = 512;

// The 51 CTCSS tones as shown, index = CTCSS tone index ("62.5" .. "254.1").
extern const std::array<const char*, kCtcssToneCount> kCtcssToneTexts;

// The channel steps as shown, index = StepIndex ("2.5K", "5K", "6.25K" .. "50K").
QStringList StepTexts();

// The shown text of CTCSS index 0..50; an empty text for any other index.
QString CtcssToneText(int index);
// The shown text of DCS code 0..511: three octal digits ("023" for 19); empty otherwise.
QString DcsCodeText(int code);

// "0".."199" for channels 1..200, "PL1", "PU1", "PL2", "PU2", "VFO1", "VFO2" for 201..206,
// "Unknown" for any other number.
QString ChannelTextFromNo(int number);
// The channel number of a channel text: the special names (exact, case included) give
// 201..206, a numeric text n gives n + 1 (halves to even, no range check); anything else
// (a value that does not fit, too) gives 1.
int16_t ChannelNoFromText(const QString& text);
// Number of channels among the ChannelCount entries of Channels numbered below 201.
int CountNormalChannels();

// The stored texts below are cleaned with TrimFixed first, so a raw field can be passed; a
// stored text that is not a number shows the message "Not IsNumeric" and gives the fall-back.
// Each Try form gives the same text without a message, and nullopt where the message would
// be shown.

// Nine-digit stored frequency to "000.00000"; empty for no frequency; BandLow[0] on failure.
QString StoredToFreqText(const QString& stored);
std::optional<QString> TryStoredToFreqText(const QString& stored);
// Nine-digit stored frequency or offset to "0.00000", also "0.00000" for no value.
QString StoredToFreqTextShort(const QString& stored);
std::optional<QString> TryStoredToFreqTextShort(const QString& stored);
// MHz text to the nine-digit stored form (rounded to 10 Hz); empty for an empty text. The
// result is always a nine-digit form: values below 0 or past 9999.99999 MHz are held at the
// nearer end.
QString FreqTextToStored(const QString& mhz);
// Eight-digit stored FM frequency to "#0.0000"; empty for no value; a text holding "." is
// returned as it stands; FmLow on failure.
QString StoredToFmFreqText(const QString& stored);
std::optional<QString> TryStoredToFmFreqText(const QString& stored);
// Stored AM frequency (an MHz text, or eight digits in 100 Hz) to "#0.0000"; empty for no
// value; AmLow on failure.
QString StoredToAmFreqText(const QString& stored);
std::optional<QString> TryStoredToAmFreqText(const QString& stored);
// MHz text to eight digits in 100 Hz; empty for an empty text, "FFFFFFFF" for a text that is
// not a number.
QString FreqToStored8(const QString& mhz);
// MHz text formatted "#0.0000"; empty for an empty or non-numeric text.
QString FormatFreq4(const QString& mhz);
// A tone text in Hz formatted "#.0" when it lies within 62.5..254.1, otherwise "151.1".
QString NormalizeCtcssText(const QString& text);

}  // namespace meridant
