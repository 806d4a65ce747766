// The program's own transmit line. Written bytes leave at 9600 baud one after the other; a
// discard of the output cuts what has not left (the byte in progress and what a USB adapter
// holds go on), and the radio takes what arrives: glued to what follows when it has no time-out
// between bytes, dropped after a pause of three characters when it has. A late reply just after
// a repeat, a stray 0Ah or 06h while a frame is leaving, and a "06 06" reject whose second byte
// the line holds back: no frame is cut, every block is written once more at most, and the write
// completes. A radio that takes every frame and acknowledges some after the time-out is written
// without a question. A "06 06" reject costs at most three frames, however late its second byte
// comes within the next read's time-out. On a line that never falls quiet, the question comes
// within 10 s of the last reply: the wait before a frame goes out counts within its limit.
#include <random>

#include "write_run_fixture.h"

namespace meridant::test {
namespace {

// ---- One fault while a frame is leaving ------------------------------------------------------

struct LineFaultCase {
    const char* name;
    std::function<void(WriteRunTest&)> arrange;  // before the first frame
};

void PrintTo(const LineFaultCase& c, std::ostream* os) { *os << c.name; }

// `bytes` arrive `ms` after the first write frame of the middle block began to leave.
LineFaultCase StrayWhileLeaving(const char* name, QByteArray bytes, double ms) {
    return {name, [bytes, ms](WriteRunTest& t) {
                const QByteArray frame = WriteFrameOf(t.MiddleBlock());
                auto done = std::make_shared<bool>(false);
                t.alsoOnWrite = [&t, bytes, ms, frame, done](const QByteArray& written) {
                    if (*done || written != frame) return;
                    *done = true;
                    const int64_t at = t.Clock().NowNs() + static_cast<int64_t>(ms * 1000000);
                    t.Clock().At(at, [&t, bytes] { t.Port().Inject(bytes); });
                };
            }};
}

// The middle block's acknowledge `delayMs` late: 277 ms makes it arrive 0..2 ms after the
// repeat went out.
LineFaultCase LateAck(const char* name, int delayMs) {
    return {name, [delayMs](WriteRunTest& t) {
                t.Radio().AddFault({Kind::Write, t.MiddleBlock(), Fault::Delay, 1, delayMs});
            }};
}

// The middle block refused with 06h 06h (not taken), the line holding the second byte `gapMs`.
LineFaultCase Reject0606(const char* name, int gapMs) {
    return {name, [gapMs](WriteRunTest& t) {
                Rule rule{Kind::Write, t.MiddleBlock(), Fault::DoubledAck};
                rule.gapMs = gapMs;
                t.Radio().AddFault(rule);
            }};
}

const QByteArray kAck(1, 0x06);
const QByteArray kResend(1, 0x0A);

// A write frame takes 22.9 ms to leave; the radio's acknowledge at once after it arrives at 24 ms.
const LineFaultCase kLineFaults[] = {
    LateAck("ReplyJustAfterTheRepeat277msLate", 277),
    LateAck("ReplyJustAfterTheRepeat278msLate", 278),
    StrayWhileLeaving("Stray0AhAt12ms", kResend, 12),
    StrayWhileLeaving("Stray0AhAt18ms", kResend, 18),
    StrayWhileLeaving("Stray0AhAt23msJustBeforeTheAck", kResend, 23),
    StrayWhileLeaving("Stray06hAt12ms", kAck, 12),
    StrayWhileLeaving("Stray06hAt18ms", kAck, 18),
    StrayWhileLeaving("Stray06hAt15ms", kAck, 15),
    Reject0606("Reject0606SecondByteHeld12ms", 12),
    Reject0606("Reject0606SecondByteHeld16ms", 16),
    Reject0606("Reject0606SecondByteHeld20ms", 20),
};

enum class Takes { Glued, DroppedAfterAPause };

class TransmitLineFaultTest
    : public WriteRunTest,
      public ::testing::WithParamInterface<std::tuple<LineFaultCase, int, Takes>> {};

TEST_P(TransmitLineFaultTest, NoFrameIsCutAndEveryBlockIsWrittenOnceMoreAtMost) {
    const auto& [fault, adapterBytes, takes] = GetParam();
    port->SetAdapterBuffer(adapterBytes);
    radio.dropPartialAfterNs = takes == Takes::Glued ? 0 : 3 * RadioSimulator::kByteNs;
    radio.dropWhileAnswering = true;
    fault.arrange(*this);
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite();
    alsoOnWrite = {};
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    EXPECT_EQ(port->FramesCut(), 0) << "frames cut on the wire; " << Cost();
    EXPECT_EQ(radio.PartialFramesDropped(), 0);
    EXPECT_EQ(Joined(outcome.texts), Joined({T(2005)})) << Cost();
    EXPECT_EQ(Joined(DifferingBlocks()), "");
    std::map<QString, int> writes;
    for (const Sent& s : sent)
        if (s.frame.startsWith("W ")) ++writes[s.frame];
    for (const auto& [frame, n] : writes)
        EXPECT_LE(n, 2) << frame.toStdString() << " written " << n << " times; " << Cost();
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TransmitLineFaultTest,
    ::testing::Combine(::testing::ValuesIn(kLineFaults), ::testing::Values(0, 2, 16),
                       ::testing::Values(Takes::Glued, Takes::DroppedAfterAPause)),
    [](const ::testing::TestParamInfo<std::tuple<LineFaultCase, int, Takes>>& info) {
        return std::string(std::get<0>(info.param).name) + "_Adapter" +
               std::to_string(std::get<1>(info.param)) + "Bytes_" +
               (std::get<2>(info.param) == Takes::Glued ? "Glued" : "DroppedAfterAPause");
    });

// ---- A "06 06" reject whose second byte comes late ---------------------------------------------

struct RejectCase {
    const char* name;
    bool lastBlock;      // the last block of the plan, else the middle one
    int gapMs;           // the line holds the second 06h so long (0: one character after the first)
    bool byteByByte;     // the port hands every byte over on its own
    int64_t handOverNs;  // an adapter hands over what it received so often (0: at once)
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

constexpr int64_t kAdapterTickNs = 16'000'000;  // a USB adapter's latency timer

class RejectTest : public WriteRunTest, public ::testing::WithParamInterface<RejectCase> {};

// A write frame the radio does not take, answered 06h 06h: the first 06h is taken for its
// acknowledge, the second answers nothing. The read-back finds the block and writes it again;
// the reject costs at most three frames more than a sound line (the block written again, read
// back, and the block before it read again), whether the second byte comes right after the
// first or the line holds it back as long as the next read's time-out (and with it what follows
// it: the reply to that read), and whether the port hands bytes over one at a time or an adapter
// every 16 ms.
TEST_P(RejectTest, CostsAtMostThreeFrames) {
    const RejectCase& c = GetParam();
    radio.dropWhileAnswering = true;
    port->SetHandOverByteByByte(c.byteByByte);
    port->SetHandOverEveryNs(c.handOverNs);
    Rule reject{Kind::Write, c.lastBlock ? kLastBlock : MiddleBlock(), Fault::DoubledAck};
    reject.gapMs = c.gapMs;
    radio.AddFault(reject);
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite();
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    ASSERT_FALSE(radio.AppliedFaults().empty());
    EXPECT_EQ(Joined(outcome.texts), Joined({T(2005)})) << Cost();
    EXPECT_EQ(Joined(DifferingBlocks()), "");
    EXPECT_LE(static_cast<int>(sent.size()), QuietFrames() + 3) << Cost();
    ExpectAtRest();
}

const RejectCase kRejects[] = {
    {"SecondByteNext_ByteByByte", false, 0, true, 0},
    {"SecondByteNext_ByteByByte_LastBlock", true, 0, true, 0},
    {"SecondByteNext_Adapter16ms", false, 0, false, kAdapterTickNs},
    {"SecondByteNext_Adapter16ms_LastBlock", true, 0, false, kAdapterTickNs},
    {"SecondByteHeld300ms", false, 300, false, 0},
    {"SecondByteHeld300ms_LastBlock", true, 300, false, 0},
    {"SecondByteHeld300ms_ByteByByte", false, 300, true, 0},
    {"SecondByteHeld300ms_ByteByByte_LastBlock", true, 300, true, 0},
    {"SecondByteHeld280ms_Adapter16ms", false, 280, false, kAdapterTickNs},
    {"SecondByteHeld280ms_Adapter16ms_LastBlock", true, 280, false, kAdapterTickNs},
};

INSTANTIATE_TEST_SUITE_P(Rejects, RejectTest, ::testing::ValuesIn(kRejects),
                         [](const ::testing::TestParamInfo<RejectCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- The clock bound on a line that never falls quiet ---------------------------------------

struct NoisyLineCase {
    const char* name;
    // The fate of the middle block's write frame (the read of the block before it is never
    // answered).
    std::function<void(WriteRunTest&)> arrange;
};

void PrintTo(const NoisyLineCase& c, std::ostream* os) { *os << c.name; }

class NoisyLineTest : public WriteRunTest, public ::testing::WithParamInterface<NoisyLineCase> {};

// A noise byte every 20 ms from the first write frame on: the line never falls quiet. The read
// of the block two before the middle one goes unanswered once, so the frames after it wait for
// a quiet line as long as they may; the middle block's write frame has a hard time, and the read
// of the block before it is never answered. The question comes within 10 s of the last
// progress, the last read reply the program got.
TEST_P(NoisyLineTest, QuestionWithinTenSecondsOfTheLastReply) {
    const int m = static_cast<int>(Plan().size() / 2);
    radio.AddFault({Kind::Read, Block(m - 2), Fault::Silence, 1});
    radio.AddFault({Kind::Read, Block(m - 1), Fault::Silence, -1});
    GetParam().arrange(*this);
    bool noisy = false;
    alsoOnWrite = [&](const QByteArray& frame) {
        if (!noisy && FrameText(frame).startsWith("W ")) {
            noisy = true;
            port->StartNoise(20 * kMs);
        }
    };
    std::vector<int64_t> repliesNs;
    port->onDeliver = [&](const QByteArray& bytes) {
        if (bytes.size() == 22 && bytes.at(0) == 0x57) repliesNs.push_back(Clock().NowNs());
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite({{MsgResult::Cancel}}, 120000);
    port->StopNoise();
    alsoOnWrite = {};
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    ASSERT_EQ(Joined(outcome.texts), Joined({T(2003), T(2007)})) << Cost();
    const int64_t askedNs = outcome.textNs.front();
    const auto last = std::upper_bound(repliesNs.begin(), repliesNs.end(), askedNs);
    ASSERT_NE(last, repliesNs.begin());
    EXPECT_LE(askedNs - *std::prev(last), 10 * kSecondNs)
        << "the question came " << Seconds(askedNs - *std::prev(last)) << " after the last reply; "
        << Cost();
    ExpectAtRest();
}

const NoisyLineCase kNoisyLines[] = {
    // Asked for again (0Ah) until the radio's requests no longer count, then taken.
    {"WriteFrameAskedForAgainThenTaken",
     [](WriteRunTest& t) {
         t.Radio().AddFault({Kind::Write, t.MiddleBlock(), Fault::ResendRequest, 3});
     }},
    // Unanswered twice, then acknowledged late.
    {"WriteFrameTakenOnItsThirdSend",
     [](WriteRunTest& t) {
         t.Radio().AddFault({Kind::Write, t.MiddleBlock(), Fault::Silence, 2});
         t.Radio().AddFault({Kind::Write, t.MiddleBlock(), Fault::Delay, 1, 250});
     }},
};

INSTANTIATE_TEST_SUITE_P(Blocks, NoisyLineTest, ::testing::ValuesIn(kNoisyLines),
                         [](const ::testing::TestParamInfo<NoisyLineCase>& info) {
                             return std::string(info.param.name);
                         });

// A noise byte every 20 ms from the first write frame on, and the reply to the walk's read of a
// middle block damaged in its length byte: it begins a reply that never completes, and the
// noise that follows it is no reply still arriving. The read goes out again once its time-out
// has waited for the longest reply to pass the line, not at the end of its 5 s, and the write
// completes without a question.
TEST_F(WriteRunTest, NoiseAfterADamagedReplyDoesNotHoldTheReadsTimeOut) {
    const QString read = "R " + Hex4(Block(static_cast<int>(Plan().size() / 2) - 1));
    Rule damaged{Kind::Read, Block(static_cast<int>(Plan().size() / 2) - 1), Fault::DamagedByte};
    damaged.byteAt = 3;
    damaged.byteXor = 0xEF;  // length 10h becomes FFh
    radio.AddFault(damaged);
    bool noisy = false;
    alsoOnWrite = [&](const QByteArray& frame) {
        if (!noisy && FrameText(frame).startsWith("W ")) {
            noisy = true;
            port->StartNoise(20 * kMs);
        }
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite({}, 1200000);
    port->StopNoise();
    alsoOnWrite = {};
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    ASSERT_FALSE(radio.AppliedFaults().empty());
    EXPECT_EQ(Joined(outcome.texts), Joined({T(2005)})) << Cost();
    EXPECT_EQ(Joined(DifferingBlocks()), "");
    std::vector<int64_t> sendsNs;
    for (const Sent& x : sent)
        if (x.frame == read) sendsNs.push_back(x.ns);
    ASSERT_GE(sendsNs.size(), 2u) << read.toStdString() << " went out once; " << Cost();
    EXPECT_LE(sendsNs[1] - sendsNs[0], 400 * kMs)
        << read.toStdString() << " went out again " << Seconds(sendsNs[1] - sendsNs[0])
        << " after its first send";
    ExpectAtRest();
}

// The simulated line itself: a discard cuts what has not begun to leave, past what the adapter
// holds, and the radio gets the piece.
TEST_F(WriteRunTest, DiscardCutsWhatHasNotLeftBeyondTheAdapter) {
    struct Case {
        int adapterBytes;
        int discardAfterBytes;  // whole characters that have left
        int arrive;             // bytes of the frame that reach the radio
    };
    for (const Case c : {Case{0, 5, 6}, Case{2, 5, 8}, Case{16, 3, 20}, Case{16, 10, 22}}) {
        RadioSimulator plain;
        SimulatedSerialPort line(&plain);
        line.UseClock(&Clock());
        line.SetWireBaud(9600);
        line.SetAdapterBuffer(c.adapterBytes);
        line.SetCommPort(1);
        ASSERT_TRUE(line.SetPortOpen(true));
        QByteArray arrived;
        line.onArrive = [&](const QByteArray& bytes) { arrived += bytes; };
        const QByteArray frame = WriteFrameOf(0x0100);
        line.Output(frame);
        Clock().RunFor(c.discardAfterBytes * RadioSimulator::kByteNs + 1000);
        line.ClearOutput();
        Clock().RunFor(100 * kMs);
        EXPECT_EQ(arrived, frame.left(c.arrive))
            << "adapter " << c.adapterBytes << ", discard after " << c.discardAfterBytes;
        EXPECT_EQ(line.FramesCut(), c.arrive < frame.size() ? 1 : 0);
    }
}

// A radio that glues bytes makes a piece of a frame swallow the frame after it; one with a
// time-out between bytes drops the piece after a pause and takes the next frame whole.
TEST_F(WriteRunTest, RadioGluesAPieceOrDropsItAfterAPause) {
    for (const bool drops : {false, true}) {
        RadioSimulator radio2;
        radio2.dropPartialAfterNs = drops ? 3 * RadioSimulator::kByteNs : 0;
        radio2.Feed(QByteArrayLiteral("PROGRAM"));
        const QByteArray frame = WriteFrameOf(0x0100);
        const int64_t t0 = int64_t{1000} * kSecondNs;
        radio2.FeedAt(frame.left(5), t0, RadioSimulator::kByteNs);
        radio2.FeedAt(WriteFrameOf(0x0110), t0 + 50 * kMs, RadioSimulator::kByteNs);
        const std::vector<int> writes = radio2.WriteAddresses();
        if (drops) {
            EXPECT_EQ(radio2.PartialFramesDropped(), 1);
            EXPECT_EQ(writes, std::vector<int>{0x0110});
        } else {
            EXPECT_EQ(radio2.PartialFramesDropped(), 0);
            EXPECT_TRUE(std::find(writes.begin(), writes.end(), 0x0110) == writes.end())
                << "the piece swallows the next frame";
        }
    }
}

// ---- A radio that acknowledges late now and then ---------------------------------------------

// Write frames acknowledged `minMs`..`maxMs` late with the chance `share`, drawn from `seed`.
RadioSimulator::FaultChooser LateAcks(uint32_t seed, double share, int minMs, int maxMs) {
    auto rng = std::make_shared<std::mt19937>(seed);
    return [=](const RadioSimulator::Frame& frame) -> std::optional<Rule> {
        if (frame.kind != Kind::Write) return std::nullopt;
        if (std::uniform_real_distribution<double>(0, 1)(*rng) >= share) return std::nullopt;
        Rule rule{Kind::Write, -1, Fault::Delay};
        rule.delayMs = std::uniform_int_distribution<int>(minMs, maxMs)(*rng);
        return rule;
    };
}

struct LateAckCase {
    const char* name;
    double share;
    int minMs;
    int maxMs;
    uint32_t seed;
    int paceMs;
};

void PrintTo(const LateAckCase& c, std::ostream* os) { *os << c.name; }

// A write to a radio that takes every frame and answers each in order, `paceMs` after it
// arrived.
class InStepWriteTest : public WriteRunTest {
protected:
    void SetUp() override {
        WriteRunTest::SetUp();
        radio.dropWhileAnswering = false;
    }
    // The write completes without a question, never more than one frame ahead of the radio,
    // with every block whole and no frame cut on the wire.
    void ExpectCompleteInStep() {
        ASSERT_NO_FATAL_FAILURE(Start());
        const Outcome outcome = RunWrite();
        ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
        EXPECT_EQ(Joined(outcome.texts), Joined({T(2005)})) << Cost();
        EXPECT_LE(port->MostFramesAhead(), 1) << "frames the program was ahead of the radio";
        EXPECT_EQ(Joined(DifferingBlocks()), "");
        EXPECT_EQ(port->FramesCut(), 0);
        ExpectAtRest();
    }
};

class LateAckRadioTest : public InStepWriteTest,
                         public ::testing::WithParamInterface<LateAckCase> {};

TEST_P(LateAckRadioTest, WritesWithoutAQuestionAtMostOneFrameAhead) {
    const LateAckCase& c = GetParam();
    radio.pace = Pace::Every(c.paceMs);
    radio.chooseFault = LateAcks(c.seed, c.share, c.minMs, c.maxMs);
    ExpectCompleteInStep();
}

const LateAckCase kLateAcks[] = {
    {"Fifth300To350msLate_Seed1", 0.2, 300, 350, 1, 0},
    {"Fifth300To350msLate_Seed2", 0.2, 300, 350, 2, 0},
    {"Fifth300To350msLate_Pace40ms", 0.2, 300, 350, 3, 40},
    {"Fifth300To350msLate_Pace150ms", 0.2, 300, 350, 4, 150},
    {"ThreeTenths250To600msLate_Seed5", 0.3, 250, 600, 5, 0},
    {"ThreeTenths250To600msLate_Seed6", 0.3, 250, 600, 6, 0},
    {"ThreeTenths250To600msLate_Seed7", 0.3, 250, 600, 7, 0},
};

INSTANTIATE_TEST_SUITE_P(Rates, LateAckRadioTest, ::testing::ValuesIn(kLateAcks),
                         [](const ::testing::TestParamInfo<LateAckCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Acknowledges taken for the wrong frame on a slow radio ------------------------------------

struct WrongAckCase {
    const char* name;
    int paceMs;                   // the radio answers so long after a frame arrived
    std::vector<int> strayAfter;  // blocks of the plan whose write frame a stray 06h follows
    int strayMs;                  // so long after the frame arrived
};

void PrintTo(const WrongAckCase& c, std::ostream* os) { *os << c.name; }

class WrongAckTest : public InStepWriteTest, public ::testing::WithParamInterface<WrongAckCase> {};

// A radio slower than a frame's line time that takes every frame and answers in order: a stray
// 06h before a write frame's own acknowledge looks exactly like it. Each such stray may put the
// next frame on the line before the radio has answered; the read-back request after each write
// frame brings the program back in step, so it is never more than one frame ahead, however
// many strays come in a row, and the write completes without a question.
TEST_P(WrongAckTest, NeverMoreThanOneFrameAhead) {
    const WrongAckCase& c = GetParam();
    radio.pace = Pace::Every(c.paceMs);
    for (const int n : c.strayAfter) {
        Rule stray{Kind::Write, Block(n), Fault::StrayAck};
        stray.strayMs = c.strayMs;
        radio.AddFault(stray);
    }
    ExpectCompleteInStep();
}

const WrongAckCase kWrongAcks[] = {
    {"TwoStraysInARow_Pace100ms", 100, {10, 11}, 30},
    {"TwoStraysInARow_Pace200ms", 200, {10, 11}, 60},
    {"FiveStraysInARow_Pace150ms", 150, {10, 11, 12, 13, 14}, 40},
    {"StraysOnEveryOtherBlock_Pace100ms", 100, {10, 12, 14, 16, 18, 20}, 30},
    {"StraysOnTheFirstBlocks_Pace150ms", 150, {0, 1, 2}, 40},
};

INSTANTIATE_TEST_SUITE_P(SlowRadio, WrongAckTest, ::testing::ValuesIn(kWrongAcks),
                         [](const ::testing::TestParamInfo<WrongAckCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace meridant::test
