// The line keeper's rules, each on its own, with scripted sends and arrivals at given times on a
// 9600-baud line (one character 1.04 ms; a write frame 22.9 ms, an answer no sooner than one
// character after it), with a 300 ms time-out.
#include "link/exchange/line_keeper.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "link/exchange/serial_frames.h"

namespace meridant {
namespace {

constexpr int64_t kByteNs = int64_t{10} * 1000000000 / 9600;
constexpr int64_t kMs = 1000000;
constexpr int64_t kStart = 1000 * kMs;
constexpr int64_t kTimeOutNs = 300 * kMs;

QByteArray Ack() { return QByteArray(1, 0x06); }
QByteArray Resend() { return QByteArray(1, 0x0A); }
QByteArray Link() { return QByteArrayLiteral("TO\x06"); }
QByteArray Ident() {
    QByteArray reply(16, 'x');
    reply[0] = 0x49;
    reply[15] = 0x06;
    return reply;
}
// The read reply for `address` with 16 bytes of `fill`.
QByteArray Block(int address, char fill = 0x11) {
    QByteArray reply(22, fill);
    reply[0] = 0x57;
    reply[1] = static_cast<char>(address >> 8);
    reply[2] = static_cast<char>(address & 0xFF);
    reply[3] = 0x10;
    SetFrameChecksum(reply, 1);
    reply[21] = 0x06;
    return reply;
}
QByteArray Write(int address) {
    QByteArray frame = Block(address, 0x22);
    return frame;
}

const char* KindName(AnswerKind kind) {
    switch (kind) {
        case AnswerKind::Ack:
            return "ack";
        case AnswerKind::ResendRequest:
            return "resend";
        case AnswerKind::LinkReply:
            return "link";
        case AnswerKind::IdentReply:
            return "ident";
        case AnswerKind::BlockReply:
            return "block";
        case AnswerKind::Garbage:
            return "garbage";
    }
    return "?";
}

const char* FitName(AnswerFit fit) {
    switch (fit) {
        case AnswerFit::Mine:
            return "mine";
        case AnswerFit::EarlierSend:
            return "earlier send";
        case AnswerFit::Earlier:
            return "earlier";
    }
    return "?";
}

// What an answer came out as: its kind, and for an acknowledge or a resend request its fit.
std::string Describe(const Answer& a) {
    std::string text = KindName(a.kind);
    if (a.kind == AnswerKind::Ack || a.kind == AnswerKind::ResendRequest)
        text += std::string(" ") + FitName(a.fit);
    if (a.kind == AnswerKind::BlockReply && a.forRequest) text += " for request";
    return text;
}

// A script: sends and arrivals at times in ms from the start.
struct Send {
    double ms;
    SentFrame kind;
    QByteArray frame;
};
struct Arrive {
    double ms;
    QByteArray bytes;
};
using Step = std::variant<Send, Arrive>;

struct Script {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> answers;  // every answer taken, in order
};

std::vector<std::string> Play(LineKeeper& keeper, const std::vector<Step>& steps) {
    std::vector<std::string> answers;
    for (const Step& step : steps) {
        if (const auto* s = std::get_if<Send>(&step)) {
            const int64_t at = kStart + static_cast<int64_t>(s->ms * kMs);
            keeper.Sent(s->kind, s->frame, at, at);
        } else if (const auto* a = std::get_if<Arrive>(&step)) {
            const int64_t now = kStart + static_cast<int64_t>(a->ms * kMs);
            for (const Answer& answer : keeper.Take(a->bytes, now))
                answers.push_back(Describe(answer));
        }
    }
    return answers;
}

class LineKeeperTest : public ::testing::TestWithParam<Script> {};

TEST_P(LineKeeperTest, AnswersComeOutAsExpected) {
    LineKeeper keeper;
    keeper.Reset(kByteNs, kTimeOutNs);
    EXPECT_EQ(Play(keeper, GetParam().steps), GetParam().answers);
}

const SentFrame W = SentFrame::WriteBlock;
const SentFrame R = SentFrame::ReadRequest;

// A write frame passes the line in 22.9 ms.
const Script kScripts[] = {
    // Splitting what arrives into answers, by shape alone.
    {"OneAnswerOfEachShape",
     {Send{0, SentFrame::Handshake, "PROGRAM"}, Arrive{20, Link()},
      Send{20, SentFrame::Ident, QByteArray(1, 0x02)}, Arrive{40, Ident()},
      Send{40, R, ReadRequestFrame(0x40, 16)}, Arrive{70, Block(0x40)}},
     {"link", "ident", "block for request"}},
    {"TwoReadRepliesTogetherAreEachTaken",
     {Send{0, R, ReadRequestFrame(0x200, 16)}, Arrive{60, Block(0x1F0) + Block(0x200)}},
     {"block", "block for request"}},
    {"ReplyInTwoPartsIsTakenWhole",
     {Send{0, R, ReadRequestFrame(0x200, 16)}, Arrive{20, Block(0x200).left(9)},
      Arrive{36, Block(0x200).mid(9)}},
     {"block for request"}},
    // The program stalled between the parts: when it got to them says nothing.
    {"ReplyInPartsHandledFarApartIsTakenWhole",
     {Send{0, R, ReadRequestFrame(0x200, 16)}, Arrive{20, Block(0x200).left(9)},
      Arrive{250, Block(0x200).mid(9)}},
     {"block for request"}},
    {"ShortReplyThenTheRepeatsReplyResynchronises",
     {Send{0, R, ReadRequestFrame(0x200, 16)}, Arrive{20, Block(0x200).left(21)},
      Send{300, R, ReadRequestFrame(0x200, 16)}, Arrive{330, Block(0x200)}},
     {"garbage", "block for request"}},
    {"GarbageIsDroppedAndAnAckAfterItTaken",
     {Send{0, W, Write(0x100)}, Arrive{30, QByteArray("\x55\x06", 2)}},
     {"garbage", "ack mine"}},
    // An acknowledge amid a flood of random bytes is none; once the flood has passed, one is.
    {"AckAmidAFloodIsGarbage",
     {Send{0, W, Write(0x100)}, Arrive{25, QByteArray("\x55\x31\x77\xF3\x00\x9C\x21\xFE", 8)},
      Arrive{30, Ack()}, Arrive{50, Ack()}},
     {"garbage", "garbage", "ack mine"}},
    {"NoiseByteJustBeforeAnAckSpoilsNothing",
     {Send{0, W, Write(0x100)}, Arrive{0.5, QByteArray(1, char(0xFF))}, Arrive{25, Ack()}},
     {"garbage", "ack mine"}},
    // A reply with a wrong checksum is none: its bytes, its closing 06h included, are garbage.
    {"BadChecksumIsGarbage",
     {Send{0, R, ReadRequestFrame(0x200, 16)},
      Arrive{30, Block(0x200, 0x33).replace(20, 1, QByteArray(1, 0x00))}},
     {"garbage"}},
    {"LinkReplyMustBeTO06",
     {Send{0, SentFrame::Handshake, "PROGRAM"}, Arrive{20, QByteArray("TX\x06", 3)}},
     {"garbage", "ack earlier"}},
    // Judging acknowledges.
    {"AckAfterTheFrameHasPassedIsMine",
     {Send{0, W, Write(0x100)}, Arrive{24.5, Ack()}},
     {"ack mine"}},
    {"AckTheMomentTheFrameHasPassedIsMine",
     {Send{0, W, Write(0x100)}, Arrive{22.92, Ack()}},
     {"ack mine"}},
    {"AckBeforeHalfTheFrameCouldHavePassedIsEarlier",
     {Send{0, W, Write(0x100)}, Arrive{10, Ack()}},
     {"ack earlier"}},
    // A stray 06h or 0Ah while the frame is still leaving the port answers nothing of it.
    {"AckBeforeTheWholeFrameCouldHavePassedIsEarlier",
     {Send{0, W, Write(0x100)}, Arrive{12, Ack()}, Arrive{22.5, Ack()}},
     {"ack earlier", "ack earlier"}},
    {"ResendRequestWhileTheFrameIsLeavingIsEarlier",
     {Send{0, W, Write(0x100)}, Arrive{15, Resend()}},
     {"resend earlier"}},
    {"DoubledAckOneCharacterApartOnTheNextFrame",
     {Send{0, W, Write(0x100)}, Arrive{25, Ack()}, Send{25, W, Write(0x110)}, Arrive{26, Ack()},
      Arrive{50, Ack()}},
     {"ack mine", "ack earlier", "ack mine"}},
    // Both fit the frame; the exchange takes the first, and the second was settled by then.
    {"TwoSendsOfOneFrameAnsweredTogether",
     {Send{0, W, Write(0x100)}, Send{300, W, Write(0x100)}, Arrive{330, Ack() + Ack()}},
     {"ack mine", "ack mine"}},
    {"GarbageIsNeverAnAnswer",
     {Send{0, W, Write(0x100)}, Arrive{25, Ack()}, Send{25, W, Write(0x110)},
      Arrive{27, QByteArray(1, 0x55)}, Arrive{100, Ack()}},
     {"ack mine", "garbage", "ack mine"}},
    {"HandshakeReplyThenAnAckTooSoonForTheNextFrame",
     {Send{0, SentFrame::Handshake, "PROGRAM"}, Send{300, SentFrame::Handshake, "PROGRAM"},
      Arrive{300.2, Link()}, Send{301, W, Write(0x100)}, Arrive{302, Ack()}},
     {"link", "ack earlier"}},
    // A late answer of the first send, while the repeat is leaving: the frame was taken, but
    // the answer is not the repeat's.
    {"LateAnswerOfAFirstSendWhileItsRepeatLeaves",
     {Send{0, W, Write(0x100)}, Send{300, W, Write(0x100)}, Arrive{305, Ack()}, Arrive{322, Ack()},
      Arrive{323.5, Ack()}},
     {"ack earlier send", "ack earlier send", "ack mine"}},
    {"AckWhileAReadRequestIsOnTheLineAnswersAnEarlierFrame",
     {Send{0, W, Write(0x100)}, Arrive{25, Ack()}, Send{25, R, ReadRequestFrame(0x100, 16)},
      Arrive{200, Ack()}, Arrive{230, Block(0x100)}},
     {"ack mine", "ack earlier", "block for request"}},
    {"ResendRequestsAreJudgedAsAcknowledges",
     {Send{0, W, Write(0x100)}, Arrive{25, Resend()}, Send{25, W, Write(0x100)},
      Arrive{27, Resend()}, Arrive{50, Ack()}},
     {"resend mine", "resend earlier send", "ack mine"}},
    // Nothing is learnt: a slow radio's answers are each judged alone, and a radio that
    // answers its handshake late and its frames at once loses nothing by it.
    {"EveryAnswerOfASlowRadioIsItsFramesOwn",
     {Send{-200, SentFrame::Handshake, "PROGRAM"}, Arrive{0, Link()}, Send{0, W, Write(0x100)},
      Arrive{200, Ack()}, Send{200, W, Write(0x110)}, Arrive{400, Ack()},
      Send{400, W, Write(0x120)}, Arrive{600, Ack()}},
     {"link", "ack mine", "ack mine", "ack mine"}},
    {"QuickAcksAfterSlowLinkRepliesAreMine",
     {Send{0, SentFrame::Handshake, "PROGRAM"}, Arrive{70, Link()},
      Send{70, SentFrame::Ident, QByteArray(1, 0x02)}, Arrive{150, Ident()},
      Send{150, R, ReadRequestFrame(0x40, 16)}, Arrive{260, Block(0x40)},
      Send{260, W, Write(0x100)}, Arrive{284, Ack()}, Send{284, W, Write(0x110)},
      Arrive{308, Ack()}},
     {"link", "ident", "block for request", "ack mine", "ack mine"}},
    // Acknowledges too soon for the frame on the line, many and close together, are a flood:
    // the one after them is none either.
    {"AcksTooSoonInAFloodMakeTheNextNone",
     {Send{0, W, Write(0x100)}, Arrive{6, Ack()}, Arrive{8, Ack()}, Arrive{10, Ack()},
      Arrive{12, Ack()}, Arrive{14, Ack()}, Arrive{16, Ack()}, Arrive{18, Ack()}, Arrive{20, Ack()},
      Arrive{24, Ack()}},
     {"ack earlier", "ack earlier", "ack earlier", "ack earlier", "ack earlier", "ack earlier",
      "ack earlier", "ack earlier", "garbage"}},
    {"StraysTooSoonTeachNothing",
     {Send{0, W, Write(0x100)}, Arrive{1, Ack()}, Arrive{2, Ack()}, Arrive{25, Ack()},
      Send{25, W, Write(0x110)}, Arrive{26, Ack()}, Arrive{27, Ack()}, Arrive{49, Ack()}},
     {"ack earlier", "ack earlier", "ack mine", "ack earlier", "ack earlier", "ack mine"}},
};

// A frame sent more than once: the answers its other sends may still bring are not the next
// frame's. The next frame waits for them (the link holds it back) as long as the answer taken
// came after the latest send went out, at least the frame's line time, at most one time-out;
// each decides one answer, and they lapse with the wait.
const Script kExpectations[] = {
    {"AnswerOfTheRepeatIsNotTheNextFrames",
     {Send{0, W, Write(0x100)}, Send{300, W, Write(0x100)}, Arrive{330, Ack()},
      Send{330, W, Write(0x110)}, Arrive{345, Ack()}, Arrive{400, Ack()}},
     {"ack mine", "ack earlier", "ack mine"}},
    {"ResendRequestOfTheRepeatIsNotTheNextFrames",
     {Send{0, W, Write(0x100)}, Send{300, W, Write(0x100)}, Arrive{330, Ack()},
      Send{330, W, Write(0x110)}, Arrive{345, Resend()}, Arrive{400, Ack()}},
     {"ack mine", "resend earlier", "ack mine"}},
    {"ThreeSendsOneAnswerExpectsTwo",
     {Send{0, W, Write(0x100)}, Send{300, W, Write(0x100)}, Send{600, W, Write(0x100)},
      Arrive{630, Ack()}, Send{630, W, Write(0x110)}, Arrive{640, Ack()}, Arrive{650, Ack()},
      Arrive{700, Ack()}},
     {"ack mine", "ack earlier", "ack earlier", "ack mine"}},
    {"AnswersHeardWhileTheFrameWasOnTheLineSettleItsSends",
     {Send{0, W, Write(0x100)}, Send{300, W, Write(0x100)}, Arrive{310, Ack()}, Arrive{330, Ack()},
      Send{330, W, Write(0x110)}, Arrive{400, Ack()}},
     {"ack earlier send", "ack mine", "ack mine"}},
    // The answer taken came 30 ms after the repeat went out: what has not come 30 ms after it
    // was lost with its send, and the next frame's own answer is its own.
    {"ExpectationLapsesAsLongAfterAsTheAnswerTook",
     {Send{0, W, Write(0x100)}, Send{300, W, Write(0x100)}, Arrive{330, Ack()},
      Send{330, W, Write(0x110)}, Arrive{361, Ack()}},
     {"ack mine", "ack mine"}},
    {"AnswerTakenLateWaitsAtMostOneTimeOut",
     {Send{0, W, Write(0x100)}, Send{300, W, Write(0x100)}, Arrive{900, Ack()},
      Send{900, W, Write(0x110)}, Arrive{1150, Ack()}, Arrive{1201, Ack()}},
     {"ack mine", "ack earlier", "ack mine"}},
    // A read request expects no acknowledge: a write frame sent once expects nothing after it.
    {"FrameSentOnceExpectsNothing",
     {Send{0, W, Write(0x100)}, Arrive{30, Ack()}, Send{30, W, Write(0x110)}, Arrive{60, Ack()}},
     {"ack mine", "ack mine"}},
};

INSTANTIATE_TEST_SUITE_P(Expectations, LineKeeperTest, ::testing::ValuesIn(kExpectations),
                         [](const ::testing::TestParamInfo<Script>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Rules, LineKeeperTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) {
                             return std::string(info.param.name);
                         });

TEST(LineKeeperStateTest, AnswerArrivingUntilTheLineIsQuiet) {
    LineKeeper keeper;
    keeper.Reset(kByteNs, kTimeOutNs);
    keeper.Sent(R, ReadRequestFrame(0x200, 16), kStart, kStart);
    EXPECT_FALSE(keeper.AnswerArriving(kStart));
    EXPECT_TRUE(keeper.Take(Block(0x200).left(5), kStart + 10 * kMs).empty());
    EXPECT_TRUE(keeper.AnswerArriving(kStart + 20 * kMs));
    EXPECT_FALSE(keeper.AnswerArriving(kStart + 10 * kMs + LineKeeper::kQuietNs));
}

TEST(LineKeeperStateTest, ARepeatIsTheSameFrameOnTheLine) {
    LineKeeper keeper;
    keeper.Reset(kByteNs, kTimeOutNs);
    keeper.Sent(W, Write(0x100), kStart, kStart);
    const uint64_t frame = keeper.FrameOnLine();
    keeper.Sent(W, Write(0x100), kStart + 300 * kMs, kStart + 300 * kMs);
    EXPECT_EQ(keeper.FrameOnLine(), frame) << "a repeat is the same frame";
    EXPECT_EQ(keeper.FrameOnLineSinceNs(), kStart) << "it is on the line since its first send";
    EXPECT_EQ(keeper.LastSentNs(), kStart + 300 * kMs);
    EXPECT_EQ(keeper.Sends(), 2);
    keeper.Sent(W, Write(0x110), kStart + 350 * kMs, kStart + 350 * kMs);
    EXPECT_EQ(keeper.FrameOnLine(), frame + 1);
    EXPECT_EQ(keeper.FrameOnLineSinceNs(), kStart + 350 * kMs);
}

// A frame put on the line while the one before is still leaving is timed from when it can
// leave: an answer before it could then have passed is not its own.
TEST(LineKeeperStateTest, FrameHeldBackIsTimedFromItsDeparture) {
    LineKeeper keeper;
    keeper.Reset(kByteNs, kTimeOutNs);
    keeper.Sent(W, Write(0x100), kStart, kStart + 20 * kMs);
    keeper.Departed(kStart + 23 * kMs);
    EXPECT_EQ(keeper.FrameOnLineSinceNs(), kStart + 23 * kMs);
    std::vector<std::string> answers;
    for (const int64_t ms : {30, 50})
        for (const Answer& a : keeper.Take(Ack(), kStart + ms * kMs))
            answers.push_back(Describe(a));
    EXPECT_EQ(answers, (std::vector<std::string>{"ack earlier", "ack mine"}));
}

// The frame after one sent twice is held back as long as that one's answer took after its
// repeat went out; an expected answer that comes meanwhile frees it at once.
TEST(LineKeeperStateTest, HoldLastsAsLongAsTheAnswerTookAndEndsWithTheExpectedAnswer) {
    LineKeeper keeper;
    keeper.Reset(kByteNs, kTimeOutNs);
    keeper.Sent(W, Write(0x100), kStart, kStart);
    keeper.Sent(W, Write(0x100), kStart + 300 * kMs, kStart + 300 * kMs);
    std::vector<std::string> answers;
    auto take = [&](int ms) {
        for (const Answer& a : keeper.Take(Ack(), kStart + ms * kMs))
            answers.push_back(Describe(a));
    };
    take(450);
    keeper.Sent(W, Write(0x110), kStart + 450 * kMs, kStart + 600 * kMs);
    EXPECT_EQ(keeper.HoldUntilNs(), kStart + 600 * kMs);
    EXPECT_TRUE(keeper.AnswersExpected(kStart + 590 * kMs));
    take(590);  // the repeat's answer: not the next frame's
    EXPECT_FALSE(keeper.AnswersExpected(kStart + 591 * kMs));
    keeper.Departed(kStart + 591 * kMs);
    take(616);
    EXPECT_EQ(answers, (std::vector<std::string>{"ack mine", "ack earlier", "ack mine"}));
}

// At the time-out, bytes that began an answer and stopped are cut: their first byte is garbage,
// and an acknowledge held behind it is still taken.
TEST(LineKeeperStateTest, CutAtTheTimeOutFreesAnAnswerHeldBehindAStrayByte) {
    LineKeeper keeper;
    keeper.Reset(kByteNs, kTimeOutNs);
    keeper.Sent(W, Write(0x100), kStart, kStart);
    EXPECT_TRUE(keeper.Take(QByteArray(1, 0x57), kStart + 5 * kMs).empty());
    EXPECT_TRUE(keeper.Take(Ack(), kStart + 25 * kMs).empty()) << "W 06 may begin a read reply";
    std::vector<std::string> cut;
    for (const Answer& a : keeper.CutIncomplete(kStart + 300 * kMs)) cut.push_back(Describe(a));
    EXPECT_EQ(cut, (std::vector<std::string>{"garbage", "ack mine"}));
    EXPECT_TRUE(keeper.CutIncomplete(kStart + 600 * kMs).empty());
}

// A line that takes no time (a pseudo-terminal, known by its port): an answer is never too soon.
TEST(LineKeeperStateTest, OnALineThatTakesNoTimeNoAnswerIsTooSoon) {
    LineKeeper keeper;
    keeper.Reset(0, kTimeOutNs);
    keeper.Sent(W, Write(0x100), kStart, kStart);
    const std::vector<Answer> answers = keeper.Take(Ack(), kStart);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].fit, AnswerFit::Mine);
}

}  // namespace
}  // namespace meridant
