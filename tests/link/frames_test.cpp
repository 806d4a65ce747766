// The frames the program sends and the tests that recognise the radio's replies.
#include <gtest/gtest.h>

#include "link/exchange/serial_frames.h"
#include "link/image/radio_image.h"
#include "model/program_settings.h"

namespace meridant::test {
namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// A read reply for `address` with data bytes 0, 1, 2 ... and a correct checksum.
QByteArray ReplyFor(int address, int length = 16) {
    // Four header bytes, the data, one checksum byte and the closing 06h make length + 6. For the
    // usual 16 data bytes that is 22: checksum at index 20, 06h at index 21.
    QByteArray reply(length + 6, 0);
    reply[0] = 0x57;
    reply[1] = static_cast<char>(address >> 8);
    reply[2] = static_cast<char>(address & 0xFF);
    reply[3] = static_cast<char>(length);
    for (int i = 0; i < length; ++i) reply[4 + i] = static_cast<char>(i);
    // The sum starts at byte 1, so the leading 57h does not count. For 0130h with 16 bytes it is
    // 01h + 30h + 10h + 78h (0 to 15 added up) = B9h.
    SetFrameChecksum(reply, 1);
    reply[reply.size() - 1] = 0x06;
    return reply;
}

class FramesTest : public ::testing::Test {};

TEST_F(FramesTest, WriteFrameCarriesTheImageAndItsChecksum) {
    for (int i = 0; i < 16; ++i) RadioImage[0x0120 + i] = 0xFF;
    // 01h + 20h + 10h + 16 x FFh = 1021h: checksum 21h.
    EXPECT_EQ(WriteFrameOf(0x0120), Hex("57012010"
                                        "ffffffffffffffffffffffffffffffff"
                                        "2106"));
    // Only the header is compared here, because the image is global and the data at 3D00h depends
    // on what other tests left there.
    EXPECT_EQ(WriteFrameOf(0x3D00).left(4), Hex("573d0010"));
    // A read request is the bare four bytes: 52h, the address with its high byte first, and the
    // count. It carries no checksum.
    EXPECT_EQ(ReadRequestFrame(0x3D00, 16), Hex("523d0010"));
    EXPECT_EQ(ReadRequestFrame(0x0040, 16), Hex("52004010"));
}

TEST_F(FramesTest, ChecksumOfShortFramesIsSafe) {
    // One byte has no room for a checksum, so setting one must leave the frame as it is and
    // checking one must fail.
    QByteArray tiny = Hex("57");
    SetFrameChecksum(tiny, 1);
    EXPECT_EQ(tiny, Hex("57"));
    EXPECT_FALSE(IsFrameChecksumOk(tiny, 1));
    EXPECT_FALSE(IsFrameChecksumOk(QByteArray(), 1));
    EXPECT_TRUE(IsFrameChecksumOk(ReplyFor(0x0130), 1));
}

TEST_F(FramesTest, SingleByteAndHandshakeReplies) {
    // The whole answer has to be the single byte; a second 06h behind it makes it something else.
    EXPECT_TRUE(IsAck(ParseAnswer(Hex("06"))));
    EXPECT_FALSE(IsAck(ParseAnswer(Hex("0606"))));
    EXPECT_FALSE(IsAck(ParseAnswer(QByteArray())));
    EXPECT_TRUE(IsResendRequest(ParseAnswer(Hex("0a"))));
    EXPECT_FALSE(IsResendRequest(ParseAnswer(Hex("0a06"))));
    EXPECT_TRUE(IsLink(ParseAnswer(QByteArray("TO\x06", 3))));
    for (const QByteArray& bad : {QByteArray("TO"), QByteArray("TO\x06\x06", 4),
                                  QByteArray("TX\x06", 3), QByteArray(), QByteArray("\x06")})
        EXPECT_FALSE(IsLink(ParseAnswer(bad))) << bad.toHex().toStdString();
}

TEST_F(FramesTest, IdentificationReplyMustBeSixteenBytesFromIToAck) {
    // 49h, seven model bytes, the band, four version bytes, an unused 00h, the flags and 06h: 16
    // in all. fromHex skips the blanks.
    const QByteArray good = Hex("4952494441 4e5400 00 56313030 00 00 06");
    ASSERT_EQ(good.size(), 16);
    EXPECT_TRUE(IsIdentReply(ParseAnswer(good)));
    EXPECT_FALSE(IsIdentReply(ParseAnswer(good.left(15))));
    EXPECT_FALSE(IsIdentReply(ParseAnswer(good + Hex("06"))));
    QByteArray wrongEnd = good;
    wrongEnd[15] = 0x07;
    EXPECT_FALSE(IsIdentReply(ParseAnswer(wrongEnd)));
    QByteArray wrongStart = good;
    wrongStart[0] = 0x48;
    EXPECT_FALSE(IsIdentReply(ParseAnswer(wrongStart)));
}

TEST_F(FramesTest, ReadReplyMustBeTheBlockInTransfer) {
    const int32_t inTransfer = 0x0130;
    EXPECT_TRUE(IsReadBlockReply(ParseAnswer(ReplyFor(0x0130)), inTransfer));
    // A correct reply for 0120h when 0130h was asked for.
    EXPECT_FALSE(IsReadBlockReply(ParseAnswer(ReplyFor(0x0120)), inTransfer));
    // Byte 20 is the checksum: B9h becomes BAh while address, length and data stay right, so
    // nothing but the sum can cause the refusal.
    QByteArray bad = ReplyFor(0x0130);
    bad[20] = static_cast<char>(bad[20] + 1);
    EXPECT_FALSE(IsReadBlockReply(ParseAnswer(bad), inTransfer));
    QByteArray noAck = ReplyFor(0x0130);
    noAck[21] = 0x07;
    EXPECT_FALSE(IsReadBlockReply(ParseAnswer(noAck), inTransfer));
    EXPECT_FALSE(IsReadBlockReply(ParseAnswer(ReplyFor(0x0130).left(21)), inTransfer));
    // Not the block size.
    EXPECT_FALSE(IsReadBlockReply(ParseAnswer(ReplyFor(0x0130, 17)), inTransfer));
    EXPECT_FALSE(IsReadBlockReply(ParseAnswer(ReplyFor(0x0130) + Hex("06")), inTransfer));
    // Every length short of a full reply, from empty to 21 bytes, each starting with the right 57h
    // where there is a byte at all.
    for (int n = 0; n < 22; ++n)
        EXPECT_FALSE(IsReadBlockReply(ParseAnswer(QByteArray(n, 0x57)), inTransfer));
}

TEST_F(FramesTest, StoreReadBlockCopiesTheDataToTheBlockAddress) {
    // The first byte behind the block 3D00h..3D0Fh is a guard that shows a copy running one byte
    // too far.
    RadioImage[0x3D10] = 0xAB;
    StoreReadBlock(*ParseAnswer(ReplyFor(0x3D00)).read, 0x3D00);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(RadioImage[0x3D00 + i], i);
    EXPECT_EQ(RadioImage[0x3D10], 0xAB);
}

}  // namespace
}  // namespace meridant::test
