// Every wait of a write ends by the clock, and a restart of the link puts the write back on its
// feet: a cable come off leaves a line that chatters or floods, at any step, and the question
// comes within 10 s; a radio that resets during the read-back and loses blocks written again
// has every block read back again after Retry; Retry restarts the link on the first press at
// every step, END unanswered before a restart included, as often as it is pressed; and the
// blocks read back are exactly the blocks written.
#include <set>

#include "link/exchange/factory_test_data.h"
#include "model/channel_table.h"
#include "model/records.h"
#include "support/every_list.h"
#include "write_run_fixture.h"

namespace meridant::test {
namespace {

// ---- Every wait bounded by the clock ------------------------------------------------------

// What the line delivers once the cable is off.
struct LineCase {
    const char* name;
    int64_t everyNs;
    QByteArray bytes;
    bool random;
};

// Where the cable comes off: the frame it meets.
struct StepCase {
    const char* name;
    std::function<Rule(WriteRunTest&)> cableOff;
    bool atEnd;  // END: the write ends as it is, without a question
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class BoundedWaitTest : public WriteRunTest,
                        public ::testing::WithParamInterface<std::tuple<LineCase, StepCase>> {};

// The question (answered Cancel) comes within 10 s of the cable coming off, the radio's last
// progress; at END the write ends, complete, within 10 s.
TEST_P(BoundedWaitTest, QuestionComesWithinTenSecondsOfTheLastProgress) {
    const auto& [line, step] = GetParam();
    radio.chatter.everyNs = line.everyNs;
    radio.chatter.bytes = line.bytes;
    radio.chatter.random = line.random;
    radio.AddFault(step.cableOff(*this));
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite({}, 120000);
    ASSERT_TRUE(radio.CableOffSinceNs().has_value()) << "the cable never came off";
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    ASSERT_FALSE(outcome.texts.isEmpty());
    const int64_t afterNs = outcome.textNs.front() - *radio.CableOffSinceNs();
    EXPECT_LE(afterNs, 10 * kSecondNs)
        << "\"" << outcome.texts.front().toStdString() << "\" came " << Seconds(afterNs)
        << " after the cable came off; " << Cost();
    if (step.atEnd) {
        EXPECT_EQ(Joined(outcome.texts), Joined({T(2005)}));
    } else {
        EXPECT_EQ(Joined(outcome.texts), Joined({T(2003), T(2007)})) << Cost();
    }
    ExpectNoLie(outcome);
    ExpectAtRest();
}

const LineCase kLines[] = {
    {"ChatterEvery20ms", 20000000, QByteArray(1, char(0xFF)), false},
    {"AcknowledgeFloodEveryMs", 1000000, QByteArray(1, 0x06), false},
    {"RandomBytesEveryMs", 1000000, {}, true},
};

// The cable comes off at the first frame of `kind` (and `address`).
std::function<Rule(WriteRunTest&)> CableOffAt(Kind kind, int address = -1) {
    return [kind, address](WriteRunTest&) { return Rule{kind, address, Fault::CableOff}; };
}

const StepCase kSteps[] = {
    {"AtTheHandshake", CableOffAt(Kind::Handshake), false},
    {"AtTheIdentification", CableOffAt(Kind::Ident), false},
    {"AtThePassword", CableOffAt(Kind::Read, 0x0040), false},
    {"AtTheBlocks",
     [](WriteRunTest& t) {
         return Rule{Kind::Write, t.MiddleBlock(), Fault::CableOff};
     },
     false},
    // The first read request after the last block.
    {"AtTheReadBack",
     [](WriteRunTest&) {
         Rule rule{Kind::Read, -1, Fault::CableOff};
         rule.afterWriteOf = kLastBlock;
         return rule;
     },
     false},
    {"AtEnd", CableOffAt(Kind::End), true},
};

INSTANTIATE_TEST_SUITE_P(CableOff, BoundedWaitTest,
                         ::testing::Combine(::testing::ValuesIn(kLines),
                                            ::testing::ValuesIn(kSteps)),
                         [](const ::testing::TestParamInfo<std::tuple<LineCase, StepCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- A reset during the read-back -----------------------------------------------------------

// The radio loses the first write of one block (acknowledged, not stored), so that the read-back
// writes it again and reads it back equal; then a reset (a power dip) that ends the session
// loses the last eight writes it took, that block's among them: during the walk, or after it.
struct ReadBackResetCase {
    const char* name;
    int writtenAgain;  // the plan index of that block; -1: none; counted from the end when < -1
    std::function<Rule(WriteRunTest&)> reset;
    // When not 0, the request the reset meets is a repeat: the reply to its first send comes so
    // late, after the time-out, and arrives after the repeat went out, as if it answered it.
    int lateReplyMs = 0;
};

void PrintTo(const ReadBackResetCase& c, std::ostream* os) { *os << c.name; }

Rule ResetAtTheReadBackOf(int32_t block) {
    Rule rule{Kind::Read, block, Fault::Reset};
    rule.afterWriteOf = kLastBlock;
    return rule;
}

class ReadBackResetTest : public WriteRunTest,
                          public ::testing::WithParamInterface<ReadBackResetCase> {};

// Never "complete" with a block differing. Retry restarts the link and the write goes on where
// it stood: every block written is read back after the restart, and the write completes.
TEST_P(ReadBackResetTest, RetryReadsBackEveryBlockAgain) {
    const ReadBackResetCase& c = GetParam();
    const int writtenAgain =
        c.writtenAgain < -1 ? static_cast<int>(Plan().size()) + c.writtenAgain : c.writtenAgain;
    if (writtenAgain >= 0) radio.AddFault({Kind::Write, Block(writtenAgain), Fault::LostWrite});
    if (c.lateReplyMs != 0) {
        Rule late = c.reset(*this);
        late.fault = Fault::Delay;
        late.delayMs = c.lateReplyMs;
        radio.AddFault(late);
    }
    Rule reset = c.reset(*this);
    reset.fault = Fault::Reset;
    reset.lostBlocks = 8;
    reset.leaveSession = true;
    radio.AddFault(reset);
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite({{MsgResult::Retry}});
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    ExpectNoLie(outcome);
    ASSERT_EQ(radio.AppliedFaults().size(),
              1u + (writtenAgain >= 0 ? 1u : 0u) + (c.lateReplyMs != 0 ? 1u : 0u))
        << "the faults never met the write";
    if (writtenAgain >= 0) {
        EXPECT_GE(Count("W " + Hex4(Block(writtenAgain))), 2)
            << "the block was not written again in the read-back";
    }
    ASSERT_EQ(Joined(outcome.texts), Joined({T(2003), T(2005)})) << Cost();
    const size_t restart = outcome.sentBefore.front();
    // The write goes on where it stood: during the walk with its next block (the blocks before
    // it are read back once the last is written), after it with the read-back from the first
    // block written.
    QString goesOn = "R " + Hex4(Block(0));
    for (const int32_t block : Plan()) {
        const QString frame = "W " + Hex4(block);
        if (std::none_of(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(restart),
                         [&](const Sent& s) { return s.frame == frame; })) {
            goesOn = frame;
            break;
        }
    }
    EXPECT_EQ(SentFrom(restart).mid(0, 5).join(", ").toStdString(),
              QStringList({"END", "PROGRAM", "ID", "R 0040", goesOn}).join(", ").toStdString())
        << "after the restart the write goes on where it stood";
    EXPECT_EQ(Missing(BlocksSent("W "), BlocksSent("R ", restart)), "")
        << "blocks written and not read back after the restart";
    EXPECT_EQ(Joined(DifferingBlocks()), "");
    ExpectAtRest();
}

// The walk reads each block back as it goes and writes again at once what reads back different
// (then reads the block before it once more, and the block itself after the next acknowledge);
// after the walk the read-back reads the last block.
const ReadBackResetCase kReadBackResets[] = {
    // At the read-back request after the one of the block written again, once it read back
    // equal: the read of the block before it.
    {"RightAfterABlockWrittenAgainReadBackEqual", 150,
     [](WriteRunTest& t) {
         Rule rule{Kind::Read, t.Block(149), Fault::Reset};
         rule.afterWriteOf = t.Block(150);
         rule.afterWriteTimes = 2;
         return rule;
     }},
    // Nothing written again: the first request after the walk, of the last block; the blocks
    // lost are the last ones written.
    {"AtTheFirstReadBackRequest", -1,
     [](WriteRunTest&) { return ResetAtTheReadBackOf(kLastBlock); }},
    // The read of the block written again, in the middle of the read-back.
    {"AtAMiddleReadBackRequest", 5,
     [](WriteRunTest& t) {
         Rule rule{Kind::Read, t.Block(5), Fault::Reset};
         rule.afterWriteOf = t.Block(5);
         rule.afterWriteTimes = 2;
         return rule;
     }},
    {"AtTheLastReadBackRequest", 5, [](WriteRunTest&) { return ResetAtTheReadBackOf(kLastBlock); }},
    // The last request sent again meets the reset; the late reply to its first send arrives
    // after the repeat and reads back equal, after the block written again just before it had
    // read back equal: nothing more of the radio may be heard before END.
    {"AtTheLastReadBackRequestSentAgainWithALateReply", -3,
     [](WriteRunTest&) { return ResetAtTheReadBackOf(kLastBlock); }, 350},
};

INSTANTIATE_TEST_SUITE_P(Resets, ReadBackResetTest, ::testing::ValuesIn(kReadBackResets),
                         [](const ::testing::TestParamInfo<ReadBackResetCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Retry restarts the link on the first press ----------------------------------------------

struct RetryCase {
    const char* name;
    std::function<void(WriteRunTest&)> arrange;    // before the first frame
    std::function<void(WriteRunTest&)> whileOpen;  // the radio heals while the question is open
};

void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

// The radio silent at `rule`'s frames for ever; healed while the question is open.
RetryCase SilentUntilHealed(const char* name, std::function<Rule(WriteRunTest&)> rule) {
    return {name, [rule](WriteRunTest& t) { t.Radio().AddFault(rule(t)); },
            [](WriteRunTest& t) { t.Radio().ClearFaults(); }};
}

Rule Silent(Kind kind, int address = -1) { return Rule{kind, address, Fault::Silence, -1}; }

class RetryAtEveryStepTest : public WriteRunTest,
                             public ::testing::WithParamInterface<RetryCase> {};

// One question, one Retry: END then PROGRAM go out (the handshake after END's acknowledge, or
// after its time-out when END goes unanswered) and the write completes.
TEST_P(RetryAtEveryStepTest, OneRetryRestartsTheLink) {
    const RetryCase& c = GetParam();
    c.arrange(*this);
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite({{MsgResult::Retry, [&] { c.whileOpen(*this); }}});
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    ExpectNoLie(outcome);
    ASSERT_FALSE(outcome.texts.isEmpty());
    ASSERT_EQ(outcome.texts.front(), T(2003)) << "no question";
    const QStringList after = SentFrom(outcome.sentBefore.front());
    EXPECT_EQ(after.mid(0, 2).join(", ").toStdString(), "END, PROGRAM")
        << "frames after the Retry: " << after.mid(0, 8).join(", ").toStdString();
    if (outcome.texts.size() > 1 && outcome.texts[1] == T(2003)) {
        ADD_FAILURE() << "asked again " << Seconds(outcome.textNs[1] - outcome.textNs[0])
                      << " later, frames between: "
                      << SentFrom(outcome.sentBefore[0])
                             .mid(0, static_cast<qsizetype>(outcome.sentBefore[1] -
                                                            outcome.sentBefore[0]))
                             .join(", ")
                             .toStdString();
    }
    EXPECT_EQ(Joined(outcome.texts), Joined({T(2003), T(2005)})) << Cost();
    EXPECT_EQ(Joined(DifferingBlocks()), "");
    ExpectAtRest();
}

void ChatterDuringTheReadBack(WriteRunTest& t) {
    Rule rule{Kind::Read, kLastBlock, Fault::CableOff};
    rule.afterWriteOf = kLastBlock;
    t.Radio().AddFault(rule);
}

const RetryCase kRetries[] = {
    SilentUntilHealed("AtTheHandshake", [](WriteRunTest&) { return Silent(Kind::Handshake); }),
    SilentUntilHealed("AtTheIdentification", [](WriteRunTest&) { return Silent(Kind::Ident); }),
    SilentUntilHealed("AtThePassword", [](WriteRunTest&) { return Silent(Kind::Read, 0x0040); }),
    SilentUntilHealed("AtABlock",
                      [](WriteRunTest& t) { return Silent(Kind::Write, t.MiddleBlock()); }),
    // The read-back of a block during the walk (it waits on for a late reply before it asks),
    // and of the last block after the walk.
    SilentUntilHealed("AtTheReadBackDuringTheWalk",
                      [](WriteRunTest& t) {
                          Rule rule = Silent(Kind::Read, t.MiddleBlock());
                          rule.afterWriteOf = t.MiddleBlock();
                          return rule;
                      }),
    SilentUntilHealed("AtTheReadBack",
                      [](WriteRunTest&) {
                          Rule rule = Silent(Kind::Read, kLastBlock);
                          rule.afterWriteOf = kLastBlock;
                          return rule;
                      }),
    // The question at a block; after Retry the END before the restart goes unanswered.
    {"AtAnEndBeforeARestart",
     [](WriteRunTest& t) { t.Radio().AddFault(Silent(Kind::Write, t.MiddleBlock())); },
     [](WriteRunTest& t) {
         t.Radio().ClearFaults();
         t.Radio().AddFault({Kind::End, -1, Fault::Silence, 1});
     }},
    // The cable comes off during the read-back and the line chatters; it is back on while the
    // question is open, just before Retry is pressed or two seconds before.
    {"AfterALineThatChatteredDuringTheReadBack", ChatterDuringTheReadBack,
     [](WriteRunTest& t) {
         ASSERT_TRUE(t.Radio().CableOffSinceNs().has_value());
         t.Radio().CableOn();
     }},
    {"AfterALineThatChatteredDuringTheReadBackAndStoppedWhileAsked", ChatterDuringTheReadBack,
     [](WriteRunTest& t) {
         ASSERT_TRUE(t.Radio().CableOffSinceNs().has_value());
         t.Clock().RunFor(3 * kSecondNs);
         t.Radio().CableOn();
         t.Clock().RunFor(2 * kSecondNs);
     }},
};

INSTANTIATE_TEST_SUITE_P(Steps, RetryAtEveryStepTest, ::testing::ValuesIn(kRetries),
                         [](const ::testing::TestParamInfo<RetryCase>& info) {
                             return std::string(info.param.name);
                         });

// A radio that answers nothing more: each of five Retries restarts the link with END and
// PROGRAM; the sixth question is answered Cancel.
class RetryAgainTest : public WriteRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RetryAgainTest, EveryRetrySendsEndThenTheHandshake) {
    Rule silent{Kind::Any, -1, Fault::Silence, -1};
    if (GetParam()) silent.afterWriteOf = Block(10);
    radio.AddFault(silent);
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite(std::vector<Press>(5, Press{MsgResult::Retry}));
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    EXPECT_EQ(outcome.Questions(), 6) << Joined(outcome.texts);
    EXPECT_EQ(outcome.Result(), T(2007));
    for (size_t i = 0; i < 5 && i < outcome.sentBefore.size(); ++i) {
        const size_t to =
            i + 1 < outcome.sentBefore.size() ? outcome.sentBefore[i + 1] : sent.size();
        const QStringList between = SentFrom(outcome.sentBefore[i])
                                        .mid(0, static_cast<qsizetype>(to - outcome.sentBefore[i]));
        EXPECT_EQ(between.mid(0, 2).join(", ").toStdString(), "END, PROGRAM")
            << "Retry " << i + 1 << " sent: " << between.join(", ").toStdString();
    }
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(Radio, RetryAgainTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SilentFromABlockOn"
                                                           : "SilentFromTheStart");
                         });

// ---- Read back exactly what was written -------------------------------------------------------

struct ReadBackSetCase {
    const char* name;
    std::function<void(WriteRunTest&)> configure;  // before the plan is laid
    std::vector<WriteRunTest::Press> answers;
    int questions;
    bool testBytes = false;  // the test bytes at 0000h are written too
};

void PrintTo(const ReadBackSetCase& c, std::ostream* os) { *os << c.name; }

class ReadBackSetTest : public WriteRunTest, public ::testing::WithParamInterface<ReadBackSetCase> {
protected:
    void TearDown() override {
        WriteRunTest::TearDown();
        TestModeOn = false;
        TestData.fill(0);
        FileTestData.fill(0);
        TestDataOwned = false;
    }
};

// The blocks read back are the blocks written, every block of the plan among them.
TEST_P(ReadBackSetTest, ReadsBackExactlyTheBlocksWritten) {
    const ReadBackSetCase& c = GetParam();
    c.configure(*this);
    PlanAhead();
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite(c.answers);
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    EXPECT_EQ(outcome.Questions(), c.questions) << Joined(outcome.texts);
    EXPECT_EQ(outcome.Result(), T(2005)) << Cost();
    const std::set<QString> written = BlocksSent("W ");
    const std::set<QString> readBack = BlocksSent("R ");
    EXPECT_EQ(Missing(written, readBack), "") << "written and never read back";
    EXPECT_EQ(Missing(readBack, written), "") << "read back and never written";
    EXPECT_EQ(Missing(PlanBlocks(), written), "") << "planned and never written";
    EXPECT_EQ(written.count(QStringLiteral("0000")) == 1, c.testBytes) << Blocks(written);
    EXPECT_EQ(Joined(DifferingBlocks()), "");
    ExpectAtRest();
}

const ReadBackSetCase kReadBackSets[] = {
    {"NewDocument", [](WriteRunTest&) {}, {}, 0},
    {"EveryListInUse", [](WriteRunTest&) { UseEveryList(); }, {}, 0},
    // The factory test-data mode: the test bytes at 0000h are written and read back too.
    {"FactoryMode",
     [](WriteRunTest& t) {
         TestModeOn = true;
         t.Radio().factoryHandshake = FactoryHandshakeFrame();
         for (int i = 0; i < kTestDataSize; ++i) {
             t.Radio().memory[static_cast<size_t>(i)] = static_cast<uint8_t>(0xA0 + i);
             TestData[static_cast<size_t>(i)] = static_cast<uint8_t>(0x10 + i);
         }
         FileTestData = TestData;
         TestDataOwned = true;
     },
     {},
     0,
     true},
    // A block unanswered three times mid-walk; Retry.
    {"RetryMidWalk",
     [](WriteRunTest& t) {
         t.Radio().AddFault({Kind::Write, t.Block(100), Fault::Silence, 3});
     },
     {WriteRunTest::Press{MsgResult::Retry}},
     1},
};

INSTANTIATE_TEST_SUITE_P(Configurations, ReadBackSetTest, ::testing::ValuesIn(kReadBackSets),
                         [](const ::testing::TestParamInfo<ReadBackSetCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace meridant::test
