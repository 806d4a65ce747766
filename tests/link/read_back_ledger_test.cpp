// The ledger that decides a write's read-back. First, what it says next after given events, case
// by case; then a small radio that loses the last blocks it acknowledged, at every moment of a
// write of a few blocks and by every length: driven by the ledger, the write ends only with every
// block in the radio (unless the loss came after the last read of a block, where no read could
// show it), never writes twice without a read between, reads the block acknowledged last as the
// last block it reads, and a sound write reads each block once (the first twice).
#include "link/exchange/read_back_ledger.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

namespace meridant {
namespace {

using Action = ReadBackLedger::Action;

QString StepText(const ReadBackLedger::Step& step) {
    switch (step.action) {
        case Action::WriteNextBlock:
            return QStringLiteral(">W");
        case Action::Read:
            return QStringLiteral(">R%1").arg(step.block);
        case Action::WriteAgain:
            return QStringLiteral(">A%1").arg(step.block);
        case Action::ReadPasswordBlock:
            return QStringLiteral(">P");
        case Action::End:
            return QStringLiteral(">E");
    }
    return {};
}

// ---- What comes next, case by case ----------------------------------------------------------

// A script of events, one word each: w3 block 3 acknowledged; s3 a read of 3 sent; =3 a reply
// for 3 that reads equal, !3 one that differs; p the password block's read sent, P its reply;
// o the link opened again; z the last block of the plan written. A word >X is what the ledger
// says next at that point: >W the next block, >R3 read 3, >A3 write 3 again, >P the password
// block, >E END.
struct ScriptCase {
    const char* name;
    const char* script;
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class LedgerScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(LedgerScriptTest, SaysWhatComesNext) {
    ReadBackLedger ledger;
    const QStringList words = QString::fromLatin1(GetParam().script).split(' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        const int32_t block = word.mid(1).toInt();
        switch (word.at(0).toLatin1()) {
            case 'w':
                ledger.Acknowledged(block);
                break;
            case 's':
                ledger.ReadSent(block);
                break;
            case '=':
                ledger.ReplyArrived(block, true);
                break;
            case '!':
                ledger.ReplyArrived(block, false);
                break;
            case 'p':
                ledger.PasswordBlockSent();
                break;
            case 'P':
                ledger.PasswordBlockArrived();
                break;
            case 'o':
                ledger.LinkOpenedAgain();
                break;
            case 'z':
                ledger.PlanWritten();
                break;
            case '>':
                EXPECT_EQ(StepText(ledger.Next()).toStdString(), word.toStdString())
                    << "at word " << i << " of: " << GetParam().script;
                break;
            default:
                FAIL() << "unknown word " << word.toStdString();
        }
    }
}

const ScriptCase kScripts[] = {
    // The walk: the first block read at once, then after each acknowledge the block before it;
    // after the last block, the last block; END.
    {"SoundWalk", "w1 >R1 s1 =1 >W w2 >R1 s1 =1 >W w3 >R2 s2 =2 >W z >R3 s3 =3 >E"},
    // A block acknowledged and not stored: written again at once, then the block before it is
    // read again (its span now ends on it), the block after it, and the block written again
    // after the next acknowledge.
    {"BlockThatReadsDifferentIsWrittenAgainAndTheBlockBeforeReadAgain",
     "w1 s1 =1 w2 s1 =1 w3 s2 =2 w4 s3 !3 >A3 w3 >R2 s2 =2 >R4 s4 =4 >W w5 >R3 s3 =3 >W z >R5"},
    // A loss of two found by the read of 3: 3 and 2 are written again, walking back to 1, which
    // reads equal; 4, then 3 and 2 as written again, are read.
    {"WalkBackToTheStartOfTheLoss",
     "w1 s1 =1 w2 s1 =1 w3 s2 =2 w4 s3 !3 >A3 w3 >R2 s2 !2 >A2 w2 >R1 s1 =1 >R4 s4 =4 >R3 s3 =3 "
     ">W w5 >R2 s2 =2 >W z >R5 s5 =5 >E"},
    // The last read finds the last block lost: written again, the block before read, then the
    // block again, last.
    {"LossFoundByTheLastRead", "w1 s1 =1 w2 s1 =1 z >R2 s2 !2 >A2 w2 >R1 s1 =1 >R2 s2 =2 >E"},
    // A block written again and read equal, then the blocks written after it read: the last
    // read is of the block acknowledged last, wherever it stands.
    {"LastReadIsOfTheBlockAcknowledgedLast",
     "w1 s1 =1 w2 s1 =1 w3 s2 !2 >A2 w2 >R1 s1 =1 >R3 s3 =3 >W z >R2 s2 =2 >E"},
    // The last block's read sent twice, its first reply late and equal: the second send may
    // still be answered (a loss between the sends), so the password block is read; once it is
    // answered every reply owed has come. The reply to the second send counts; never answered,
    // the last block is read afresh.
    {"LastReadSentTwiceWaitsForEveryReplyOwed", "w1 s1 =1 w2 s1 =1 z s2 s2 =2 >P p =2 P >E"},
    {"LastReadSentTwiceSecondNeverAnsweredIsReadAfresh",
     "w1 s1 =1 w2 s1 =1 z s2 s2 =2 >P p P >R2 s2 =2 >E"},
    // The reply to the second send differs: it is not thrown away.
    {"SecondReplyThatDiffersIsKept", "w1 s1 =1 w2 s1 =1 z s2 s2 =2 >P p !2 P >A2"},
    // A reply that differs counts until a read sent after it reads equal: a reply that may
    // answer an earlier send does not clear it.
    {"DifferingReplyClearedOnlyByALaterSend",
     "w1 s1 =1 w2 s1 =1 w3 s2 s2 !2 =2 >A2 w2 >R1 s1 =1 >R3"},
    // A reply for a read sent before the block was written again says nothing of that write.
    {"ReplyOfASendBeforeTheWriteAgainIsNothing",
     "w1 s1 =1 w2 s1 =1 w3 s2 s2 !2 >A2 w2 =2 >R1 s1 =1 >R3 s3 =3 >W z >R2"},
    // Replies that answer no read sent are nothing to go by; a send the radio never answered
    // lapses once a later read is answered.
    {"ReplyForNothingSentIsIgnored", "w1 s1 =1 w2 !2 >R1 s1 =1 !7 >W"},
    {"UnansweredSendLapsesWithALaterReply", "w1 s1 =1 w2 s1 s2 =2 >R1 s1 =1 >W"},
    // The link opened again: every block is read again, from the first, and a block known to
    // differ is written again first.
    {"LinkOpenedAgainReadsEveryBlockAgain",
     "w1 s1 =1 w2 s1 =1 w3 s2 =2 z s3 =3 o >R1 s1 =1 >R2 s2 =2 >R3 s3 =3 >E"},
    // Opened again during the walk: the walk goes on, the block it stood at is read after the
    // next acknowledge, and the blocks before once the plan is written.
    {"LinkOpenedAgainDuringTheWalkGoesOnFirst",
     "w1 s1 =1 w2 s1 =1 w3 s2 =2 o >W w4 >R3 s3 =3 >W z >R1 s1 =1 >R2 s2 =2 >R4 s4 =4 >E"},
    {"LinkOpenedAgainWritesADifferingBlockFirst",
     "w1 s1 =1 w2 s1 =1 w3 s2 !2 o >A2 w2 >R3 s3 =3 >W z >R1 s1 =1 >R2"},
    // The read after writing again goes to a block not known to differ (3 is written again
    // next in any case).
    {"ReadAfterAWriteAgainSkipsABlockKnownToDiffer",
     "w1 s1 =1 w2 s1 =1 w3 s2 s2 =2 w4 !2 >R3 s3 !3 >A2 w2 >R4 s4 =4 >A3 w3 >R1"},
    // Nothing goes out twice as a write without a read between, also after writing again.
    {"ReadBetweenWritesAgain", "w1 s1 =1 w2 s1 =1 w3 s2 =2 w4 s3 !3 >A3 w3 >R2 s2 !2 >A2 w2 >R1"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, LedgerScriptTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- A small radio that loses the blocks it acknowledged last --------------------------------

// Blocks 1..n, each holding the write or not; the writes it took, newest last.
class SmallRadio {
public:
    explicit SmallRadio(int blocks) : holds_(static_cast<size_t>(blocks) + 1, false) {}
    void Write(int32_t block) {
        taken_.push_back({block, holds_[static_cast<size_t>(block)]});
        holds_[static_cast<size_t>(block)] = true;
    }
    void Lose(int blocks) {
        for (int i = 0; i < blocks && !taken_.empty(); ++i) {
            holds_[static_cast<size_t>(taken_.back().block)] = taken_.back().before;
            taken_.pop_back();
        }
    }
    bool Holds(int32_t block) const { return holds_[static_cast<size_t>(block)]; }
    bool Whole() const {
        for (size_t b = 1; b < holds_.size(); ++b)
            if (!holds_[b]) return false;
        return true;
    }

private:
    struct Taken {
        int32_t block;
        bool before;
    };
    std::vector<bool> holds_;
    std::vector<Taken> taken_;
};

// How a read meets the radio at the moment of the loss.
enum class ReadAtLoss {
    Once,                      // the loss comes between two frames
    SentTwiceFirstReplyLate,   // the read is sent twice and the loss comes between its sends
    FirstSendUnanswered,       // the read's first send is lost; its second is answered
    SentTwiceSecondReplyLost,  // as SentTwiceFirstReplyLate, and the reply to the second is lost
};

struct WriteRun {
    bool ended = false;
    bool whole = false;
    bool unseen = false;  // the loss came after the last read the radio took
    int frames = 0;
    int writes = 0;
    QStringList problems;
};

// Runs a write of `blocks` blocks against the small radio, driven by the ledger; at the
// `lossAt`th frame the radio loses the last `lost` blocks it acknowledged, in the way `how`.
WriteRun Drive(int blocks, int lossAt, int lost, ReadAtLoss how) {
    ReadBackLedger ledger;
    SmallRadio radio(blocks);
    WriteRun run;
    int nextBlock = 1;
    bool lossDone = lost == 0;
    bool readSinceWrite = true;
    int lastReadFrame = -1;
    int lossFrame = -1;
    int32_t lastRead = 0;
    int32_t lastAcknowledged = 0;
    // A reply the radio still owes, delivered with the next frame's answer.
    std::optional<std::pair<int32_t, bool>> owed;
    const auto deliverOwed = [&] {
        if (owed) ledger.ReplyArrived(owed->first, owed->second);
        owed.reset();
    };
    const auto lose = [&] {
        radio.Lose(lost);
        lossDone = true;
        lossFrame = run.frames;
    };
    for (int guard = 0; guard < 2000 && !run.ended; ++guard) {
        const ReadBackLedger::Step step = ledger.Next();
        const bool lossNow = !lossDone && run.frames >= lossAt;
        switch (step.action) {
            case Action::WriteNextBlock:
                if (nextBlock > blocks) {
                    ledger.PlanWritten();
                    continue;
                }
                [[fallthrough]];
            case Action::WriteAgain: {
                const int32_t block = step.action == Action::WriteAgain ? step.block : nextBlock++;
                if (!readSinceWrite) run.problems << QStringLiteral("two writes without a read");
                if (lossNow) lose();
                radio.Write(block);
                ++run.frames;
                ++run.writes;
                deliverOwed();
                ledger.Acknowledged(block);
                lastAcknowledged = block;
                readSinceWrite = false;
                break;
            }
            case Action::Read: {
                const int32_t block = step.block;
                lastRead = block;
                if (lossNow && how != ReadAtLoss::Once) {
                    // Two sends, the loss between them.
                    ledger.ReadSent(block);
                    const bool first = radio.Holds(block);
                    ledger.ReadSent(block);
                    lose();
                    const bool second = radio.Holds(block);
                    run.frames += 2;
                    lastReadFrame = run.frames;
                    if (how == ReadAtLoss::FirstSendUnanswered) {
                        ledger.ReplyArrived(block, second);
                    } else {
                        ledger.ReplyArrived(block, first);
                        if (how == ReadAtLoss::SentTwiceFirstReplyLate) owed = {{block, second}};
                    }
                } else {
                    if (lossNow) lose();
                    ledger.ReadSent(block);
                    ++run.frames;
                    lastReadFrame = run.frames;
                    deliverOwed();
                    ledger.ReplyArrived(block, radio.Holds(block));
                }
                readSinceWrite = true;
                break;
            }
            case Action::ReadPasswordBlock:
                if (lossNow) lose();
                ledger.PasswordBlockSent();
                // It shows no loss: a loss after the last read of a block stays unseen.
                ++run.frames;
                deliverOwed();
                ledger.PasswordBlockArrived();
                readSinceWrite = true;
                break;
            case Action::End:
                if (lossNow) lose();
                owed.reset();  // too late: END is on its way
                ++run.frames;
                run.ended = true;
                if (lastRead != lastAcknowledged)
                    run.problems << QStringLiteral(
                        "the last read was not of the block acknowledged last");
                break;
        }
    }
    run.whole = radio.Whole();
    run.unseen = lossFrame >= 0 && lossFrame >= lastReadFrame;
    return run;
}

constexpr int kBlocks = 6;
// A sound write: each block written once and read once, the first twice, and END.
constexpr int kSoundFrames = kBlocks + (kBlocks + 1) + 1;

TEST(LedgerSmallRadioTest, SoundWriteReadsEachBlockOnce) {
    const WriteRun run = Drive(kBlocks, 0, 0, ReadAtLoss::Once);
    EXPECT_TRUE(run.ended);
    EXPECT_TRUE(run.whole);
    EXPECT_EQ(run.frames, kSoundFrames);
    EXPECT_EQ(run.writes, kBlocks);
    EXPECT_EQ(run.problems.join("; ").toStdString(), "");
}

// At every moment, by every length, in every way a read can meet it: never END with a block
// lost that a read could have shown, and a loss costs its blocks' writes again and reads.
TEST(LedgerSmallRadioTest, EndsOnlyWithEveryBlockInTheRadio) {
    const ReadAtLoss ways[] = {ReadAtLoss::Once, ReadAtLoss::SentTwiceFirstReplyLate,
                               ReadAtLoss::FirstSendUnanswered,
                               ReadAtLoss::SentTwiceSecondReplyLost};
    int seen = 0;
    for (const ReadAtLoss how : ways) {
        for (int lost = 1; lost <= kBlocks + 2; ++lost) {
            for (int at = 0; at <= kSoundFrames; ++at) {
                SCOPED_TRACE(QStringLiteral("way %1, %2 lost at frame %3")
                                 .arg(static_cast<int>(how))
                                 .arg(lost)
                                 .arg(at)
                                 .toStdString());
                const WriteRun run = Drive(kBlocks, at, lost, how);
                ASSERT_TRUE(run.ended) << "no end after " << run.frames << " frames";
                EXPECT_EQ(run.problems.join("; ").toStdString(), "");
                if (run.unseen) continue;
                ++seen;
                EXPECT_TRUE(run.whole) << "END with a block lost after " << run.frames << " frames";
                // Each lost block written again and read twice (the read that finds it and the
                // read after its write again), the read that finds the loss's start, and what a
                // second send of a read costs.
                EXPECT_LE(run.frames, kSoundFrames + 3 * std::min(lost, kBlocks) + 4);
            }
        }
    }
    EXPECT_GT(seen, 100);
}

}  // namespace
}  // namespace meridant
