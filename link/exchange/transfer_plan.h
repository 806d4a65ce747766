#pragma once
// The transfer plan: which 16-byte blocks of the radio image a read or a write moves. Blocks
// that lie entirely inside empty records (empty FM groups of four, empty 2-tone and 5-tone
// list entries, memory channels not in use) are skipped. On a read the plan for the data area
// comes from the radio's own entry bitmaps; on a write from the configuration. The plan also
// counts the blocks it will move, for the progress percentage.
//
// The exchange walks the blocks thus: start at the first address, and after each block
// address := SkipEmptyBlocks(address + block size), until the address passes the last block.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace meridant {

struct SkipRange {
    int32_t start = 0;
    int32_t end = 0;  // inclusive
};

inline constexpr int kMaxSkipRanges = 501;

// First and last block of each plan (block start addresses).
inline constexpr int kReadFirstBlock = 0x0010;
inline constexpr int kReadBitmapsLastBlock = 0x0390;  // the first part of a read ends here
inline constexpr int kReadDataFirstBlock = 0x03A0;    // the data part starts here (phase 1)
inline constexpr int kWriteFirstBlock = 0x0100;
inline constexpr int kLastBlock = 0x3D00;

// The plan of one transfer. Every exchange holds its own (Exchange::Plan()), set up afresh when
// it takes its operation: a read lays phase 0 before its first frame and phase 1 at 03A0h, a
// write lays its plan before its first frame, and the radio-information read keeps the empty
// plan it was given (it skips nothing).
struct TransferPlan {
    std::array<SkipRange, kMaxSkipRanges> SkipRanges{};
    int16_t SkipRangeCount = 0;  // ranges in use, in ascending address order
    int16_t BlocksTotal = 0;     // blocks the plan transfers
    int16_t BlocksDone = 0;      // blocks counted since the plan was set up
    // The last percentage computed; the exchange sets it to 0 when it sends a handshake.
    int16_t LastProgressPercent = 0;

    // Appends the range start .. start + length - 1, merged into the last range when it
    // continues it. A full table keeps its ranges (the builders never add more than 357).
    void AddSkipRange(int32_t start, int32_t length);
    // The address moved past the skip range that contains it, or unchanged.
    int32_t SkipEmptyBlocks(int32_t address) const;

    // Ranges from the entry bitmaps in RadioImage (after the first part of a read).
    void BuildSkipListFromImage();
    // The same ranges from the configuration in memory (before a write).
    void BuildSkipListFromData();

    // Blocks from `start` to `end` (block addresses, both included) less the skipped ones.
    int32_t CountTransferBlocks(int32_t start, int32_t end) const;

    // Phase 0 at the start of a read: the 57 blocks 0010h..0390h, none skipped. Phase 1 when
    // the read reaches 03A0h: the data area, with the ranges built from the radio's bitmaps.
    void InitReadPlan(int16_t phase);
    // Before a write, after the configuration has been packed.
    void InitWritePlan();

    // The block addresses the ranges let through from `first` to `last` (for tests and for
    // anyone who wants the whole list at once).
    std::vector<int32_t> PlannedBlocks(int32_t first, int32_t last) const;

    // Counts one block; returns the new percentage when it differs from LastProgressPercent
    // (which then takes it), or nothing when the bar need not change.
    std::optional<int> CountProgressBlock();
};

// The percentage shown after `done` blocks of a plan of `total` blocks:
// done * 100 / (total + 1), halves rounded to even, kept within 0..100.
int ProgressPercent(int done, int total);

}  // namespace meridant
