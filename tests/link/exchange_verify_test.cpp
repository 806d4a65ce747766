// A write says "complete" only when the radio holds every block of the plan as it was packed.
// Each case meets the write with a fault that lets an acknowledge lie, or loses a block the
// radio had acknowledged: a refusal (06h 06h) whose second byte the line holds back, a stray
// 06h from a slow radio, a dropped frame whose repeat is refused, an extra 06h before a lost
// answer, a 0Ah while END is on the line, a radio reset that loses its write cache, garbage in
// place of answers. The write ends "complete" with every block as packed, or as failed; where
// the fault can be ridden out it completes. A line that chatters once the cable is off ends the
// write within seconds, and an identification reply damaged once is asked for again rather
// than refused.
#include <algorithm>
#include <functional>
#include <string>

#include "exchange_fixture.h"

namespace meridant::test {
namespace {

using Kind = RadioSimulator::FrameKind;
using Fault = RadioSimulator::Fault;
using Rule = RadioSimulator::FaultRule;

QString T(int number) { return LangText(number); }
// Texts joined, for readable comparisons.
std::string Joined(const QStringList& texts) { return texts.join(" | ").toStdString(); }

constexpr int64_t kSecondNs = 1000000000;

class VerifiedWriteTest : public PlannedWriteTest {
public:
    RadioSimulator& Radio() { return radio; }
    SimulatedSerialPort& Port() { return *port; }
    int32_t Block(int n) const { return PlannedWriteTest::Block(n); }
    int32_t MiddleBlock() const { return Block(static_cast<int>(plan.size() / 2)); }
    const std::vector<int32_t>& Plan() const { return plan; }

protected:
    // The blocks of the plan never sent.
    QStringList UnsentBlocks() const {
        const std::vector<int> sent = radio.WriteAddresses();
        QStringList unsent;
        for (const int32_t block : plan)
            if (std::find(sent.begin(), sent.end(), block) == sent.end()) unsent << Hex4(block);
        return unsent;
    }

    struct Outcome {
        bool ended = false;
        QStringList texts;  // every message shown, the question included, in order
        int64_t endNs = 0;  // when the exchange ended
        QString Result() const { return texts.isEmpty() ? QString() : texts.last(); }
    };

    // Runs the write to its end, for at most `limitMs` of simulated time; the question is
    // answered Retry `retries` times, then Cancel.
    Outcome RunWrite(int retries = 0, int limitMs = 600000) {
        Outcome outcome;
        int questions = 0;
        SetMsgBoxHook([&](const QString& text, MsgButtons, MsgIcon) {
            outcome.texts << text;
            if (text == T(2003))
                return ++questions <= retries ? MsgResult::Retry : MsgResult::Cancel;
            return MsgResult::OK;
        });
        outcome.ended = RunEventsUntil([] { return !CommBusy(); }, limitMs);
        outcome.endNs = clock.NowNs();
        SetMsgBoxHook([](const QString& text, MsgButtons, MsgIcon) {
            ADD_FAILURE() << "a message after the write: " << text.toStdString();
            return MsgResult::Cancel;
        });
        return outcome;
    }

