// The radio simulator itself: what it answers, what it stores and what it reports as harm a
// real radio would suffer. The exchange tests rely on these rules.
#include <gtest/gtest.h>

#include <chrono>

#include "support/fake_link_clock.h"
#include "support/radio_simulator.h"

namespace meridant::test {
namespace {

using Kind = RadioSimulator::FrameKind;
using Fault = RadioSimulator::Fault;
using Rule = RadioSimulator::FaultRule;

QByteArray WriteFrame(int address, uint8_t fill) {
    QByteArray frame(22, static_cast<char>(fill));
    frame[0] = 0x57;
    frame[1] = static_cast<char>(address >> 8);
    frame[2] = static_cast<char>(address & 0xFF);
    frame[3] = 0x10;
    unsigned sum = 0;
    for (int i = 1; i <= 19; ++i) sum += static_cast<uint8_t>(frame[i]);
    frame[20] = static_cast<char>(sum & 0xFF);
    frame[21] = 0x06;
    return frame;
}

QByteArray ReadRequest(int address) {
    return QByteArray::fromHex(QByteArray::number(0x52000010 | (address << 8), 16));
}

// All reply parts of one Feed joined.
QByteArray Reply(RadioSimulator& radio, const QByteArray& bytes) {
    QByteArray all;
    for (const RadioSimulator::ReplyPart& part : radio.Feed(bytes)) all += part.bytes;
    return all;
}

TEST(RadioSimulatorTest, AnswersFramesFedByteByByte) {
    RadioSimulator radio;
    radio.FillPattern(1);
    QByteArray replies;
    for (const char c : QByteArray("PROGRAM\x02", 8) + ReadRequest(0x0120))
        replies += Reply(radio, QByteArray(1, c));
    EXPECT_EQ(replies, QByteArray("TO\x06", 3) + radio.IdentReply() + radio.ReadReply(0x0120));
    EXPECT_EQ(radio.Transcript(), (QStringList{"PROGRAM", "ID", "R 0120"}));
    // Before a handshake the radio answers nothing but END.
    RadioSimulator fresh;
    EXPECT_TRUE(Reply(fresh, QByteArray(1, 0x02)).isEmpty());
    EXPECT_EQ(Reply(fresh, "END"), QByteArray(1, 0x06));
}

TEST(RadioSimulatorTest, StoresGoodWriteFramesAndAsksForDamagedOnesAgain) {
    RadioSimulator radio;
    Reply(radio, "PROGRAM");
    EXPECT_EQ(Reply(radio, WriteFrame(0x0200, 0xAB)), QByteArray(1, 0x06));
    EXPECT_EQ(radio.memory[0x0200], 0xAB);
    QByteArray damaged = WriteFrame(0x0210, 0xCD);
    damaged[20] = static_cast<char>(damaged[20] + 1);
    EXPECT_EQ(Reply(radio, damaged), QByteArray(1, 0x0A));
    EXPECT_EQ(radio.memory[0x0210], 0x00);
    EXPECT_TRUE(radio.Violations().isEmpty());
}

TEST(RadioSimulatorTest, ReportsWritesARealRadioMustNotGet) {
    struct Case {
        int address;
        bool harmful;
    };
    for (const Case& c : {Case{0x0010, true}, Case{0x00F0, true}, Case{0x0000, true},
                          Case{0x3D00, false}, Case{0x3D10, true}, Case{0x0100, false}}) {
        RadioSimulator radio;
        Reply(radio, "PROGRAM");
        Reply(radio, WriteFrame(c.address, 0x11));
        EXPECT_EQ(!radio.Violations().isEmpty(), c.harmful) << c.address;
    }
    RadioSimulator outside;
    Reply(outside, WriteFrame(0x0100, 0x11));
    EXPECT_FALSE(outside.Violations().isEmpty());
}

TEST(RadioSimulatorTest, TestBytesMayBeWrittenOnlyInAFactorySessionThatReadThem) {
    RadioSimulator radio;
    radio.factoryHandshake = "FACTORY";
    radio.memory[0x0000] = 0x42;
    EXPECT_EQ(Reply(radio, "FACTORY"), QByteArray("TO\x06", 3));
    EXPECT_TRUE(radio.InFactorySession());
    Reply(radio, WriteFrame(0x0000, 0x33));
    EXPECT_EQ(radio.Violations().size(), 1);  // not read first

    radio.ClearLog();
    Reply(radio, "FACTORY");
    EXPECT_EQ(Reply(radio, ReadRequest(0x0000)), radio.ReadReply(0x0000));
    EXPECT_EQ(Reply(radio, WriteFrame(0x0000, 0x33)), QByteArray(1, 0x06));
    EXPECT_TRUE(radio.Violations().isEmpty());
    EXPECT_EQ(radio.memory[0x0000], 0x33);
    // The ordinary handshake that follows ends the factory session at once.
    Reply(radio, "PROGRAM");
    EXPECT_FALSE(radio.InFactorySession());
    Reply(radio, WriteFrame(0x0000, 0x44));
    EXPECT_EQ(radio.Violations().size(), 1);
    EXPECT_EQ(radio.Transcript(),
              (QStringList{"FACTORY", "R 0000", "W 0000", "PROGRAM", "W 0000"}));
}

TEST(RadioSimulatorTest, FaultRulesApplyToTheirFramesAndCount) {
    RadioSimulator radio;
    radio.AddFault({Kind::Any, -1, Fault::Silence, 2});
    radio.AddFault({Kind::Read, 0x0130, Fault::OtherBlock, 1});
    EXPECT_TRUE(Reply(radio, "PROGRAM").isEmpty());
    EXPECT_TRUE(Reply(radio, "PROGRAM").isEmpty());
    EXPECT_EQ(Reply(radio, "PROGRAM"), QByteArray("TO\x06", 3));
    EXPECT_EQ(Reply(radio, ReadRequest(0x0130)), radio.ReadReply(0x0120));
    EXPECT_EQ(Reply(radio, ReadRequest(0x0130)), radio.ReadReply(0x0130));

    radio.AddFault({Kind::Write, -1, Fault::ResendRequest, -1});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Reply(radio, WriteFrame(0x0200, 1)), QByteArray(1, 0x0A));
    EXPECT_EQ(radio.memory[0x0200], 0x00);  // a frame answered with 0Ah is not stored
}

// On a 9600-baud line: a frame written at t arrives complete after its bytes have passed, and
// the reply reaches the program once its own bytes have passed too.
constexpr int64_t kByte = RadioSimulator::kByteNs;

// A moment on the steady clock after anything fed so far.
int64_t Soon() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count() +
           1000000000;
}

