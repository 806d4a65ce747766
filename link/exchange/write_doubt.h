#pragma once
// The blocks of a write whose place in the radio is in doubt, and what is done about them.
//
// An acknowledge does not say which frame it answers, so a write frame counts as written on an
// acknowledge only while nothing out of the ordinary happened. What happened decides how far the
// doubt reaches:
// - the block alone: a time-out or a repeat of it, an acknowledge that may answer an earlier
//   frame;
// - the block and the one written before it: a resend request, an answer not recognised, an
//   answer later than the radio answers or handled after the program stalled (either may be
//   the tail of the answer before);
// - every block written since the last sync (the last read reply for the request on the line,
//   which settles every answer before it): an answer that nothing sent can explain, a resend
//   request for a frame that was taken as written.
// The blocks in doubt are read back with ordinary read requests before the write goes on; a
// block that differs is written again and read back again. A write is complete only when every
// block in doubt has read back equal.
#include <cstdint>
#include <set>
#include <vector>

namespace meridant {

class WriteDoubt {
public:
    void Reset();

    // The acknowledge of the write frame of `block` was taken.
    void Written(int32_t block);
    // A read reply for the request on the line came: what was written before it is settled.
    void Synced();

    // A block already written is in doubt.
    void DoubtBlock(int32_t block);
    // The block of the write frame on the line is in doubt once it is written (a block never
    // taken as written is sent again anyway), and with `andOneBefore` the block written before it.
    void DoubtFrameOnLine(int32_t block, bool andOneBefore);
    // Every block written since the last sync is in doubt.
    void DoubtSinceSync();

    // Blocks wait to be read back or written again.
    bool ReadBackDue() const { return !toReadBack_.empty() || !toRewrite_.empty(); }
    // The next block to write again, or -1.
    int32_t NextToRewrite() const { return toRewrite_.empty() ? -1 : *toRewrite_.begin(); }
    // The next block to read back, or -1.
    int32_t NextToReadBack() const { return toReadBack_.empty() ? -1 : *toReadBack_.begin(); }
    // The block read back equal to what was written: it is in the radio.
    void ReadBackEqual(int32_t block);
    // The block read back otherwise: it is written again.
    void ReadBackDiffers(int32_t block);

    // Blocks read back since the reset, and of them those that differed.
    int ReadBacks() const { return readBacks_; }
    int Differed() const { return differed_; }

private:
    std::vector<int32_t> sinceSync_;  // blocks written since the last sync, in order
    int32_t lastWritten_ = -1;
    int32_t beforeLast_ = -1;        // the block written before lastWritten_
    int32_t doubtWhenWritten_ = -1;  // the frame on the line, in doubt once written
    std::set<int32_t> toReadBack_;
    std::set<int32_t> toRewrite_;
    int readBacks_ = 0;
    int differed_ = 0;
};

}  // namespace meridant
