#pragma once
// The read-back of a write, decided in one place. The ledger does no I/O: the exchange tells it
// every write frame the radio acknowledged, every read request that went out and every read reply
// that came back, and asks it what the write does next: write the next block of the plan, read a
// block, write a block again, read the password block, or END.
//
// The radio may lose the last blocks it acknowledged at any moment (a write cache that never
// reached its memory): the newest acknowledged writes, as many as it loses, rewrites included,
// each block getting back what it held before that write. A loss always takes the newest write
// with it. The rule the ledger keeps:
// - A block counts equal only when a read sent after its last acknowledged write, and after every
//   later acknowledge that could have lost it, reads equal. The acknowledges cut the write into
//   spans; a loss in one span reaches back from the newest write of that span. It is seen by a
//   read, sent once the span has ended (the next acknowledge has come), of the newest block
//   still standing on a write of that span or before it: that block's write goes with any loss
//   that reaches a standing write at all. So each span is vouched for by one read, and a sound
//   write reads each block once: the walk reads the block before the one just acknowledged.
// - The last block read before END is of the block acknowledged last, sent after its
//   acknowledge, and the reply to that very send reads equal. A loss after that read no read can
//   show.
// - A read that shows a loss walks back in acknowledge order until the loss's start is found: the
//   block is written again, which leaves the spans it stood on to the block acknowledged before
//   it, which is read again, and so on back to a block that reads equal. Every block written
//   again is read again after the acknowledge that follows it, so a loss of blocks written again
//   is found like any other.
// - A reply that differs is never discarded: the block is not equal until a read sent after that
//   reply came reads equal. Replies are taken for the sends they answer as a radio answers, in
//   order: the earliest send of that block not yet answered (a reply may be the late one of an
//   earlier send), and any earlier send of another block left unanswered is answered no more.
//   When the last block's reply may belong to an earlier send, the password block (never
//   written, so its reply is its own) is read: once it is answered, every reply the radio owed
//   has come. If the last block's latest send was answered then, that reply counts; if not, the
//   last block is read afresh.
// - After every acknowledge a read goes out before the next write, so that the program is never
//   more than one frame ahead of the radio (after the first block, or when every read a span
//   needs is of a block known to differ, a read of the block just written).
// - A link opened again (Retry, a restart) forgets every read: a radio that reset may have lost
//   anything. Every span is then read again (those before the restart once the walk has written
//   its last block: the walk goes on first with the block it stood at), and a block known to
//   differ is written again first.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace meridant {

class ReadBackLedger {
public:
    enum class Action {
        WriteNextBlock,     // the walk's next block of the plan
        Read,               // read `block`
        WriteAgain,         // write `block` again: it read different
        ReadPasswordBlock,  // read the password block: every reply still owed has come by its own
        End                 // every block read back equal: END
    };
    struct Step {
        Action action = Action::WriteNextBlock;
        int32_t block = 0;
    };

    // A write frame of `block` was acknowledged; also a frame writing it again that went
    // unanswered (the radio may have taken it, and its read tells).
    void Acknowledged(int32_t block);
    // A read request for `block` went out (each send of it).
    void ReadSent(int32_t block);
    // A read reply naming `block` came: its data `equal` to what was written, or not. A reply that
    // answers no read sent since the link was opened is nothing to go by.
    void ReplyArrived(int32_t block, bool equal);
    // The read request of the password block went out, and its reply came.
    void PasswordBlockSent();
    void PasswordBlockArrived();
    // The link was opened again: nothing read before counts.
    void LinkOpenedAgain();
    // The walk has written the last block of its plan.
    void PlanWritten() { planWritten_ = true; }

    // What the write does next.
    Step Next() const;

    bool PlanDone() const { return planWritten_; }
    // Blocks acknowledged, and of them those read back equal since their last write.
    int BlocksWritten() const { return static_cast<int>(blocks_.size()); }
    int BlocksEqual() const;

private:
    struct Send {
        uint64_t serial = 0;
        int32_t block = 0;        // kPasswordBlock: the password block
        size_t acknowledges = 0;  // acknowledges before it went out
    };
    struct Block {
        size_t lastWrite = 0;  // position of its last acknowledge
        bool equal = false;    // its latest reply since then read equal
        bool different = false;
        uint64_t differentUntil = 0;  // a reply that differs may answer sends up to this one
        uint64_t lastSent = 0;
    };
    static constexpr int32_t kPasswordBlock = -1;

    void Sent(int32_t block);
    // The first span (after acknowledge k, until k + 1) that has ended and is not vouched for;
    // with `skipDifferent`, the first whose block to read is not known to differ.
    std::optional<size_t> FirstSpanUnread(bool skipDifferent) const;
    // The newest position at or before `k` whose block still stands on that write; -1: none.
    int64_t StandingAtOrBefore(size_t k) const;
    std::optional<int32_t> EarliestDifferent() const;

    std::vector<int32_t> acknowledged_;  // the blocks, in the order acknowledged
    std::vector<bool> standing_;         // the write at each position is its block's last
    // For the span after each position: a read sent once it had ended showed that no loss in it
    // reached back to this position or before (-1: nothing read).
    std::vector<int64_t> readBack_;
    std::map<int32_t, Block> blocks_;
    int different_ = 0;            // blocks that read different
    std::deque<Send> unanswered_;  // in the order sent
    uint64_t serial_ = 0;
    std::optional<Send> lastRead_;  // the latest read of a block sent
    bool lastReadEqual_ = false;    // and the reply to it read equal
    bool readSinceWrite_ = true;    // a read sent after the last acknowledge was answered
    bool planWritten_ = false;
    mutable size_t spansRead_ = 0;  // the spans before it are vouched for
    size_t spansLater_ = 0;         // the spans before it are read once the plan is written
};

}  // namespace meridant