TEST(RadioSimulatorTest, RepliesAreTimedByTheLine) {
    RadioSimulator radio;
    const int64_t t = Soon();
    std::vector<RadioSimulator::ReplyPart> parts = radio.FeedAt("PROGRAM", t, kByte);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].dueNs, t + (7 + 3) * kByte);
    parts = radio.FeedAt(WriteFrame(0x0200, 0x11), t + kByte * 100, kByte);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].dueNs, t + kByte * (100 + 22 + 1));
    // A reply held back: after the delay, and the radio answers nothing sooner.
    radio.AddFault({Kind::Write, 0x0210, Fault::Delay, 1, 350});
    parts = radio.FeedAt(WriteFrame(0x0210, 0x22), t + kByte * 200, kByte);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].dueNs, t + kByte * (200 + 22 + 1) + int64_t{350} * 1000000);
    EXPECT_EQ(radio.memory[0x0210], 0x22);  // taken, answered late
}

TEST(RadioSimulatorTest, DoubledAcknowledgeComesByteByByteForAFrameNotTaken) {
    for (const int64_t byteNs : {int64_t{0}, kByte}) {
        RadioSimulator radio;
        Reply(radio, "PROGRAM");
        radio.AddFault({Kind::Write, 0x0200, Fault::DoubledAck, 1});
        const int64_t t = Soon();
        const std::vector<RadioSimulator::ReplyPart> parts =
            radio.FeedAt(WriteFrame(0x0200, 0x33), t, byteNs);
        ASSERT_EQ(parts.size(), 2u) << byteNs;
        EXPECT_EQ(parts[0].bytes, QByteArray(1, 0x06));
        EXPECT_EQ(parts[1].bytes, QByteArray(1, 0x06));
        EXPECT_EQ(parts[1].dueNs - parts[0].dueNs, kByte) << byteNs;
        EXPECT_EQ(radio.memory[0x0200], 0x00) << byteNs;
        ASSERT_EQ(radio.AppliedFaults().size(), 1u);
        EXPECT_EQ(radio.AppliedFaults()[0].fault, Fault::DoubledAck);
    }
}

TEST(RadioSimulatorTest, BusyRadioDropsAFrameThatArrivesWhileItIsStillAnswering) {
    RadioSimulator radio;
    radio.dropWhileAnswering = true;
    Reply(radio, "PROGRAM");
    const int64_t t = Soon();
    // A late acknowledge: the repeat sent after 300 ms comes while the radio still answers.
    radio.AddFault({Kind::Write, 0x0200, Fault::Delay, 1, 350});
    ASSERT_EQ(radio.FeedAt(WriteFrame(0x0200, 0x44), t, kByte).size(), 1u);
    EXPECT_TRUE(radio.FeedAt(WriteFrame(0x0200, 0x44), t + 300000000, kByte).empty());
    EXPECT_EQ(radio.DroppedFrames(), 1);
    // After the late answer it listens again.
    EXPECT_EQ(radio.FeedAt(WriteFrame(0x0210, 0x55), t + 400000000, kByte).size(), 1u);
    EXPECT_EQ(radio.memory[0x0210], 0x55);
    // A frame that starts before the second byte of a doubled acknowledge has gone out is
    // lost; one that starts after it is taken.
    radio.AddFault({Kind::Write, 0x0220, Fault::DoubledAck, 1});
    const std::vector<RadioSimulator::ReplyPart> doubled =
        radio.FeedAt(WriteFrame(0x0220, 0x66), t + 500000000, 0);
    ASSERT_EQ(doubled.size(), 2u);
    EXPECT_TRUE(radio.FeedAt(WriteFrame(0x0230, 0x77), doubled[0].dueNs, 0).empty());
    EXPECT_EQ(radio.memory[0x0230], 0x00);
    EXPECT_EQ(radio.FeedAt(WriteFrame(0x0230, 0x77), doubled[1].dueNs, 0).size(), 1u);
    EXPECT_EQ(radio.memory[0x0230], 0x77);
    EXPECT_EQ(radio.DroppedFrames(), 2);
    EXPECT_EQ(radio.WriteAddresses(), (std::vector<int>{0x0200, 0x0210, 0x0220, 0x0230}));
}

