/*
 * Tracks blocks through a cycle of doubt, read-back and rewrite. A doubted block waits in
 * toReadBack_; an equal read-back releases it, a differing one moves it to toRewrite_, and Written
 * returns it to toReadBack_. A block is never in both sets.
 */
#include "link/exchange/write_doubt.h"

namespace meridant {

void WriteDoubt::Reset() { *this = WriteDoubt{}; }

void WriteDoubt::Written(int32_t block) {
    // A block written again is read back again.
    if (toRewrite_.erase(block) > 0) toReadBack_.insert(block);
    sinceSync_.push_back(block);
    // A repeat of the same block must not shift the history, or beforeLast_ would name the block
    // itself.
    if (block != lastWritten_) {
        beforeLast_ = lastWritten_;
        lastWritten_ = block;
    }
    if (block == doubtWhenWritten_) {
        doubtWhenWritten_ = -1;
        DoubtBlock(block);
    }
}

void WriteDoubt::Synced() { sinceSync_.clear(); }

void WriteDoubt::DoubtBlock(int32_t block) {
    if (block >= 0 && toRewrite_.count(block) == 0) toReadBack_.insert(block);
}

void WriteDoubt::DoubtFrameOnLine(int32_t block, bool andOneBefore) {
    if (block == lastWritten_) {
        // Written already (its answer came and something followed it).
        DoubtBlock(block);
        if (andOneBefore) DoubtBlock(beforeLast_);
        return;
    }
    // Not yet written, so the doubt is held until Written sees this block; lastWritten_ is still
    // the one before it.
    doubtWhenWritten_ = block;
    if (andOneBefore) DoubtBlock(lastWritten_);
}

void WriteDoubt::DoubtSinceSync() {
    for (const int32_t block : sinceSync_) DoubtBlock(block);
}

void WriteDoubt::ReadBackEqual(int32_t block) {
    ++readBacks_;
    toReadBack_.erase(block);
}

void WriteDoubt::ReadBackDiffers(int32_t block) {
    ++readBacks_;
    ++differed_;
    toReadBack_.erase(block);
    toRewrite_.insert(block);
}

}  // namespace meridant
