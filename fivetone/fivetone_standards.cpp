/*
 * Answers lookups by index, by name and by digit from one constant table, and builds the text of
 * the standards panel out of those answers. A row's position in the table is its standard index,
 * so moving a row changes the meaning of an index held elsewhere. A name that the search does not
 * find is no error here: it selects the user-defined tones and the default duration. The panel's
 * headings come from the language texts and are fetched anew on each call.
 */
#include "fivetone/fivetone_standards.h"

#include <cstdlib>

#include "model/language.h"

namespace meridant {

namespace {

// Tones are text and not numbers because the panel shows them exactly as written: "825/885" holds
// two values, and "652.0" keeps its final zero.
struct Standard {
    const char* name;
    std::array<const char*, kFiveToneDigitCount> tones;  // digits 0..9, A..F
    int duration;                                        // ms
};

// The tone of each digit in Hz as shown; "" where the standard has no tone.
const std::array<Standard, kFiveToneStandardCount> kStandards = {{
    {"ZVEI1",
     {"2400", "1060", "1160", "1270", "1400", "1530", "1670", "1830", "2000", "2200", "2800", "810",
      "970", "885", "2600", "680"},
     70},
    {"ZVEI2",
     {"2400", "1060", "1160", "1270", "1400", "1530", "1670", "1830", "2000", "2200", "885", "810",
      "740", "680", "970", "2600"},
     70},
    {"ZVEI3",
     {"2200", "970", "1060", "1160", "1270", "1400", "1530", "1670", "1830", "2000", "885", "", "",
      "", "2400", ""},
     70},
    {"PZVEI",
     {"2400", "1060", "1160", "1270", "1400", "1530", "1670", "1830", "2000", "2200", "970", "810",
      "2800", "885", "2600", "680"},
     70},
    {"DZVEI",
     {"2200", "970", "1060", "1160", "1270", "1400", "1530", "1670", "1830", "2000", "825/885",
      "740", "2600", "885", "2400", "680"},
     70},
    {"PDZVEI",
     {"2200", "970", "1060", "1160", "1270", "1400", "1530", "1670", "1830", "2000", "825", "886",
      "2600", "856", "2400", ""},
     70},
    {"CCIR1",
     {"1981", "1124", "1197", "1275", "1358", "1446", "1540", "1640", "1747", "1860", "2400", "930",
      "2247", "991", "2110", "1055"},
     100},
    {"CCIR2",
     {"1981", "1124", "1197", "1275", "1358", "1446", "1540", "1640", "1747", "1860", "2400", "930",
      "2247", "991", "2110", "1055"},
     70},
    {"PCCIR",
     {"1981", "1124", "1197", "1275", "1358", "1446", "1540", "1640", "1747", "1860", "1050", "930",
      "2400", "991", "2110", ""},
     100},
    {"EEA",
     {"1981", "1124", "1197", "1275", "1358", "1446", "1540", "1640", "1747", "1860", "1055", "930",
      "2400", "991", "2110", "2247"},
     40},
    {"EURO SIGNAL",
     {"979.8", "903.1", "832.5", "767.4", "707.4", "652.0", "601.0", "554.0", "510.7", "470.8", "",
      "", "", "", "1062.9", ""},
     100},
    {"NATEL",
     {"1633", "631", "697", "770", "852", "941", "1040", "1209", "1336", "1477", "1995", "571",
      "2205", "2437", "1805", "2694"},
     70},
    {"MODAT",
     {"637.5", "787.5", "937.5", "1087.5", "1237.5", "1387.5", "1537.5", "1687.5", "1837.5",
      "1987.5", "", "", "", "", "487.5", ""},
     40},
    {"CCITT",
     {"400.0", "697.0", "770.0", "852.0", "941.0", "1209.0", "1335.0", "1477.0", "1663.0", "1800.0",
      "1900.0", "2000.0", "2100.0", "2200.0", "2300.0", "0.0"},
     70},
    {"EIA",
     {"600.0", "741.0", "882.0", "1023.0", "1164.0", "1305.0", "1446.0", "1587.0", "1728.0",
      "1869.0", "2151.0", "2433.0", "2010.0", "2292.0", "459.0", "1091.0"},
     33},
}};

}  // namespace

// The range check has to come before the cast, since a negative index turned into size_t would
// become a huge subscript.
QString FiveToneStandardName(int index) {
    if (index < 0 || index >= kFiveToneStandardCount) return QString();
    return QString::fromLatin1(kStandards[static_cast<size_t>(index)].name);
}

QStringList FiveToneStandardNames() {
    QStringList names;
    for (const Standard& s : kStandards) names << QString::fromLatin1(s.name);
    return names;
}

// Searches from the first row and stops at the first match. Both StandardDefaultDuration and
// StandardToneLines take the -1 to mean the user-defined standard.
int FiveToneStandardIndex(const QString& name) {
    for (int i = 0; i < kFiveToneStandardCount; ++i) {
        if (name == QLatin1String(kStandards[static_cast<size_t>(i)].name)) return i;
    }
    return -1;
}

// "EIA" is found at index 14 and gives 33; "eia" is not found, since letter case counts, and gives
// 70.
int StandardDefaultDuration(const QString& name) {
    const int index = FiveToneStandardIndex(name);
    return index < 0 ? kDefaultToneDuration : kStandards[static_cast<size_t>(index)].duration;
}

// An empty result can mean an index or digit out of range or a blank in the table, such as digit
// 11 of ZVEI3; a caller cannot tell these apart.
QString StandardToneText(int index, int digit) {
    if (index < 0 || index >= kFiveToneStandardCount || digit < 0 || digit >= kFiveToneDigitCount)
        return QString();
    return QString::fromLatin1(
        kStandards[static_cast<size_t>(index)].tones[static_cast<size_t>(digit)]);
}

QString UserToneText(int16_t word) {
    const int value = word;
    // In int the magnitude of the lowest word, -32768, fits as 32768, and the text becomes
    // "-3276.8".
    const int magnitude = std::abs(value);
    const int whole = magnitude / 10;
    // The sign is written on its own because the digits come from the magnitude: -5 has whole part
    // 0, which is left out, and remainder 5.
    QString text = value < 0 ? QStringLiteral("-") : QString();
    if (whole > 0) text += QString::number(whole);
    return text + QLatin1Char('.') + QString::number(magnitude % 10);
}

QStringList StandardToneLines(const QString& name, const UserToneWords& userTones) {
    const QString frequency = OptionText(60085);
    const QString duration = OptionText(60086);
    const QString groupTone = OptionText(60087);
    const QString repeatTone = OptionText(60088);
    // One search serves the whole panel; with -1 the loop reads `userTones` instead, which must
    // therefore hold a word for each of the 16 digits.
    const int index = FiveToneStandardIndex(name);

    QStringList lines;
    lines << name << frequency + QStringLiteral("(Hz)");
    for (int digit = 0; digit < kFiveToneDigitCount; ++digit) {
        const QString tone = index >= 0 ? StandardToneText(index, digit)
                                        : UserToneText(userTones[static_cast<size_t>(digit)]);
        // Base 16 in upper case turns digit 10 into "A", so ZVEI1 gives "A 2800". A blank tone
        // still adds its line, which keeps the line count fixed.
        lines << QString::number(digit, 16).toUpper() + QLatin1Char(' ') + tone;
    }
    lines << duration + QStringLiteral("(ms) ") + QString::number(StandardDefaultDuration(name));
    lines << groupTone + QStringLiteral(" A");
    lines << repeatTone + QStringLiteral(" E");
    return lines;
}

}  // namespace meridant