TEST(RadioSimulatorTest, ChosenFaultsApplyWhereNoScriptedRuleDoes) {
    RadioSimulator radio;
    Reply(radio, "PROGRAM");
    int asked = 0;
    radio.chooseFault =
        [&asked](const RadioSimulator::Frame& frame) -> std::optional<RadioSimulator::FaultRule> {
        ++asked;
        if (frame.address == 0x0300)
            return RadioSimulator::FaultRule{Kind::Write, -1, Fault::Silence};
        return std::nullopt;
    };
    radio.AddFault({Kind::Write, 0x0310, Fault::ResendRequest, 1});
    EXPECT_TRUE(Reply(radio, WriteFrame(0x0300, 1)).isEmpty());
    EXPECT_EQ(Reply(radio, WriteFrame(0x0310, 1)), QByteArray(1, 0x0A));
    EXPECT_EQ(Reply(radio, WriteFrame(0x0320, 1)), QByteArray(1, 0x06));
    EXPECT_EQ(asked, 2);  // not for the frame a scripted rule took
    ASSERT_EQ(radio.AppliedFaults().size(), 2u);
    EXPECT_EQ(radio.AppliedFaults()[0].address, 0x0300);
    EXPECT_EQ(radio.AppliedFaults()[1].fault, Fault::ResendRequest);
}

// A reset loses the write frames taken last, newest first, whatever block they wrote; the rule
// waits for the write that arms it and the radio goes on answering.
TEST(RadioSimulatorTest, ResetLosesTheWritesTakenLast) {
    RadioSimulator radio;
    Reply(radio, "PROGRAM");
    Rule reset{Kind::Any, -1, Fault::Reset};
    reset.lostBlocks = 3;
    reset.afterWriteOf = 0x0220;
    radio.AddFault(reset);
    Reply(radio, WriteFrame(0x0200, 0xAA));
    Reply(radio, WriteFrame(0x0210, 0xBB));
    Reply(radio, WriteFrame(0x0210, 0xCC));
    EXPECT_EQ(Reply(radio, WriteFrame(0x0220, 0xDD)), QByteArray(1, 0x06));
    EXPECT_EQ(radio.memory[0x0220], 0xDD);  // not yet: the rule waits for the frame after it
    // The read that meets the reset is answered from what the radio holds after it.
    const QByteArray reply = Reply(radio, ReadRequest(0x0210));
    EXPECT_EQ(reply, radio.ReadReply(0x0210));
    EXPECT_EQ(reply.mid(4, 16), QByteArray(16, 0x00));
    EXPECT_EQ(radio.memory[0x0200], 0xAA);
    EXPECT_EQ(radio.memory[0x0210], 0x00);  // both writes of 0210h lost
    EXPECT_EQ(radio.memory[0x021F], 0x00);
    EXPECT_EQ(radio.memory[0x0220], 0x00);
    ASSERT_EQ(radio.AppliedFaults().size(), 1u);
    EXPECT_EQ(radio.AppliedFaults()[0].kind, Kind::Read);
    // A new session starts with an empty cache: a reset then loses nothing written before.
    Rule atEnd{Kind::End, -1, Fault::Reset};
    atEnd.lostBlocks = 5;
    radio.AddFault(atEnd);
    Reply(radio, "PROGRAM");
    EXPECT_EQ(Reply(radio, "END"), QByteArray(1, 0x06));
    EXPECT_EQ(radio.memory[0x0200], 0xAA);
    EXPECT_FALSE(radio.InSession());
}

// A loss takes back the newest writes the radio acknowledged, in the order it acknowledged
// them, rewrites and writes of an earlier session included; a block lost is no longer one it
// acknowledged, so the next loss reaches further back.
TEST(RadioSimulatorTest, LossTakesBackTheNewestAcknowledgedWrites) {
    RadioSimulator radio;
    Reply(radio, "PROGRAM");
    Reply(radio, WriteFrame(0x0200, 0x11));
    Reply(radio, WriteFrame(0x0210, 0x22));
    Reply(radio, "END");
    Reply(radio, "PROGRAM");
    Reply(radio, WriteFrame(0x0200, 0x33));
    Reply(radio, WriteFrame(0x0220, 0x44));
    radio.LoseLastAcknowledged(2);
    EXPECT_EQ(radio.memory[0x0220], 0x00);
    EXPECT_EQ(radio.memory[0x0200], 0x11);  // back to its first write
    EXPECT_EQ(radio.memory[0x0210], 0x22);
    EXPECT_TRUE(radio.InSession());
    EXPECT_EQ(Reply(radio, ReadRequest(0x0200)), radio.ReadReply(0x0200));
    radio.LoseLastAcknowledged(1);
    EXPECT_EQ(radio.memory[0x0210], 0x00);  // written in the session before
    EXPECT_EQ(radio.memory[0x0200], 0x11);
    radio.LoseLastAcknowledged(5, true);
    EXPECT_EQ(radio.memory[0x0200], 0x00);
    EXPECT_FALSE(radio.InSession());
    EXPECT_TRUE(Reply(radio, ReadRequest(0x0200)).isEmpty());
    ASSERT_EQ(radio.Losses().size(), 3u);
    EXPECT_EQ(radio.Losses()[0].lost, 2);
    EXPECT_EQ(radio.Losses()[2].blocks, 5);
    EXPECT_EQ(radio.Losses()[2].lost, 1);
    EXPECT_TRUE(radio.Losses()[2].leftSession);
    EXPECT_TRUE(radio.Violations().isEmpty()) << radio.Violations().join('\n').toStdString();
}

