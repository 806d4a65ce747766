// A write costs what the line costs. Over a sound line, at any pace of the radio (link replies
// slower or quicker than acknowledges, a pace up to the time-out, a pace that changes at a
// frame), with or without a USB adapter's hand-over, every block is written once and read back
// once. One fault costs at most three frames more than the quiet line; a stall of the program
// while a reply arrives in pieces costs one send at most; noise at a period that divides the
// time-out does not fail the write; and a block the radio refuses with 0Ah for ever ends in the
// question within 10 s, its frame sent no more often than the link allows.
#include "write_run_fixture.h"

namespace meridant::test {
namespace {

constexpr int64_t kAdapterHandOverNs = 16000000;

// ---- A sound line, every block once -------------------------------------------------------

struct PaceCase {
    const char* name;
    std::function<void(WriteRunTest&)> arrange;  // before the first frame
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

PaceCase Steady(const char* name, Pace pace) {
    return {name, [pace](WriteRunTest& t) { t.Radio().pace = pace; }};
}

class SoundLineTest : public WriteRunTest,
                      public ::testing::WithParamInterface<std::tuple<PaceCase, bool>> {};

TEST_P(SoundLineTest, WritesAndReadsBackEveryBlockOnce) {
    const auto& [pace, usbAdapter] = GetParam();
    if (usbAdapter) port->SetHandOverEveryNs(kAdapterHandOverNs);
    pace.arrange(*this);
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite();
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    EXPECT_EQ(Joined(outcome.texts), Joined({T(2005)})) << Cost();
    EXPECT_EQ(FirstDifference(SentFrom(0), QuietTranscript()), "none") << Cost();
    EXPECT_EQ(FirstDifference(radio.Transcript(), QuietTranscript()), "none")
        << "frames the radio took";
    EXPECT_EQ(Joined(DifferingBlocks()), "");
    ExpectAtRest();
}

const PaceCase kPaces[] = {
    // Link replies (handshake, identification, read replies) slower than acknowledges.
    Steady("RepliesSlowerBy19ms", Pace::RepliesAndAcks(19, 0)),
    Steady("RepliesSlowerBy21ms", Pace::RepliesAndAcks(21, 0)),
    Steady("RepliesSlowerBy25ms", Pace::RepliesAndAcks(25, 0)),
    Steady("RepliesSlowerBy40ms", Pace::RepliesAndAcks(40, 0)),
    Steady("RepliesSlowerBy60ms", Pace::RepliesAndAcks(60, 0)),
    Steady("RepliesQuickerBy25ms", Pace::RepliesAndAcks(0, 25)),
    Steady("EveryAnswerAt0ms", Pace::Every(0)),
    Steady("EveryAnswerAt100ms", Pace::Every(100)),
    Steady("EveryAnswerAt200ms", Pace::Every(200)),
    // 250 ms after the frame has arrived: a read reply reaches the program 277 ms after its
    // request was sent, and within the time-out also when an adapter hands it over 16 ms late.
    Steady("EveryAnswerAt250ms", Pace::Every(250)),
    // 21 ms quicker from the block in the middle of the plan on.
    {"BecomesQuickerBy21msMidWrite",
     [](WriteRunTest& t) {
         t.Radio().pace = Pace::Every(21);
         t.Radio().ChangePace(Pace::Every(0), 0, t.MiddleBlock());
     }},
    // 21 ms quicker at the 40th frame, the acknowledges only.
    {"AcknowledgesBecomeQuickerBy21msAtTheFortiethFrame",
     [](WriteRunTest& t) {
         t.Radio().pace = Pace::RepliesAndAcks(21, 21);
         t.Radio().ChangePace(Pace::RepliesAndAcks(21, 0), 39);
     }},
    // Eight slow blocks (100 ms), then at once.
    {"QuickAfterEightSlowBlocks",
     [](WriteRunTest& t) {
         t.Radio().pace = Pace::Every(100);
         t.Radio().ChangePace(Pace::Every(0), 0, t.Block(7));
     }},
};

INSTANTIATE_TEST_SUITE_P(Paces, SoundLineTest,
                         ::testing::Combine(::testing::ValuesIn(kPaces), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<PaceCase, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_UsbAdapter16ms" : "_Direct");
                         });

// ---- One fault costs at most three frames ---------------------------------------------------

struct OneFaultCase {
    const char* name;
    std::function<void(WriteRunTest&)> arrange;
};

void PrintTo(const OneFaultCase& c, std::ostream* os) { *os << c.name; }

// `rule` on a frame of the middle block: its write frame, or (`readBack`) the read request that
// reads it back once the block after it was written.
OneFaultCase AtTheMiddleBlock(const char* name, Rule rule, bool readBack) {
    return {name, [rule, readBack](WriteRunTest& t) {
                Rule r = rule;
                r.address = t.MiddleBlock();
                if (readBack) r.afterWriteOf = t.MiddleBlock();
                t.Radio().AddFault(r);
            }};
}

Rule Stray(int strayMs) {
    Rule rule{Kind::Write, -1, Fault::StrayAck};
    rule.strayMs = strayMs;
    return rule;
}

class OneFaultTest : public WriteRunTest,
                     public ::testing::WithParamInterface<std::tuple<OneFaultCase, int>> {};

TEST_P(OneFaultTest, CostsAtMostThreeFramesMoreThanAQuietLine) {
    const auto& [fault, paceMs] = GetParam();
    // A radio that takes every frame, even while it answers, and answers in order.
    radio.dropWhileAnswering = false;
    radio.pace = Pace::Every(paceMs);
    fault.arrange(*this);
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite();
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    EXPECT_FALSE(radio.AppliedFaults().empty()) << "the fault never met the write";
    EXPECT_EQ(Joined(outcome.texts), Joined({T(2005)})) << Cost();
    EXPECT_LE(static_cast<int>(radio.Frames().size()), QuietFrames() + 3) << Cost();
    EXPECT_EQ(Joined(DifferingBlocks()), "");
    ExpectAtRest();
}

const OneFaultCase kOneFault[] = {
    AtTheMiddleBlock("AcknowledgeLateBy550ms", {Kind::Write, -1, Fault::Delay, 1, 550}, false),
    AtTheMiddleBlock("ReadBackReplyLateBy550ms", {Kind::Read, -1, Fault::Delay, 1, 550}, true),
    AtTheMiddleBlock("Stray06h2msAfterAWriteFrame", Stray(2), false),
    AtTheMiddleBlock("Stray06h25msAfterAWriteFrame", Stray(25), false),
    AtTheMiddleBlock("Stray06h55msAfterAWriteFrame", Stray(55), false),
    AtTheMiddleBlock("WriteFrameDropped", {Kind::Write, -1, Fault::Silence}, false),
    AtTheMiddleBlock("ReadBackRequestDropped", {Kind::Read, -1, Fault::Silence}, true),
    AtTheMiddleBlock("GarbageForAnAcknowledge", {Kind::Write, -1, Fault::Garbage}, false),
    AtTheMiddleBlock("GarbageForAReadBackReply", {Kind::Read, -1, Fault::Garbage}, true),
};

INSTANTIATE_TEST_SUITE_P(Faults, OneFaultTest,
                         ::testing::Combine(::testing::ValuesIn(kOneFault),
                                            ::testing::Values(0, 50, 200)),
                         [](const ::testing::TestParamInfo<std::tuple<OneFaultCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_Pace" +
                                    std::to_string(std::get<1>(info.param)) + "ms";
                         });

// ---- 0Ah at the radio's pace, for ever --------------------------------------------------------

class EndlessResendRequestTest : public WriteRunTest, public ::testing::WithParamInterface<int> {};

// Every write frame of one block answered 0Ah `ms` after it arrived: the question comes within
// 10 s of the last progress, and the block's frame goes out at most 19 times before it: three
// sends for want of an answer, and at most 16 the radio asked for, all within 2 s of the first.
TEST_P(EndlessResendRequestTest, AsksWithinTenSecondsAndSendsTheFrameAtMost19Times) {
    const int ms = GetParam();
    const int32_t stuck = Block(20);
    radio.AddFault({Kind::Write, stuck, Fault::ResendRequest, -1, ms});
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite({{MsgResult::Cancel}});
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    ASSERT_EQ(Joined(outcome.texts), Joined({T(2003), T(2007)})) << Cost();
    const QString frame = "W " + Hex4(stuck);
    const auto first =
        std::find_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.frame == frame; });
    ASSERT_NE(first, sent.end());
    ASSERT_NE(first, sent.begin());
    // The last progress: the frame before the stuck block's first went out on an answer.
    const int64_t lastProgressNs = std::prev(first)->ns;
    const int64_t askedNs = outcome.textNs.front();
    int sends = 0;
    int lateSends = 0;
    for (size_t i = 0; i < outcome.sentBefore.front(); ++i) {
        if (sent[i].frame != frame) continue;
        ++sends;
        if (sent[i].ns - first->ns > 2 * kSecondNs) ++lateSends;
    }
    EXPECT_LE(askedNs - lastProgressNs, 10 * kSecondNs)
        << "the question came " << Seconds(askedNs - lastProgressNs) << " after the last progress; "
        << frame.toStdString() << " sent " << sends << " times";
    EXPECT_LE(sends, 3 + kMaxResendRequests)
        << frame.toStdString() << " sent " << sends << " times before the question";
    EXPECT_LE(lateSends, 2) << frame.toStdString() << " sent " << lateSends
                            << " times later than 2 s after its first send; " << sends << " in all";
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(Paces, EndlessResendRequestTest, ::testing::Values(5, 100, 170, 250),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "After" + std::to_string(info.param) + "ms";
                         });

// ---- A stall of the program while a reply arrives in pieces ---------------------------------

struct SplitReplyCase {
    const char* name;
    Rule rule;  // the reply split in two
    bool readBack;
};

void PrintTo(const SplitReplyCase& c, std::ostream* os) { *os << c.name; }

class StalledReplyTest : public WriteRunTest,
                         public ::testing::WithParamInterface<std::tuple<SplitReplyCase, int>> {};

// The program stalls from the first part of a reply for `stallMs`, and handles the rest at the
// end of the stall: at most one send more than the quiet line, and the write completes.
TEST_P(StalledReplyTest, CostsAtMostOneSend) {
    const auto& [reply, stallMs] = GetParam();
    Rule rule = reply.rule;
    rule.fault = Fault::Split;
    rule.pieces = 2;
    rule.stallMs = stallMs;
    if (reply.readBack) {
        rule.address = MiddleBlock();
        rule.afterWriteOf = MiddleBlock();
    }
    radio.AddFault(rule);
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite();
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    EXPECT_FALSE(radio.AppliedFaults().empty()) << "the reply was never split";
    EXPECT_EQ(Joined(outcome.texts), Joined({T(2005)})) << Cost();
    EXPECT_LE(static_cast<int>(sent.size()), QuietFrames() + 1) << Cost();
    EXPECT_EQ(Joined(DifferingBlocks()), "");
    ExpectAtRest();
}

const SplitReplyCase kSplitReplies[] = {
    {"ReadBackReply", {Kind::Read, -1, Fault::Split}, true},
    {"IdentificationReply", {Kind::Ident, -1, Fault::Split}, false},
    {"HandshakeReply", {Kind::Handshake, -1, Fault::Split}, false},
};

INSTANTIATE_TEST_SUITE_P(Replies, StalledReplyTest,
                         ::testing::Combine(::testing::ValuesIn(kSplitReplies),
                                            ::testing::Values(45, 150, 299, 350)),
                         [](const ::testing::TestParamInfo<std::tuple<SplitReplyCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_Stall" +
                                    std::to_string(std::get<1>(info.param)) + "ms";
                         });

// ---- Noise at a fixed period during the blocks ----------------------------------------------

class PeriodicNoiseTest : public WriteRunTest, public ::testing::WithParamInterface<int> {};

// One FFh every `periodMs` from the first write frame until the read-back starts, whether or not
// the period divides the time-out: the write completes.
TEST_P(PeriodicNoiseTest, WriteCompletes) {
    const int64_t periodNs = int64_t{GetParam()} * kMs;
    bool noisy = false;
    bool lastWritten = false;
    alsoOnWrite = [&](const QByteArray& frame) {
        const QString text = FrameText(frame);
        if (!noisy && !lastWritten && text.startsWith("W ")) {
            noisy = true;
            port->StartNoise(periodNs);
        }
        if (text == "W " + Hex4(kLastBlock)) lastWritten = true;
        if (noisy && lastWritten && text.startsWith("R ")) {
            noisy = false;
            port->StopNoise();
        }
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite();
    alsoOnWrite = {};
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    EXPECT_GT(port->NoiseBytes(), 10) << "the noise never met the blocks";
    EXPECT_EQ(Joined(outcome.texts), Joined({T(2005)}))
        << port->NoiseBytes() << " noise bytes; " << Cost();
    EXPECT_EQ(Joined(DifferingBlocks()), "");
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(Periods, PeriodicNoiseTest,
                         ::testing::Values(70, 100, 110, 150, 160, 250, 300),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Every" + std::to_string(info.param) + "ms";
                         });

}  // namespace
}  // namespace meridant::test
