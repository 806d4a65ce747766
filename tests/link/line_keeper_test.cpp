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

// What an answer came out as: its kind, for an acknowledge or a resend request its fit, for a
// reply whether the frame asked for it, and whether it was judged against the frame before the
// one on the line (whose first send waits to go out).
std::string Describe(const Answer& a, uint64_t frameOnLine) {
    std::string text = KindName(a.kind);
    if (a.kind == AnswerKind::Ack || a.kind == AnswerKind::ResendRequest)
        text += std::string(" ") + FitName(a.fit);
    if (a.forRequest) text += " for request";
    if (a.frame != frameOnLine) text += " of the frame before";
    return text;
}

// A script: sends and arrivals at times in ms from the start. A send leaves the port at once;
// one put on the line to wait leaves when its Leave comes.
struct Send {
    double ms;
    SentFrame kind;
    QByteArray frame;
};
struct Wait {
    double ms;
    SentFrame kind;
    QByteArray frame;
};
struct Leave {
    double ms;
};
struct Arrive {
    double ms;
    QByteArray bytes;
};
using Step = std::variant<Send, Wait, Leave, Arrive>;

struct Script {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> answers;  // every answer taken, in order
};

int64_t At(double ms) { return kStart + static_cast<int64_t>(ms * kMs); }

std::vector<std::string> Play(LineKeeper& keeper, const std::vector<Step>& steps) {
    std::vector<std::string> answers;
    for (const Step& step : steps) {
        if (const auto* s = std::get_if<Send>(&step)) {
            keeper.Sent(s->kind, s->frame, At(s->ms));
            keeper.Departed(At(s->ms));
        } else if (const auto* w = std::get_if<Wait>(&step)) {
            keeper.Sent(w->kind, w->frame, At(w->ms));
        } else if (const auto* l = std::get_if<Leave>(&step)) {
            keeper.Departed(At(l->ms));
        } else if (const auto* a = std::get_if<Arrive>(&step)) {
            for (const Answer& answer : keeper.Take(a->bytes, At(a->ms)))
                answers.push_back(Describe(answer, keeper.FrameOnLine()));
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
     {"link for request", "ident for request", "block for request"}},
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
     {"link for request", "ack earlier"}},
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
     {"link for request", "ack mine", "ack mine", "ack mine"}},
    {"QuickAcksAfterSlowLinkRepliesAreMine",
     {Send{0, SentFrame::Handshake, "PROGRAM"}, Arrive{70, Link()},
      Send{70, SentFrame::Ident, QByteArray(1, 0x02)}, Arrive{150, Ident()},
      Send{150, R, ReadRequestFrame(0x40, 16)}, Arrive{260, Block(0x40)},
      Send{260, W, Write(0x100)}, Arrive{284, Ack()}, Send{284, W, Write(0x110)},
      Arrive{308, Ack()}},
     {"link for request", "ident for request", "block for request", "ack mine", "ack mine"}},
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

// An answer is judged only against a send that has left the port, once that send could have
// passed the line: a frame put on the line that waits to go out has no answer yet, and what
// comes meanwhile is the frame before's.
const Script kDepartures[] = {
    // The repeat of a read request is answered with a reply naming the next block: that block's
    // request waits to go out, so the reply is not its.
    {"ReplyNamingAWaitingRequestIsTheFrameBefores",
     {Send{0, R, ReadRequestFrame(0x100, 16)}, Send{300, R, ReadRequestFrame(0x100, 16)},
      Arrive{330, Block(0x100)}, Wait{330, R, ReadRequestFrame(0x110, 16)},
      Arrive{353, Block(0x110)}, Leave{380}, Arrive{420, Block(0x110)}},
     {"block for request", "block of the frame before", "block for request"}},
    {"AckWhileAWriteFrameWaitsIsTheFrameBefores",
     {Send{0, W, Write(0x100)}, Arrive{30, Ack()}, Wait{30, W, Write(0x110)}, Arrive{31, Ack()},
      Leave{40}, Arrive{70, Ack()}},
     {"ack mine", "ack mine of the frame before", "ack mine"}},
    // A repeat that waits to go out: the frame's first send has left and is answered.
    {"RepeatWaitingLeavesTheFirstSendToBeAnswered",
     {Send{0, W, Write(0x100)}, Wait{300, W, Write(0x100)}, Arrive{320, Ack()}},
     {"ack mine"}},
    {"ReplyBeforeItsRequestCouldHavePassedIsNotItsOwn",
     {Send{0, R, ReadRequestFrame(0x110, 16)}, Arrive{3, Block(0x110)}, Arrive{30, Block(0x110)}},
     {"block", "block for request"}},
    {"LinkReplyBeforeTheHandshakeCouldHavePassedIsNotItsOwn",
     {Send{0, SentFrame::Handshake, "PROGRAM"}, Arrive{5, Link()}, Arrive{20, Link()}},
     {"link", "link for request"}},
};