// A loss put on a frame comes at its moment: before the radio takes the frame, or later, between
// that frame and the next (a read then shows what the radio held before it); one that leaves
// the session before the frame is taken loses the frame with it.
TEST(RadioSimulatorTest, LossRuleComesAtItsMoment) {
    constexpr int64_t kMsNs = 1000000;
    struct Case {
        const char* name;
        int lossAfterMs;
        bool leaveSession;
        bool readShowsTheLoss;
        bool readAnswered;
    };
    const Case cases[] = {
        {"BeforeTheReadIsTaken", 0, false, true, true},
        {"AfterTheReadWasTaken", 40, false, false, true},
        {"BeforeTheReadLeavingTheSession", 0, true, true, false},
        {"AfterTheReadLeavingTheSession", 40, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioSimulator radio;
        radio.FeedAt("PROGRAM", 0, 0);
        radio.FeedAt(WriteFrame(0x0200, 0xAA), kMsNs, 0);
        Rule loss{Kind::Read, 0x0200, Fault::Loss};
        loss.lostBlocks = 1;
        loss.lossAfterMs = c.lossAfterMs;
        loss.leaveSession = c.leaveSession;
        radio.AddFault(loss);
        QByteArray reply;
        for (const auto& part : radio.FeedAt(ReadRequest(0x0200), 10 * kMsNs, 0))
            reply += part.bytes;
        EXPECT_EQ(reply.isEmpty(), !c.readAnswered);
        if (c.readAnswered) {
            EXPECT_EQ(static_cast<uint8_t>(reply.at(4)), c.readShowsTheLoss ? 0x00 : 0xAA);
        }
        const std::vector<int64_t> moments = radio.TakeLossMoments();
        if (c.lossAfterMs == 0) {
            EXPECT_TRUE(moments.empty());
            EXPECT_EQ(radio.memory[0x0200], 0x00);
            // The read is taken after the loss.
            ASSERT_EQ(radio.Losses().size(), 1u);
            EXPECT_EQ(radio.Losses()[0].framesBefore, 2u);
            continue;
        }
        ASSERT_EQ(moments, std::vector<int64_t>{(10 + c.lossAfterMs) * kMsNs});
        radio.ApplyLossesDue(moments[0] - 1);
        EXPECT_EQ(radio.memory[0x0200], 0xAA);
        EXPECT_TRUE(radio.InSession());
        // The next frame arrives after the moment: the loss comes first.
        reply.clear();
        for (const auto& part : radio.FeedAt(ReadRequest(0x0200), moments[0], 0))
            reply += part.bytes;
        EXPECT_EQ(radio.memory[0x0200], 0x00);
        EXPECT_EQ(radio.InSession(), !c.leaveSession);
        EXPECT_EQ(reply.isEmpty(), c.leaveSession);
        ASSERT_EQ(radio.Losses().size(), 1u);
        EXPECT_EQ(radio.Losses()[0].atNs, moments[0]);
        EXPECT_EQ(radio.Losses()[0].framesBefore, 3u);
    }
}

// Behind the simulated port a loss put off comes at its moment on the clock, with no frame after
// it.
TEST(RadioSimulatorTest, LossPutOffComesOnTheClockBehindThePort) {
    constexpr int64_t kMsNs = 1000000;
    FakeLinkClock clock;
    RadioSimulator radio;
    SimulatedSerialPort port(&radio);
    port.UseClock(&clock);
    port.SetWireBaud(9600);
    port.SetCommPort(1);
    ASSERT_TRUE(port.SetPortOpen(true));
    Rule loss{Kind::End, -1, Fault::Loss};
    loss.lostBlocks = 1;
    loss.lossAfterMs = 200;
    radio.AddFault(loss);
    port.Output("PROGRAM");
    port.Output(WriteFrame(0x0200, 0xAA));
    port.Output("END");
    clock.RunFor(150 * kMsNs);
    EXPECT_EQ(radio.memory[0x0200], 0xAA);
    EXPECT_TRUE(radio.Losses().empty());
    clock.RunFor(200 * kMsNs);
    EXPECT_EQ(radio.memory[0x0200], 0x00);
    ASSERT_EQ(radio.Losses().size(), 1u);
    EXPECT_EQ(radio.Losses()[0].framesBefore, 3u);
}

// Rules that change one reply: a write acknowledged and lost, a byte damaged, END refused with
// 0Ah (the radio stays in the session and takes the frame sent again), the rule of a later
// frame.
TEST(RadioSimulatorTest, RulesChangeTheRepliesOfTheirFrames) {
    RadioSimulator radio;
    Reply(radio, "PROGRAM");
    radio.AddFault({Kind::Write, 0x0200, Fault::LostWrite});
    EXPECT_EQ(Reply(radio, WriteFrame(0x0200, 0x11)), QByteArray(1, 0x06));
    EXPECT_EQ(radio.memory[0x0200], 0x00);

    Rule killed{Kind::Ident, -1, Fault::DamagedByte};
    killed.byteAt = 14;
    killed.byteXor = 0x01;
    radio.AddFault(killed);
    QByteArray expected = radio.IdentReply();
    expected[14] = 0x01;
    EXPECT_EQ(Reply(radio, QByteArray(1, 0x02)), expected);
    EXPECT_EQ(Reply(radio, QByteArray(1, 0x02)), radio.IdentReply());  // once

    radio.AddFault({Kind::End, -1, Fault::ResendRequest});
    EXPECT_EQ(Reply(radio, "END"), QByteArray(1, 0x0A));
    EXPECT_TRUE(radio.InSession());
    EXPECT_EQ(Reply(radio, WriteFrame(0x0200, 0x22)), QByteArray(1, 0x06));
    EXPECT_EQ(radio.memory[0x0200], 0x22);
    EXPECT_EQ(Reply(radio, "END"), QByteArray(1, 0x06));
    EXPECT_FALSE(radio.InSession());

    Rule third{Kind::Any, -1, Fault::Silence};
    third.afterFrames = 2;
    radio.AddFault(third);
    EXPECT_FALSE(Reply(radio, "PROGRAM").isEmpty());
    EXPECT_FALSE(Reply(radio, QByteArray(1, 0x02)).isEmpty());
    EXPECT_TRUE(Reply(radio, ReadRequest(0x0040)).isEmpty());
    EXPECT_FALSE(Reply(radio, ReadRequest(0x0040)).isEmpty());
    EXPECT_TRUE(radio.Violations().isEmpty());
}

// A refusal the line holds back reaches the program while the next frame is on the line, after
// the stray 06h that came before it.
TEST(RadioSimulatorTest, RefusalHeldUntilTheNextFrameComesWithIt) {
    RadioSimulator radio;
    Reply(radio, "PROGRAM");
    Rule rule{Kind::Write, 0x3D00, Fault::StrayAck};
    rule.refuse = true;
    rule.strayMs = 2;
    rule.holdUntilNextFrame = true;
    radio.AddFault(rule);
    const int64_t t = Soon();
    std::vector<RadioSimulator::ReplyPart> parts = radio.FeedAt(WriteFrame(0x3D00, 0x33), t, kByte);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].bytes, QByteArray(1, 0x06));
    EXPECT_EQ(radio.memory[0x3D00], 0x00);
    const int64_t endAt = t + 100000000;
    parts = radio.FeedAt("END", endAt, kByte);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].bytes, QByteArray(1, 0x0A));
    EXPECT_GT(parts[0].dueNs, endAt);
    EXPECT_LT(parts[0].dueNs, endAt + 3 * kByte);  // END is still on the line
    EXPECT_EQ(parts[1].bytes, QByteArray(1, 0x06));
}

