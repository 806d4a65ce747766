// The radio simulator itself: what it answers, what it stores and what it reports as harm a
// real radio would suffer. The exchange tests rely on these rules.
#include <gtest/gtest.h>

#include "support/radio_simulator.h"

namespace meridant::test {
namespace {

using Kind = RadioSimulator::FrameKind;
using Fault = RadioSimulator::Fault;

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

}  // namespace
}  // namespace meridant::test