INSTANTIATE_TEST_SUITE_P(Departures, LineKeeperTest, ::testing::ValuesIn(kDepartures),
                         [](const ::testing::TestParamInfo<Script>& info) {
                             return std::string(info.param.name);
                         });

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
    keeper.Sent(R, ReadRequestFrame(0x200, 16), kStart);
    keeper.Departed(kStart);
    EXPECT_FALSE(keeper.AnswerArriving(kStart));
    EXPECT_TRUE(keeper.Take(Block(0x200).left(5), kStart + 10 * kMs).empty());
    EXPECT_TRUE(keeper.AnswerArriving(kStart + 20 * kMs));
    EXPECT_FALSE(keeper.AnswerArriving(kStart + 10 * kMs + LineKeeper::kQuietNs));
}

// Bytes that began a reply with a damaged length (255 bytes to come) and noise after them
// every 20 ms: no reply is still arriving once the longest reply would have passed the line and
// the line been quiet besides.
TEST(LineKeeperStateTest, NoiseAfterBytesThatBeganAReplyIsNoReplyArriving) {
    LineKeeper keeper;
    keeper.Reset(kByteNs, kTimeOutNs);
    keeper.Sent(R, ReadRequestFrame(0x200, 16), kStart);
    keeper.Departed(kStart);
    QByteArray begun = Block(0x200).left(6);
    begun[3] = static_cast<char>(0xFF);
    EXPECT_TRUE(keeper.Take(begun, At(30)).empty());
    // The longest reply passes the line in 22.9 ms: with the quiet time, 62.9 ms after its first
    // byte.
    for (int ms = 50; ms <= 290; ms += 20) {
        EXPECT_TRUE(keeper.Take(QByteArray(1, char(0xFF)), At(ms)).empty());
        EXPECT_EQ(keeper.AnswerArriving(At(ms + 1)), ms + 1 < 93) << ms + 1 << " ms";
    }
}

// A frame is on the line from the moment it is put there; its sends are timed when they leave
// the port, and a repeat is the same frame.
TEST(LineKeeperStateTest, FrameOnTheLineAndItsSends) {
    LineKeeper keeper;
    keeper.Reset(kByteNs, kTimeOutNs);
    keeper.Sent(W, Write(0x100), kStart);
    const uint64_t frame = keeper.FrameOnLine();
    EXPECT_EQ(keeper.PutOnLineNs(), kStart);
    EXPECT_EQ(keeper.Sends(), 0) << "no send has left yet";
    keeper.Departed(kStart + 20 * kMs);
    EXPECT_EQ(keeper.FrameOnLineSinceNs(), kStart + 20 * kMs);
    keeper.Sent(W, Write(0x100), kStart + 320 * kMs);
    EXPECT_EQ(keeper.FrameOnLine(), frame) << "a repeat is the same frame";
    EXPECT_EQ(keeper.Sends(), 1) << "the repeat waits to go out";
    keeper.Departed(kStart + 330 * kMs);
    EXPECT_EQ(keeper.PutOnLineNs(), kStart);
    EXPECT_EQ(keeper.FrameOnLineSinceNs(), kStart + 20 * kMs);
    EXPECT_EQ(keeper.LastSentNs(), kStart + 330 * kMs);
    EXPECT_EQ(keeper.Sends(), 2);
    keeper.Sent(W, Write(0x110), kStart + 350 * kMs);
    EXPECT_EQ(keeper.FrameOnLine(), frame + 1);
    EXPECT_EQ(keeper.PutOnLineNs(), kStart + 350 * kMs);
}