// Faults by turn: every third frame answered with garbage, the write frame taken all the same.
TEST(RadioSimulatorTest, GarbageByTurnKeepsTheFrame) {
    RadioSimulator radio;
    radio.chooseFault = FaultsByTurn({.garbageEvery = 3});
    Reply(radio, "PROGRAM");
    Reply(radio, WriteFrame(0x0200, 0x11));
    EXPECT_EQ(Reply(radio, WriteFrame(0x0210, 0x22)), QByteArray(1, 0x55));
    EXPECT_EQ(radio.memory[0x0210], 0x22);
    EXPECT_EQ(Reply(radio, WriteFrame(0x0220, 0x33)), QByteArray(1, 0x06));
}

// Once the cable is off the radio gets nothing, the frame it met included, and the line
// delivers its chatter for ever, to the open port only, in the simulated time.
TEST(RadioSimulatorTest, CableOffLeavesALineThatChatters) {
    FakeLinkClock clock;
    RadioSimulator radio;
    radio.chatter.bytes = QByteArray("\xF0\x0F", 2);
    SimulatedSerialPort port(&radio);
    port.UseClock(&clock);
    port.SetCommPort(1);
    ASSERT_TRUE(port.SetPortOpen(true));
    port.SetRThreshold(1);
    QByteArray received;
    QObject::connect(&port, &SerialPort::OnComm, [&] { received += port.Input(); });
    port.Output("PROGRAM");
    clock.RunFor(10000000);
    EXPECT_EQ(received, QByteArray("TO\x06", 3));
    radio.AddFault({Kind::Write, 0x0200, Fault::CableOff});
    received.clear();
    port.Output(WriteFrame(0x0200, 0x44));
    ASSERT_TRUE(radio.CableOffSinceNs().has_value());
    EXPECT_EQ(*radio.CableOffSinceNs(), clock.NowNs());
    clock.RunFor(100000000);
    EXPECT_EQ(received, QByteArray("\xF0\x0F\xF0\x0F\xF0", 5));  // 20, 40 .. 100 ms
    EXPECT_EQ(radio.memory[0x0200], 0x00);
    port.Output("END");
    port.SetPortOpen(false);
    clock.RunFor(100000000);
    EXPECT_EQ(received.size(), 5);
    EXPECT_EQ(port.ChatterBytes(), 10);
    ASSERT_TRUE(port.SetPortOpen(true));
    received.clear();
    clock.RunFor(40000000);
    EXPECT_EQ(received, QByteArray("\xF0\x0F", 2));
    EXPECT_EQ(radio.Transcript(), (QStringList{"PROGRAM", "W 0200"}));
    // A flood: random bytes, the same on every run.
    radio.chatter.random = true;
    EXPECT_NE(radio.ChatterByte(0), radio.ChatterByte(1));
    RadioSimulator other;
    other.chatter.random = true;
    EXPECT_EQ(other.ChatterByte(7), radio.ChatterByte(7));
}

