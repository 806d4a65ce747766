#include "link/exchange/read_back_ledger.h"

#include <algorithm>

namespace meridant {

void ReadBackLedger::Acknowledged(int32_t block) {
    const size_t position = acknowledged_.size();
    const auto [it, first] = blocks_.try_emplace(block);
    Block& b = it->second;
    if (!first) standing_[b.lastWrite] = false;
    if (b.different) --different_;
    b = Block{position, false, false, 0, b.lastSent};
    acknowledged_.push_back(block);
    standing_.push_back(true);
    readBack_.push_back(-1);
    readSinceWrite_ = false;
}

void ReadBackLedger::Sent(int32_t block) {
    unanswered_.push_back({++serial_, block, acknowledged_.size()});
}

void ReadBackLedger::ReadSent(int32_t block) {
    Sent(block);
    blocks_[block].lastSent = serial_;
    lastRead_ = unanswered_.back();
    lastReadEqual_ = false;
}

// The password block is never written: its reply cannot be taken for another, and it shows no
// loss.
void ReadBackLedger::PasswordBlockSent() { Sent(kPasswordBlock); }

void ReadBackLedger::PasswordBlockArrived() {
    const auto it = std::find_if(unanswered_.begin(), unanswered_.end(),
                                 [](const Send& s) { return s.block == kPasswordBlock; });
    if (it == unanswered_.end()) return;
    // The radio answers in order: whatever was sent before and is unanswered stays so.
    if (it->acknowledges == acknowledged_.size()) readSinceWrite_ = true;
    unanswered_.erase(unanswered_.begin(), it + 1);
}

void ReadBackLedger::ReplyArrived(int32_t block, bool equal) {
    const auto it = std::find_if(unanswered_.begin(), unanswered_.end(),
                                 [block](const Send& s) { return s.block == block; });
    if (it == unanswered_.end()) return;
    const Send send = *it;
    unanswered_.erase(unanswered_.begin(), it + 1);
    const auto known = blocks_.find(block);
    if (known == blocks_.end()) return;
    Block& b = known->second;
    // Sent before the block's last write: it says nothing of that write.
    if (send.acknowledges <= b.lastWrite) return;
    if (send.acknowledges == acknowledged_.size()) readSinceWrite_ = true;
    const bool latest = lastRead_ && lastRead_->serial == send.serial;
    if (!equal) {
        if (!b.different) ++different_;
        b.different = true;
        b.equal = false;
        // The reply may answer the latest send of the block: only a later one can clear it.
        b.differentUntil = b.lastSent;
        if (latest) lastReadEqual_ = false;
        return;
    }
    if (b.different && send.serial <= b.differentUntil) return;
    if (b.different) --different_;
    b.different = false;
    b.equal = true;
    if (latest) lastReadEqual_ = true;
    // No loss in a span that had ended when the read went out reached back to the block's
    // write: its write would be gone.
    const auto from = static_cast<int64_t>(b.lastWrite);
    for (size_t k = b.lastWrite; k + 2 <= send.acknowledges; ++k)
        readBack_[k] = std::max(readBack_[k], from);
}

void ReadBackLedger::LinkOpenedAgain() {
    std::fill(readBack_.begin(), readBack_.end(), -1);
    spansRead_ = 0;
    // The span of the block the walk stood at is read once the next block is acknowledged, as
    // always; those before it once the plan is written.
    if (!planWritten_) spansLater_ = acknowledged_.empty() ? 0 : acknowledged_.size() - 1;
    for (auto& [address, b] : blocks_) b.equal = false;
    unanswered_.clear();
    lastRead_.reset();
    lastReadEqual_ = false;
    // The radio has answered the opening of the link, and with it everything before.
    readSinceWrite_ = true;
}

int64_t ReadBackLedger::StandingAtOrBefore(size_t k) const {
    for (auto i = static_cast<int64_t>(k); i >= 0; --i)
        if (standing_[static_cast<size_t>(i)]) return i;
    return -1;
}

std::optional<size_t> ReadBackLedger::FirstSpanUnread(bool skipDifferent) const {
    // A span vouched for stays so (a block written again only leaves it fewer writes to lose)
    // until the link is opened again.
    const size_t from = planWritten_ ? spansRead_ : std::max(spansRead_, spansLater_);
    for (size_t k = from; k + 1 < acknowledged_.size(); ++k) {
        const int64_t standing = StandingAtOrBefore(k);
        if (standing <= readBack_[k]) {
            if (k == spansRead_) ++spansRead_;
            continue;
        }
        if (skipDifferent && blocks_.at(acknowledged_[static_cast<size_t>(standing)]).different)
            continue;
        return k;
    }
    return std::nullopt;
}

std::optional<int32_t> ReadBackLedger::EarliestDifferent() const {
    if (different_ == 0) return std::nullopt;
    std::optional<int32_t> earliest;
    size_t at = acknowledged_.size();
    for (const auto& [address, b] : blocks_) {
        if (!b.different || b.lastWrite >= at) continue;
        at = b.lastWrite;
        earliest = address;
    }
    return earliest;
}

ReadBackLedger::Step ReadBackLedger::Next() const {
    const auto readFor = [this](size_t span) {
        return Step{Action::Read, acknowledged_[static_cast<size_t>(StandingAtOrBefore(span))]};
    };
    // After an acknowledge, a read before anything else is written: of a span's block not known
    // to differ (that one would show nothing new), else of the block just written.
    if (!readSinceWrite_ && !acknowledged_.empty()) {
        const std::optional<size_t> unread = FirstSpanUnread(true);
        return unread ? readFor(*unread) : Step{Action::Read, acknowledged_.back()};
    }
    if (const std::optional<int32_t> block = EarliestDifferent())
        return {Action::WriteAgain, *block};
    if (const std::optional<size_t> unread = FirstSpanUnread(false)) return readFor(*unread);
    if (!planWritten_) return {Action::WriteNextBlock, 0};
    if (acknowledged_.empty()) return {Action::End, 0};
    const int32_t last = acknowledged_.back();
    if (lastRead_ && lastRead_->block == last && lastRead_->acknowledges == acknowledged_.size() &&
        lastReadEqual_)
        return {Action::End, 0};
    // A read of the last block sent since its write and not answered may still be answered, or
    // its reply was taken for an earlier send: a new read's reply would say nothing sure. Once
    // the password block is answered, every reply owed has come.
    const bool owed = std::any_of(unanswered_.begin(), unanswered_.end(), [&](const Send& s) {
        return s.block == last && s.acknowledges == acknowledged_.size();
    });
    if (owed) return {Action::ReadPasswordBlock, 0};
    return {Action::Read, last};
}

int ReadBackLedger::BlocksEqual() const {
    return static_cast<int>(std::count_if(blocks_.begin(), blocks_.end(),
                                          [](const auto& b) { return b.second.equal; }));
}

}  // namespace meridant