// A frame that waits to go out is timed from its departure: an answer before it could then have
// passed is not its own.
TEST(LineKeeperStateTest, FrameThatWaitedIsTimedFromItsDeparture) {
    LineKeeper keeper;
    keeper.Reset(kByteNs, kTimeOutNs);
    keeper.Sent(W, Write(0x100), kStart);
    keeper.Departed(kStart + 23 * kMs);
    std::vector<std::string> answers;
    for (const int64_t ms : {30, 50})
        for (const Answer& a : keeper.Take(Ack(), kStart + ms * kMs))
            answers.push_back(Describe(a, keeper.FrameOnLine()));
    EXPECT_EQ(answers, (std::vector<std::string>{"ack earlier", "ack mine"}));
}

// The frame after one sent twice is held back as long as that one's answer took after its
// repeat went out; an expected answer that comes meanwhile frees it at once.
TEST(LineKeeperStateTest, HoldLastsAsLongAsTheAnswerTookAndEndsWithTheExpectedAnswer) {
    LineKeeper keeper;
    keeper.Reset(kByteNs, kTimeOutNs);
    keeper.Sent(W, Write(0x100), kStart);
    keeper.Departed(kStart);
    keeper.Sent(W, Write(0x100), kStart + 300 * kMs);
    keeper.Departed(kStart + 300 * kMs);
    std::vector<std::string> answers;
    auto take = [&](int ms) {
        for (const Answer& a : keeper.Take(Ack(), kStart + ms * kMs))
            answers.push_back(Describe(a, keeper.FrameOnLine()));
    };
    take(450);
    keeper.Sent(W, Write(0x110), kStart + 450 * kMs);
    EXPECT_EQ(keeper.HoldUntilNs(), kStart + 600 * kMs);
    EXPECT_TRUE(keeper.AnswersExpected(kStart + 590 * kMs));
    take(590);  // the repeat's answer: not the next frame's
    EXPECT_FALSE(keeper.AnswersExpected(kStart + 591 * kMs));
    keeper.Departed(kStart + 591 * kMs);
    take(616);
    EXPECT_EQ(answers, (std::vector<std::string>{"ack mine", "ack earlier of the frame before",
                                                 "ack mine"}));
}

// The next frame after one sent twice waits for the answer of the other send as long as the
// answer taken took after the send it answers: an answer too soon to answer the repeat answers
// the first send, and the repeat's answer may still be a time-out away.
struct SecondSendCase {
    const char* name;
    SentFrame kind;
    QByteArray frame;
    QByteArray answer;
    double answerMs;  // the repeat goes out at 300 ms
    int64_t holdNs;   // how long the next frame waits, for the answer or for a quiet line
};

void PrintTo(const SecondSendCase& c, std::ostream* os) { *os << c.name; }

class LineKeeperSecondSendTest : public ::testing::TestWithParam<SecondSendCase> {};

TEST_P(LineKeeperSecondSendTest, NextFrameWaitsAsLongAsTheAnswerTook) {
    const SecondSendCase& c = GetParam();
    LineKeeper keeper;
    keeper.Reset(kByteNs, kTimeOutNs);
    keeper.Sent(c.kind, c.frame, kStart);
    keeper.Departed(kStart);
    keeper.Sent(c.kind, c.frame, At(300));
    keeper.Departed(At(300));
    ASSERT_EQ(keeper.Take(c.answer, At(c.answerMs)).size(), 1u);
    keeper.Sent(W, Write(0x300), At(c.answerMs));
    const int64_t hold =
        ExpectsAck(c.kind) ? keeper.HoldUntilNs() - At(c.answerMs) : keeper.QuietNs();
    EXPECT_EQ(hold, c.holdNs);
}