// The radio's pace: link replies and acknowledges each after their own time, and a change of
// pace from a chosen frame on (after so many frames, or after the write of a block).
TEST(RadioSimulatorTest, AnswersEachKindOfFrameAtItsPace) {
    constexpr int64_t kMsNs = 1000000;
    RadioSimulator radio;
    radio.pace = RadioSimulator::Pace::RepliesAndAcks(40, 5);
    const int64_t t = Soon();
    struct Step {
        QByteArray frame;
        int replyBytes;
        int paceMs;
    };
    const Step steps[] = {{"PROGRAM", 3, 40},
                          {QByteArray(1, 0x02), 16, 40},
                          {ReadRequest(0x0040), 22, 40},
                          {WriteFrame(0x0200, 0x11), 1, 5},
                          {"END", 1, 5}};
    int64_t at = t;
    for (const Step& step : steps) {
        const std::vector<RadioSimulator::ReplyPart> parts = radio.FeedAt(step.frame, at, kByte);
        ASSERT_EQ(parts.size(), 1u) << step.frame.toHex().toStdString();
        // After the frame has passed the line, the pace, then the reply's own bytes.
        EXPECT_EQ(parts[0].dueNs,
                  at + (step.frame.size() + step.replyBytes) * kByte + step.paceMs * kMsNs)
            << step.frame.toHex().toStdString();
        at += kMsNs * 1000;
    }

    // 21 ms quicker from the third frame on; 100 ms once 0210h has been written.
    RadioSimulator changing;
    changing.pace = RadioSimulator::Pace::Every(21);
    changing.ChangePace(RadioSimulator::Pace::Every(0), 2);
    changing.ChangePace(RadioSimulator::Pace::Every(100), 0, 0x0210);
    std::vector<int64_t> waitsMs;
    at = t;
    for (const QByteArray& frame : {QByteArray("PROGRAM"), WriteFrame(0x0200, 1),
                                    WriteFrame(0x0210, 2), WriteFrame(0x0220, 3)}) {
        const std::vector<RadioSimulator::ReplyPart> parts = changing.FeedAt(frame, at, kByte);
        ASSERT_EQ(parts.size(), 1u);
        waitsMs.push_back((parts[0].dueNs - at - (frame.size() + parts[0].bytes.size()) * kByte) /
                          kMsNs);
        at += kMsNs * 1000;
    }
    EXPECT_EQ(waitsMs, (std::vector<int64_t>{21, 21, 0, 100}));
}

// A slow radio that takes every frame answers them in order, each its pace after it took it up;
// one reply can come later still, on top of the pace.
TEST(RadioSimulatorTest, SlowRadioTakesEveryFrameAndAnswersInOrder) {
    constexpr int64_t kMsNs = 1000000;
    RadioSimulator radio;
    radio.pace = RadioSimulator::Pace::Every(200);
    ASSERT_FALSE(radio.dropWhileAnswering);
    const int64_t t = Soon();
    radio.FeedAt("PROGRAM", t, kByte);
    const int64_t w = t + 1000 * kMsNs;
    std::vector<RadioSimulator::ReplyPart> first = radio.FeedAt(WriteFrame(0x0200, 1), w, kByte);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].dueNs, w + 23 * kByte + 200 * kMsNs);
    // The same frame again 100 ms later, while the first is still being answered: taken, and
    // answered the pace after the first answer has gone out.
    std::vector<RadioSimulator::ReplyPart> again =
        radio.FeedAt(WriteFrame(0x0200, 1), w + 100 * kMsNs, kByte);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].dueNs, first[0].dueNs + 200 * kMsNs + kByte);
    EXPECT_EQ(radio.DroppedFrames(), 0);
    // One acknowledge 550 ms late on top of the pace.
    radio.AddFault({Kind::Write, 0x0210, Fault::Delay, 1, 550});
    const int64_t w2 = w + 2000 * kMsNs;
    std::vector<RadioSimulator::ReplyPart> late = radio.FeedAt(WriteFrame(0x0210, 2), w2, kByte);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].dueNs, w2 + 23 * kByte + (200 + 550) * kMsNs);
    std::vector<RadioSimulator::ReplyPart> next =
        radio.FeedAt(WriteFrame(0x0220, 3), w2 + 300 * kMsNs, kByte);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].dueNs, late[0].dueNs + 200 * kMsNs + kByte);
    EXPECT_EQ(radio.memory[0x0210], 2);
    EXPECT_EQ(radio.memory[0x0220], 3);
    EXPECT_EQ(radio.WriteAddresses(), (std::vector<int>{0x0200, 0x0200, 0x0210, 0x0220}));
}

