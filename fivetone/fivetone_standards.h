#pragma once
// The 15 built-in 5-tone standards: their names in the order of the standard index, the tone
// of each digit 0..F as the standards panel shows it, and the default tone duration; the
// user-defined standard's tones; and the 21 lines of the standards panel.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "model/records.h"

namespace meridant {

inline constexpr int kFiveToneStandardCount = 15;
inline constexpr int kFiveToneDigitCount = 16;
// The default tone duration of a name that is none of the 15 (the user-defined standard).
inline constexpr int kDefaultToneDuration = 70;

using UserToneWords = std::array<int16_t, kFiveToneUserToneCount>;

// The name of standard `index` (0..14); an empty text for any other index.
QString FiveToneStandardName(int index);
// The 15 names in index order.
QStringList FiveToneStandardNames();
// The index of a name (exact comparison, letter case included); -1 for any other text.
int FiveToneStandardIndex(const QString& name);
// The default tone duration in ms of a name: the standard's own, 70 for any other text.
int StandardDefaultDuration(const QString& name);
// The tone text of digit 0..15 of standard 0..14 as the panel shows it ("825/885", "0.0");
// an empty text when the standard has no tone for the digit.
QString StandardToneText(int index, int digit);
// A user-defined tone word (0.1 Hz) in Hz with one decimal and no leading zero below 1
// (0 gives ".0", 24000 gives "2400.0", -5 gives "-.5").
QString UserToneText(int16_t word);

// The 21 lines of the standards panel for `name`: the name, the frequency heading, one line
// per digit, the duration line and the two heading lines of the digits A and E. A name that is
// none of the 15 lists the user-defined tones. Headings are OPTION 60085 to 60088.
QStringList StandardToneLines(const QString& name, const UserToneWords& userTones);

}  // namespace meridant