    // The write ended "complete" with every block of the plan in the radio, without a
    // question; above all never "complete" with a block missing.
    void ExpectCompleteAndWhole(const Outcome& outcome) {
        ASSERT_TRUE(outcome.ended) << "the write never ended";
        if (outcome.Result() == T(2005)) {
            EXPECT_EQ(Joined(DifferingBlocks()), "") << "\"complete\" with blocks differing";
            EXPECT_EQ(Joined(UnsentBlocks()), "") << "blocks never sent";
        }
        EXPECT_EQ(Joined(outcome.texts), Joined({T(2005)}));
        ExpectAtRest();
    }
};

// ---- Faults that let a write say "complete" with a block missing ---------------------------

class MissingBlockTest;
struct MissingBlockCase {
    const char* name;
    std::function<void(MissingBlockTest&)> arrange;
};

class MissingBlockTest : public VerifiedWriteTest,
                         public ::testing::WithParamInterface<MissingBlockCase> {};

// Each fault can be ridden out: no frame goes unanswered three times in a row.
TEST_P(MissingBlockTest, CompletesOnlyWithEveryBlockInTheRadio) {
    ASSERT_TRUE(StartPlannedWrite());
    GetParam().arrange(*this);
    const Outcome outcome = RunWrite();
    ExpectCompleteAndWhole(outcome);
    EXPECT_GT(radio.AppliedFaults().size(), 0u) << "the fault never met the write";
}

// The last block refused with "not understood" (06h 06h), the second byte held back by the
// line for `gapMs`.
MissingBlockCase RefusedLastBlock(const char* name, int gapMs) {
    return {name, [gapMs](MissingBlockTest& t) {
                Rule rule{Kind::Write, kLastBlock, Fault::DoubledAck};
                rule.gapMs = gapMs;
                t.Radio().AddFault(rule);
            }};
}

// A radio that answers every frame 30 ms after it has arrived and drops what arrives
// meanwhile; a stray 06h `strayMs` after 1A20h arrived (a block in the middle of the plan).
MissingBlockCase SlowRadioStrayAck(const char* name, int strayMs) {
    return {name, [strayMs](MissingBlockTest& t) {
                t.Radio().dropWhileAnswering = true;
                const std::vector<int32_t>& plan = t.Plan();
                const bool planned = std::find(plan.begin(), plan.end(), 0x1A20) != plan.end();
                Rule stray{Kind::Write, planned ? 0x1A20 : t.MiddleBlock(), Fault::StrayAck};
                stray.strayMs = strayMs;
                stray.delayMs = 30;
                t.Radio().AddFault(stray);
                t.Radio().AddFault({Kind::Any, -1, Fault::Delay, -1, 30});
            }};
}

// An extra 06h `strayMs` after an early block arrived, then `lost` later in the write.
MissingBlockCase StrayThen(const char* name, int strayMs,
                           std::function<Rule(MissingBlockTest&)> lost) {
    return {name, [strayMs, lost](MissingBlockTest& t) {
                Rule stray{Kind::Write, t.Block(2), Fault::StrayAck};
                stray.strayMs = strayMs;
                t.Radio().AddFault(stray);
                t.Radio().AddFault(lost(t));
            }};
}

// "Not understood" delivered in two parts `gapMs` apart through an adapter that hands bytes
// over every 16 ms; the answer to the frame after it is lost.
MissingBlockCase SplitRefusalThenLostAnswer(const char* name, int gapMs) {
    return {name, [gapMs](MissingBlockTest& t) {
                t.Port().SetHandOverEveryNs(16000000);
                Rule refusal{Kind::Write, t.Block(4), Fault::DoubledAck};
                refusal.gapMs = gapMs;
                t.Radio().AddFault(refusal);
                Rule lost{Kind::Any, -1, Fault::Silence};
                lost.afterWriteOf = t.Block(4);
                t.Radio().AddFault(lost);
            }};
}

// A reset once the last block was acknowledged: the frame after it finds the radio without the
// last `lost` blocks it took.
MissingBlockCase ResetAfterTheLastBlock(const char* name, int lost) {
    return {name, [lost](MissingBlockTest& t) {
                Rule reset{Kind::Any, -1, Fault::Reset};
                reset.lostBlocks = lost;
                reset.afterWriteOf = kLastBlock;
                t.Radio().AddFault(reset);
            }};
}

// A reset once the middle block was acknowledged, at the next frame of `kind` (the write frame
// of the block after it, or the read-back request that follows that frame's acknowledge): the
// radio loses the last `lost` blocks it took and goes on answering.
MissingBlockCase ResetInTheWalk(const char* name, Kind kind, int lost) {
    return {name, [kind, lost](MissingBlockTest& t) {
                Rule reset{kind, -1, Fault::Reset};
                reset.lostBlocks = lost;
                reset.afterWriteOf = t.MiddleBlock();
                t.Radio().AddFault(reset);
            }};
}

const MissingBlockCase kMissingBlocks[] = {
    RefusedLastBlock("LastBlockRefusedSecondAckAfter36ms", 36),
    RefusedLastBlock("LastBlockRefusedSecondAckAfter150ms", 150),
    RefusedLastBlock("LastBlockRefusedSecondAckAfter600ms", 600),
    // A slow radio, and a stray 06h shortly after 1A20h has arrived (2 ms: 25 ms after the
    // program sent it), or later.
    SlowRadioStrayAck("SlowRadioStrayAck2msAfterABlockArrived", 2),
    SlowRadioStrayAck("SlowRadioStrayAck25msAfterABlockArrived", 25),
    SlowRadioStrayAck("SlowRadioStrayAck55msAfterABlockArrived", 55),
    // A dropped frame whose repeat is refused with 06h 06h.
    {"DroppedFrameRepeatRefused",
     [](MissingBlockTest& t) {
         t.Radio().AddFault({Kind::Write, t.Block(6), Fault::Silence});
         t.Radio().AddFault({Kind::Write, t.Block(6), Fault::DoubledAck});
     }},
    {"EveryEleventhFrameDroppedEveryTwelfthGarbage",
     [](MissingBlockTest& t) {
         t.Radio().chooseFault = FaultsByTurn({.dropEvery = 11, .garbageEvery = 12});
     }},
    StrayThen("StrayEarlyThenDroppedFrame", 30,
              [](MissingBlockTest& t) {
                  return Rule{Kind::Write, t.Block(10), Fault::Silence};
              }),
    StrayThen("StrayEarlyThenDamagedReply", 30,
              [](MissingBlockTest& t) {
                  return Rule{Kind::Write, t.Block(10), Fault::Garbage};
              }),
    StrayThen("StrayEarlyThenUnansweredEnd", 30,
              [](MissingBlockTest&) {
                  return Rule{Kind::End, -1, Fault::Silence};
              }),
    StrayThen("LateStrayThenDroppedFrame", 60,
              [](MissingBlockTest& t) {
                  return Rule{Kind::Write, t.Block(10), Fault::Silence};
              }),
    SplitRefusalThenLostAnswer("RefusalInTwoParts28msApartThenLostAnswer", 28),
    SplitRefusalThenLostAnswer("RefusalInTwoParts36msApartThenLostAnswer", 36),
    SplitRefusalThenLostAnswer("RefusalInTwoParts45msApartThenLostAnswer", 45),
    // The last block refused (0Ah) after a stray 06h; the 0Ah comes once END has gone out and
    // its time-out has nearly run.
    {"LastBlockRefusalArrivesAfterEnd",
     [](MissingBlockTest& t) {
         Rule rule{Kind::Write, kLastBlock, Fault::StrayAck};
         rule.refuse = true;
         rule.strayMs = 2;
         rule.delayMs = 360;
         t.Radio().AddFault(rule);
     }},
    // The same, the line holding the 0Ah back until the next frame (END) is on the line.
    {"LastBlockRefusalArrivesWhileEndIsOnTheLine",
     [](MissingBlockTest& t) {
         Rule rule{Kind::Write, kLastBlock, Fault::StrayAck};
         rule.refuse = true;
         rule.strayMs = 2;
         rule.holdUntilNextFrame = true;
         t.Radio().AddFault(rule);
     }},
    // The last block acknowledged and lost; END answered with 0Ah.
    {"EndAnsweredWithResendRequestLastBlockLost",
     [](MissingBlockTest& t) {
         t.Radio().AddFault({Kind::Write, kLastBlock, Fault::LostWrite});
         t.Radio().AddFault({Kind::End, -1, Fault::ResendRequest});
     }},
    ResetAfterTheLastBlock("ResetLosesTheLastBlock", 1),
    ResetAfterTheLastBlock("ResetLosesTheLastTwoBlocks", 2),
    ResetAfterTheLastBlock("ResetLosesTheLastThreeBlocks", 3),
    // A reset in the middle of the walk, the radio going on answering: at a write frame (the
    // blocks lost were read back equal before it, all but the last), or at a read-back request.
    ResetInTheWalk("ResetAtAWriteFrameLosesTheBlockBefore", Kind::Write, 1),
    ResetInTheWalk("ResetAtAWriteFrameLosesTheThreeBlocksBefore", Kind::Write, 3),
    ResetInTheWalk("ResetAtAWriteFrameLosesTheEightBlocksBefore", Kind::Write, 8),
    ResetInTheWalk("ResetAtAReadBackRequestLosesTheLastBlock", Kind::Read, 1),
    ResetInTheWalk("ResetAtAReadBackRequestLosesTheLastTwoBlocks", Kind::Read, 2),
    ResetInTheWalk("ResetAtAReadBackRequestLosesTheLastFiveBlocks", Kind::Read, 5),
    // Garbage in place of every sixth answer, the answers paced at the line's 9600 baud.
    {"GarbageInPlaceOfEverySixthAnswer",
     [](MissingBlockTest& t) { t.Radio().chooseFault = FaultsByTurn({.garbageEvery = 6}); }},
};

INSTANTIATE_TEST_SUITE_P(Faults, MissingBlockTest, ::testing::ValuesIn(kMissingBlocks),
                         [](const ::testing::TestParamInfo<MissingBlockCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- A line that chatters once the cable is off -----------------------------------------

struct ChatterCase {
    const char* name;
    RadioSimulator::FaultRule cableOff;  // the frame the cable comes off at
    int64_t everyNs = 20000000;
    QByteArray bytes = QByteArray(1, char(0xFF));
    bool random = false;
};

class ChatterTest : public VerifiedWriteTest, public ::testing::WithParamInterface<ChatterCase> {};

// The write ends within 10 s of the chatter's start: with the question (answered Cancel) and
// the failure, or the failure; "complete" only with every block in the radio.
TEST_P(ChatterTest, WriteEndsSoonAfterTheCableComesOff) {
    const ChatterCase& c = GetParam();
    radio.chatter.everyNs = c.everyNs;
    radio.chatter.bytes = c.bytes;
    radio.chatter.random = c.random;
    radio.AddFault(c.cableOff);
    ASSERT_TRUE(StartPlannedWrite());
    const Outcome outcome = RunWrite(0, 60000);
    ASSERT_TRUE(radio.CableOffSinceNs().has_value()) << "the cable never came off";
    ASSERT_TRUE(outcome.ended) << "the write never ended";
    EXPECT_LE(outcome.endNs - *radio.CableOffSinceNs(), 10 * kSecondNs);
    const QStringList failed{T(2007)};
    const QStringList askedAndFailed{T(2003), T(2007)};
    if (outcome.texts != failed && outcome.texts != askedAndFailed) {
        EXPECT_EQ(Joined(outcome.texts), Joined({T(2005)}));
        EXPECT_EQ(Joined(DifferingBlocks()), "") << "\"complete\" with blocks differing";
    }
    ExpectAtRest();
}

Rule CableOffAt(Kind kind, int address = -1) { return Rule{kind, address, Fault::CableOff}; }

// At the first frame after the last block's write.
Rule CableOffAfterTheLastBlock() {
    Rule rule = CableOffAt(Kind::Any);
    rule.afterWriteOf = kLastBlock;
    return rule;
}

// At the 41st frame: handshake, identification, password and 37 blocks before it.
Rule CableOffInTheMiddle() {
    Rule rule = CableOffAt(Kind::Any);
    rule.afterFrames = 40;
    return rule;
}

const ChatterCase kChatter[] = {
    {"AfterTheLastBlock", CableOffAfterTheLastBlock()},
    {"InTheMiddleOfTheBlocks", CableOffInTheMiddle()},
    {"DuringTheHandshake", CableOffAt(Kind::Handshake)},
    {"DuringTheIdentification", CableOffAt(Kind::Ident)},
    {"DuringThePasswordRead", CableOffAt(Kind::Read, 0x0040)},
    {"DuringEnd", CableOffAt(Kind::End)},
    // Floods: an acknowledge every 2 ms, random bytes every ms.
    {"AcknowledgeFloodInTheMiddle", CableOffInTheMiddle(), 2000000, QByteArray(1, 0x06)},
    {"AcknowledgeFloodAfterTheLastBlock", CableOffAfterTheLastBlock(), 2000000,
     QByteArray(1, 0x06)},
    {"RandomFloodInTheMiddle", CableOffInTheMiddle(), 1000000, {}, true},
};

INSTANTIATE_TEST_SUITE_P(Line, ChatterTest, ::testing::ValuesIn(kChatter),
                         [](const ::testing::TestParamInfo<ChatterCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- An identification reply damaged once ---------------------------------------------------

struct IdentReplyCase {
    const char* name;
    int byteAt;  // the byte of the reply changed
    uint8_t byteXor;
    int times;        // replies damaged so (-1: every one)
    QString refusal;  // the message of a refused write; empty: the write completes
};

class IdentReplyTest : public VerifiedWriteTest,
                       public ::testing::WithParamInterface<IdentReplyCase> {};

// Damaged once, the reply is asked for again and the write completes without a message;
// the same reply every time is the radio's own, and the write is refused with its message.
TEST_P(IdentReplyTest, DamagedReplyIsAskedAgainAndTheRadiosOwnIsRefused) {
    const IdentReplyCase& c = GetParam();
    Rule rule{Kind::Ident, -1, Fault::DamagedByte, c.times};
    rule.byteAt = c.byteAt;
    rule.byteXor = c.byteXor;
    radio.AddFault(rule);
    ASSERT_TRUE(StartPlannedWrite());
    const Outcome outcome = RunWrite();
    ASSERT_TRUE(outcome.ended) << "the write never ended";
    if (c.refusal.isEmpty()) {
        EXPECT_EQ(Joined(outcome.texts), Joined({T(2005)}));
        EXPECT_GE(Count("ID"), 2) << "the identification was not asked again";
        if (outcome.Result() == T(2005)) {
            EXPECT_EQ(Joined(DifferingBlocks()), "");
        }
    } else {
        ASSERT_EQ(outcome.texts.size(), 2) << Joined(outcome.texts);
        EXPECT_TRUE(outcome.texts[0].startsWith(c.refusal)) << outcome.texts[0].toStdString();
        EXPECT_EQ(outcome.texts[1], T(2007));
        EXPECT_EQ(radio.CountOf(Kind::Write), 0);
    }
    ExpectAtRest();
}

const QString kModelWrong = QStringLiteral("Model type is wrong.");
const QString kBandWrong = QStringLiteral("Frequencys is wrong!");
const QString kKilled = QStringLiteral("Radio is killed,can't be written!");
const QString kStunned = QStringLiteral("Radio is fainted,can't be written!");

// Reply bytes: 1..7 the model code, 8 the band, 14 the flags (bit 0 killed, bit 1 stunned).
INSTANTIATE_TEST_SUITE_P(
    Replies, IdentReplyTest,
    ::testing::Values(IdentReplyCase{"ModelByteFlippedOnce", 1, 0x20, 1, {}},
                      IdentReplyCase{"LastModelByteChangedOnce", 6, 0x41, 1, {}},
                      IdentReplyCase{"KilledFlagSetOnce", 14, 0x01, 1, {}},
                      IdentReplyCase{"StunnedFlagSetOnce", 14, 0x02, 1, {}},
                      IdentReplyCase{"BandByteChangedOnce", 8, 0x03, 1, {}},
                      IdentReplyCase{"KilledEveryTime", 14, 0x01, -1, kKilled},
                      IdentReplyCase{"StunnedEveryTime", 14, 0x02, -1, kStunned},
                      IdentReplyCase{"AnotherBandEveryTime", 8, 0x03, -1, kBandWrong}),
    [](const ::testing::TestParamInfo<IdentReplyCase>& info) {
        return std::string(info.param.name);
    });

// A radio of another model, whatever is asked, is refused with its message.
TEST_F(VerifiedWriteTest, RadioOfAnotherModelIsRefused) {
    radio.model = "ZIRIRE";
    ASSERT_TRUE(StartPlannedWrite());
    const Outcome outcome = RunWrite();
    ASSERT_TRUE(outcome.ended);
    ASSERT_EQ(outcome.texts.size(), 2) << Joined(outcome.texts);
    EXPECT_TRUE(outcome.texts[0].startsWith(kModelWrong)) << outcome.texts[0].toStdString();
    EXPECT_TRUE(outcome.texts[0].endsWith(ModelDisplayNameOf("ZIRIRE")));
    EXPECT_EQ(outcome.texts[1], T(2007));
    EXPECT_EQ(radio.CountOf(Kind::Write), 0);
    ExpectAtRest();
}

// A radio that answers every frame 250 ms after it came (inside the time-out) and drops what
// arrives meanwhile, and one stray 0Ah on the line, early in the write or in its read-back: the
// write costs at most a few frames more than on a quiet line, and nothing is written twice but
// what the stray made go out again.
class SlowRadioStrayResendTest : public VerifiedWriteTest,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(SlowRadioStrayResendTest, CostsAtMostAFewFrames) {
    radio.dropWhileAnswering = true;
    radio.chooseFault = [](const RadioSimulator::Frame& frame) -> std::optional<Rule> {
        Rule slow{frame.kind, -1, Fault::Delay};
        slow.delayMs = 250;
        return slow;
    };
    ASSERT_TRUE(StartPlannedWrite());
    const int strayAfterFrame = GetParam();
    int frames = 0;
    port->onWrite = [&](const QByteArray&) {
        if (++frames == strayAfterFrame)
            clock.At(clock.NowNs() + 60 * kMs, [&] { port->Inject(QByteArray(1, 0x0A)); });
    };
    ExpectCompleteAndWhole(RunWrite());
    // PROGRAM, ID, R 0040, a write and a read of each block, END.
    const int quiet = 3 + 2 * static_cast<int>(plan.size()) + 1;
    EXPECT_LE(static_cast<int>(radio.Frames().size()), quiet + 3)
        << "frames on a quiet line: " << quiet;
}

// After the 5th frame (the second block), after the 100th (a block in the middle) and in the
// read-back.
INSTANTIATE_TEST_SUITE_P(Stray, SlowRadioStrayResendTest, ::testing::Values(5, 100, 500),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "AfterFrame" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace meridant::test