// 0Ah at the radio's own pace: every write frame of one block refused after its time, for ever,
// and never stored; the other blocks are taken.
TEST(RadioSimulatorTest, RefusesABlockWithResendRequestsAtItsPace) {
    constexpr int64_t kMsNs = 1000000;
    RadioSimulator radio;
    radio.pace = RadioSimulator::Pace::Every(10);
    radio.FeedAt("PROGRAM", Soon(), kByte);
    radio.AddFault({Kind::Write, 0x0300, Fault::ResendRequest, -1, 240});
    int64_t at = Soon() + 1000 * kMsNs;
    for (int i = 0; i < 20; ++i) {
        const std::vector<RadioSimulator::ReplyPart> parts =
            radio.FeedAt(WriteFrame(0x0300, 0x77), at, kByte);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].bytes, QByteArray(1, 0x0A));
        EXPECT_EQ(parts[0].dueNs, at + 23 * kByte + 250 * kMsNs) << "send " << i;
        at = parts[0].dueNs;
    }
    EXPECT_EQ(radio.memory[0x0300], 0x00);
    const std::vector<RadioSimulator::ReplyPart> other =
        radio.FeedAt(WriteFrame(0x0310, 0x78), at, kByte);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].bytes, QByteArray(1, 0x06));
    EXPECT_EQ(radio.memory[0x0310], 0x78);
}

// A reply handed over in pieces, and the program stalled from the first piece: the later pieces
// reach the line in time but are handled only at the end of the stall.
TEST(RadioSimulatorTest, ReplyInPiecesWithTheProgramStalledBetween) {
    constexpr int64_t kMsNs = 1000000;
    for (const int stallMs : {0, 45, 150, 350}) {
        FakeLinkClock clock;
        RadioSimulator radio;
        radio.FillPattern(4);
        SimulatedSerialPort port(&radio);
        port.UseClock(&clock);
        port.SetWireBaud(9600);
        port.SetCommPort(1);
        ASSERT_TRUE(port.SetPortOpen(true));
        port.SetRThreshold(1);
        std::vector<std::pair<int64_t, QByteArray>> received;
        QObject::connect(&port, &SerialPort::OnComm,
                         [&] { received.emplace_back(clock.NowNs(), port.Input()); });
        port.Output("PROGRAM");
        clock.RunFor(100 * kMsNs);
        received.clear();
        Rule split{Kind::Read, 0x0200, Fault::Split};
        split.pieces = 3;
        split.gapMs = 2;
        split.stallMs = stallMs;
        radio.AddFault(split);
        const int64_t sent = clock.NowNs();
        port.Output(ReadRequest(0x0200));
        clock.RunFor(1000 * kMsNs);
        ASSERT_EQ(received.size(), 3u) << stallMs;
        QByteArray whole;
        for (const auto& piece : received) whole += piece.second;
        EXPECT_EQ(whole, radio.ReadReply(0x0200));
        EXPECT_EQ(received[0].second.size(), 7);
        // The first piece when its bytes have passed the line; the others, sent at once after
        // it, at the line's pace or at the end of the stall.
        const int64_t firstAt = sent + (4 + 7) * kByte;
        EXPECT_EQ(received[0].first, firstAt) << stallMs;
        const int64_t lineAt = firstAt + 7 * kByte;
        EXPECT_EQ(received[1].first, std::max(lineAt, firstAt + stallMs * kMsNs)) << stallMs;
        EXPECT_EQ(received[2].first, std::max(lineAt + 8 * kByte, firstAt + stallMs * kMsNs))
            << stallMs;
    }
}

// A reset that leaves the session, armed by the second write of a block (a block written again
// during the read-back): the writes in the cache are lost and the radio answers nothing but the
// handshake (and END) until a new session; a write meanwhile harms nothing.
TEST(RadioSimulatorTest, ResetOutOfTheSessionAfterABlockWrittenAgain) {
    RadioSimulator radio;
    Reply(radio, "PROGRAM");
    Rule reset{Kind::Any, -1, Fault::Reset};
    reset.lostBlocks = 2;
    reset.leaveSession = true;
    reset.afterWriteOf = 0x0210;
    reset.afterWriteTimes = 2;
    radio.AddFault(reset);
    Reply(radio, WriteFrame(0x0200, 0xAA));
    Reply(radio, WriteFrame(0x0210, 0xBB));
    EXPECT_EQ(Reply(radio, ReadRequest(0x0210)), radio.ReadReply(0x0210));  // not armed yet
    Reply(radio, WriteFrame(0x0220, 0xCC));
    EXPECT_EQ(Reply(radio, WriteFrame(0x0210, 0xBD)), QByteArray(1, 0x06));
    // The read-back of 0210h meets the reset: lost with the session, and 0210h and 0220h with
    // it (the newest two writes).
    EXPECT_TRUE(Reply(radio, ReadRequest(0x0210)).isEmpty());
    EXPECT_FALSE(radio.InSession());
    EXPECT_EQ(radio.memory[0x0200], 0xAA);
    EXPECT_EQ(radio.memory[0x0210], 0xBB);
    EXPECT_EQ(radio.memory[0x0220], 0x00);
    EXPECT_TRUE(Reply(radio, ReadRequest(0x0200)).isEmpty());
    EXPECT_TRUE(Reply(radio, QByteArray(1, 0x02)).isEmpty());
    EXPECT_TRUE(Reply(radio, WriteFrame(0x0220, 0xCC)).isEmpty());
    EXPECT_EQ(radio.memory[0x0220], 0x00);
    EXPECT_TRUE(radio.Violations().isEmpty()) << radio.Violations().join('\n').toStdString();
    EXPECT_EQ(Reply(radio, "END"), QByteArray(1, 0x06));
    EXPECT_EQ(Reply(radio, "PROGRAM"), QByteArray("TO\x06", 3));
    EXPECT_EQ(Reply(radio, ReadRequest(0x0210)), radio.ReadReply(0x0210));
    ASSERT_EQ(radio.AppliedFaults().size(), 1u);
    EXPECT_EQ(radio.AppliedFaults()[0].kind, Kind::Read);
    // Outside a session that no reset ended, a write is still harm.
    Reply(radio, "END");
    Reply(radio, WriteFrame(0x0230, 0x01));
    EXPECT_EQ(radio.Violations().size(), 1);
}