const SecondSendCase kSecondSends[] = {
    // 30 ms after the repeat: it may be the repeat's own.
    {"AckOfTheRepeat", W, Write(0x100), Ack(), 330, 30 * kMs},
    {"ReplyToTheRepeat", R, ReadRequestFrame(0x100, 16), Block(0x100), 330, 30 * kMs},
    // 5 ms after the repeat: too soon for the repeat to have been answered.
    {"AckOfTheFirstSend", W, Write(0x100), Ack(), 305, kTimeOutNs},
    {"ReplyToTheFirstSend", R, ReadRequestFrame(0x100, 16), Block(0x100), 305, kTimeOutNs},
};

INSTANTIATE_TEST_SUITE_P(Sends, LineKeeperSecondSendTest, ::testing::ValuesIn(kSecondSends),
                         [](const ::testing::TestParamInfo<SecondSendCase>& info) {
                             return std::string(info.param.name);
                         });

// At the time-out, bytes that began an answer and stopped are cut: their first byte is garbage,
// and an acknowledge held behind it is still taken.
TEST(LineKeeperStateTest, CutAtTheTimeOutFreesAnAnswerHeldBehindAStrayByte) {
    LineKeeper keeper;
    keeper.Reset(kByteNs, kTimeOutNs);
    keeper.Sent(W, Write(0x100), kStart);
    keeper.Departed(kStart);
    EXPECT_TRUE(keeper.Take(QByteArray(1, 0x57), kStart + 5 * kMs).empty());
    EXPECT_TRUE(keeper.Take(Ack(), kStart + 25 * kMs).empty()) << "W 06 may begin a read reply";
    std::vector<std::string> cut;
    for (const Answer& a : keeper.CutIncomplete(kStart + 300 * kMs))
        cut.push_back(Describe(a, keeper.FrameOnLine()));
    EXPECT_EQ(cut, (std::vector<std::string>{"garbage", "ack mine"}));
    EXPECT_TRUE(keeper.CutIncomplete(kStart + 600 * kMs).empty());
}

// A reply whose first piece came before the time-out and the rest well after it: what can still
// grow into the reply the frame on the line asked for is kept at the time-out and joined with
// the rest; what cannot is cut.
struct PiecesCase {
    const char* name;
    SentFrame kind;
    QByteArray frame;
    QByteArray first;  // 1 ms before the time-out
    QByteArray rest;   // 100 ms after it
    std::vector<std::string> atTimeOut;
    std::vector<std::string> withTheRest;
};

void PrintTo(const PiecesCase& c, std::ostream* os) { *os << c.name; }

class LineKeeperPiecesTest : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(LineKeeperPiecesTest, JoinedAcrossTheTimeOutOnlyForTheFrameOnTheLine) {
    const PiecesCase& c = GetParam();
    LineKeeper keeper;
    keeper.Reset(kByteNs, kTimeOutNs);
    keeper.Sent(c.kind, c.frame, kStart);
    keeper.Departed(kStart);
    EXPECT_TRUE(keeper.Take(c.first, kStart + 299 * kMs).empty());
    std::vector<std::string> cut, joined;
    for (const Answer& a : keeper.CutIncomplete(kStart + 340 * kMs))
        cut.push_back(Describe(a, keeper.FrameOnLine()));
    keeper.Sent(c.kind, c.frame, kStart + 340 * kMs);  // the repeat
    keeper.Departed(kStart + 340 * kMs);
    for (const Answer& a : keeper.Take(c.rest, kStart + 400 * kMs))
        joined.push_back(Describe(a, keeper.FrameOnLine()));
    EXPECT_EQ(cut, c.atTimeOut);
    EXPECT_EQ(joined, c.withTheRest);
}

