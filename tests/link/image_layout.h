#pragma once
// The address map of the radio image as the packers may write it, for checks that a packed
// image changes nothing else: every byte outside these areas (and the few unused bytes inside
// them) keeps the start pattern. Kept free of the test framework so that the fuzz target can
// use it too.
#include <array>
#include <cstdint>

#include "link/image/radio_image.h"

namespace meridant::test {

struct ImageArea {
    int first;
    int last;  // inclusive
};

// Areas the section packers fill (the read-only information area 0010h..00FFh is not one).
inline constexpr ImageArea kPackedAreas[] = {
    {0x0100, 0x0119}, {0x0120, 0x0139}, {0x0140, 0x014C},  // channel, scan-skip, AM bitmaps
    {0x0170, 0x0178}, {0x017E, 0x017F},                    // MSK settings, hop frequency
    {0x0180, 0x01FF},                                      // PL1, PU1, VFO1, VFO2
    {0x0220, 0x024F},                                      // options and keys
    {0x0260, 0x026C},                                      // FM bitmap
    {0x0280, 0x02BF},                                      // PL2, PU2
    {0x02E0, 0x02FF}, {0x0300, 0x0317}, {0x0320, 0x0335},  // DTMF, 2-tone, 5-tone settings
    {0x0340, 0x035F}, {0x0360, 0x037F},                    // DTMF and 5-tone BOT/EOT
    {0x0380, 0x0383}, {0x0384, 0x0387}, {0x0390, 0x039C},  // 2-tone, MSK, 5-tone bitmaps
    {0x03A0, 0x03AF}, {0x03B0, 0x03BD}, {0x03E0, 0x03EB},  // alarm, scan, power-on text
    {0x0400, 0x04FF}, {0x0500, 0x05FF},                    // DTMF codes, information codes
    {0x0600, 0x0603}, {0x0610, 0x079F},                    // FM VFO and FM list
    {0x0B00, 0x0CFF}, {0x0D00, 0x197F},                    // 2-tone and 5-tone lists
    {0x1980, 0x1BFF}, {0x1C00, 0x1FFF},                    // communication book
    {0x2000, 0x38FF}, {0x3900, 0x3A8F}, {0x3B00, 0x3EFF},  // channels, AM list, MSK entries
};

// Bytes inside those areas that no packer writes.
inline constexpr ImageArea kUnwrittenInsideAreas[] = {
    {0x02EA, 0x02EC},  // further DTMF own-ID digits
    {0x032A, 0x032A},  // sixth 5-tone own-ID digit
    {0x034D, 0x034F},  // after the DTMF BOT count
    {0x035D, 0x035F},  // after the DTMF EOT count
    {0x03A7, 0x03A7},  // alarm gaps
    {0x03AD, 0x03AE},
};

// True for every address the packers may change.
inline std::array<bool, kRadioImageSize> PackedAddressMask() {
    std::array<bool, kRadioImageSize> mask{};
    for (const ImageArea& a : kPackedAreas)
        for (int i = a.first; i <= a.last; ++i) mask[i] = true;
    for (const ImageArea& a : kUnwrittenInsideAreas)
        for (int i = a.first; i <= a.last; ++i) mask[i] = false;
    // Bytes 13..15 of each 16-byte DTMF code slot.
    for (int i = 0; i < 16; ++i)
        for (int k = 13; k < 16; ++k) mask[0x0400 + 16 * i + k] = false;
    return mask;
}

// The first address outside the packed areas where `image` differs from `pattern`; -1 when
// there is none.
inline int FirstChangeOutsidePackedAreas(const std::array<uint8_t, kRadioImageSize>& pattern,
                                         const std::array<uint8_t, kRadioImageSize>& image) {
    static const std::array<bool, kRadioImageSize> mask = PackedAddressMask();
    for (int a = 0; a < kRadioImageSize; ++a)
        if (!mask[a] && pattern[a] != image[a]) return a;
    return -1;
}

}  // namespace meridant::test