// Noise at a fixed period, whatever the radio answers, from a chosen moment until stopped; only
// the open port gets it.
TEST(RadioSimulatorTest, NoiseAtAFixedPeriodBesidesTheAnswers) {
    constexpr int64_t kMsNs = 1000000;
    FakeLinkClock clock;
    RadioSimulator radio;
    radio.pace = RadioSimulator::Pace::Every(30);
    SimulatedSerialPort port(&radio);
    port.UseClock(&clock);
    port.SetWireBaud(9600);
    port.SetCommPort(1);
    ASSERT_TRUE(port.SetPortOpen(true));
    port.SetRThreshold(1);
    std::vector<std::pair<int64_t, QByteArray>> received;
    QObject::connect(&port, &SerialPort::OnComm,
                     [&] { received.emplace_back(clock.NowNs(), port.Input()); });
    const int64_t start = clock.NowNs();
    port.StartNoise(100 * kMsNs, QByteArray("\xFF\x06", 2));
    port.Output("PROGRAM");
    clock.RunFor(250 * kMsNs);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].first, start + (7 + 3) * kByte + 30 * kMsNs);
    EXPECT_EQ(received[0].second, QByteArray("TO\x06", 3));
    EXPECT_EQ(received[1], std::make_pair(start + 100 * kMsNs, QByteArray(1, char(0xFF))));
    EXPECT_EQ(received[2], std::make_pair(start + 200 * kMsNs, QByteArray(1, 0x06)));
    port.SetPortOpen(false);
    clock.RunFor(200 * kMsNs);  // 300 and 400 ms, to a closed port
    EXPECT_EQ(port.NoiseBytes(), 4);
    ASSERT_TRUE(port.SetPortOpen(true));
    clock.RunFor(100 * kMsNs);
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[3], std::make_pair(start + 500 * kMsNs, QByteArray(1, char(0xFF))));
    port.StopNoise();
    clock.RunFor(1000 * kMsNs);
    EXPECT_EQ(received.size(), 4u);
    // From a chosen moment.
    port.StartNoise(70 * kMsNs, QByteArray(1, 0x55), clock.NowNs() + 5 * kMsNs);
    clock.RunFor(150 * kMsNs);
    ASSERT_EQ(received.size(), 7u);
    EXPECT_EQ(received[6].first - received[5].first, 70 * kMsNs);
}

// The cable back on: the chatter stops and the radio, still in its session, answers again.
TEST(RadioSimulatorTest, CableBackOnStopsTheChatter) {
    constexpr int64_t kMsNs = 1000000;
    FakeLinkClock clock;
    RadioSimulator radio;
    SimulatedSerialPort port(&radio);
    port.UseClock(&clock);
    port.SetCommPort(1);
    ASSERT_TRUE(port.SetPortOpen(true));
    port.SetRThreshold(1);
    QByteArray received;
    QObject::connect(&port, &SerialPort::OnComm, [&] { received += port.Input(); });
    port.Output("PROGRAM");
    radio.AddFault({Kind::Ident, -1, Fault::CableOff});
    port.Output(QByteArray(1, 0x02));
    clock.RunFor(100 * kMsNs);
    EXPECT_EQ(received, QByteArray("TO\x06\xFF\xFF\xFF\xFF\xFF", 8));
    radio.CableOn();
    clock.RunFor(100 * kMsNs);
    EXPECT_EQ(port.ChatterBytes(), 5);
    received.clear();
    port.Output(QByteArray(1, 0x02));
    clock.RunFor(100 * kMsNs);
    EXPECT_EQ(received, radio.IdentReply());
    EXPECT_EQ(radio.Transcript(), (QStringList{"PROGRAM", "ID", "ID"}));
    // Off again: the chatter comes back, once.
    radio.AddFault({Kind::End, -1, Fault::CableOff});
    port.Output("END");
    received.clear();
    clock.RunFor(100 * kMsNs);
    EXPECT_EQ(received.size(), 5);
}

}  // namespace
}  // namespace meridant::test