const PiecesCase kPieces[] = {
    {"ReadReply",
     R,
     ReadRequestFrame(0x200, 16),
     Block(0x200).left(11),
     Block(0x200).mid(11),
     {},
     {"block for request"}},
    {"ReadReplyHeaderOnly",
     R,
     ReadRequestFrame(0x200, 16),
     Block(0x200).left(3),
     Block(0x200).mid(3),
     {},
     {"block for request"}},
    {"LinkReply",
     SentFrame::Handshake,
     "PROGRAM",
     Link().left(1),
     Link().mid(1),
     {},
     {"link for request"}},
    {"IdentReply",
     SentFrame::Ident,
     QByteArray(1, 0x02),
     Ident().left(6),
     Ident().mid(6),
     {},
     {"ident for request"}},
    // The reply of another block is none the frame asked for: cut, and its rest is garbage,
    // its closing 06h among it (it comes amid a flood of garbage).
    {"ReplyOfAnotherBlock",
     R,
     ReadRequestFrame(0x200, 16),
     Block(0x1F0).left(11),
     Block(0x1F0).mid(11),
     {"garbage"},
     {"garbage"}},
};

INSTANTIATE_TEST_SUITE_P(Pieces, LineKeeperPiecesTest, ::testing::ValuesIn(kPieces),
                         [](const ::testing::TestParamInfo<PiecesCase>& info) {
                             return std::string(info.param.name);
                         });

// A read request sent twice, then the next frame: the radio may still be answering the read's
// repeat, and that reply may straddle the next frame's time-out. It is joined then, and taken as
// the answer of the frame before; the reply of a read sent once is cut as before.
TEST(LineKeeperStateTest, ReplyOfAReadSentTwiceIsJoinedAcrossTheNextFramesTimeOut) {
    for (const int sends : {1, 2}) {
        SCOPED_TRACE(sends == 1 ? "read sent once" : "read sent twice");
        LineKeeper keeper;
        keeper.Reset(kByteNs, kTimeOutNs);
        const QByteArray read = ReadRequestFrame(0x3D00, 16);
        for (int i = 0; i < sends; ++i) {
            keeper.Sent(R, read, kStart + i * 300 * kMs);
            keeper.Departed(kStart + i * 300 * kMs);
        }
        const int64_t next = kStart + 700 * kMs;
        keeper.Sent(R, ReadRequestFrame(0x40, 16), next);
        keeper.Departed(next);
        EXPECT_TRUE(keeper.Take(Block(0x3D00).left(10), next + 299 * kMs).empty());
        std::vector<std::string> cut, joined;
        for (const Answer& a : keeper.CutIncomplete(next + 340 * kMs))
            cut.push_back(Describe(a, keeper.FrameOnLine()));
        for (const Answer& a : keeper.Take(Block(0x3D00).mid(10), next + 400 * kMs))
            joined.push_back(Describe(a, keeper.FrameOnLine()));
        if (sends == 2) {
            EXPECT_EQ(cut, std::vector<std::string>{});
            EXPECT_EQ(joined, std::vector<std::string>{"block"});
        } else {
            EXPECT_EQ(cut, std::vector<std::string>{"garbage"});
            EXPECT_EQ(joined, std::vector<std::string>{"garbage"});
        }
    }
}

// A line that takes no time (a pseudo-terminal, known by its port): an answer is never too soon.
TEST(LineKeeperStateTest, OnALineThatTakesNoTimeNoAnswerIsTooSoon) {
    LineKeeper keeper;
    keeper.Reset(0, kTimeOutNs);
    keeper.Sent(W, Write(0x100), kStart);
    keeper.Departed(kStart);
    const std::vector<Answer> answers = keeper.Take(Ack(), kStart);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].fit, AnswerFit::Mine);
}

}  // namespace
}  // namespace meridant
