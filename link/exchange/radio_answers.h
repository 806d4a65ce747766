#pragma once
// The radio's answers, described once: their bytes, how they are told apart in what arrives,
// and what each carries. The line keeper splits the bytes from the radio with MatchAnswer; the
// reply tests of the exchange and the identification read the answers with the parsers here.
//
// Answers:
// - acknowledge: 06h;
// - resend request: 0Ah (the radio asks for the last write frame again);
// - link reply: "TO" 06h, the answer to the handshake;
// - identification reply: "I", 14 bytes of fields, 06h (16 bytes; no checksum);
// - read reply: "W", address high, address low, length n, n data bytes, checksum, 06h.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace meridant {

inline constexpr uint8_t kAck = 0x06;
inline constexpr uint8_t kResendRequest = 0x0A;
inline constexpr uint8_t kIdentRequest = 0x02;
inline constexpr uint8_t kReadCommand = 0x52;      // "R"
inline constexpr uint8_t kWriteCommand = 0x57;     // "W"; also the first byte of a read reply
inline constexpr uint8_t kIdentReplyFirst = 0x49;  // "I"
inline constexpr int kIdentReplyLength = 16;
inline constexpr int kLinkReplyLength = 3;
inline constexpr int kBlockFrameHeader = 4;    // command, address (2), length
inline constexpr int kBlockFrameOverhead = 6;  // command, address (2), length, checksum, 06h

enum class AnswerKind { Ack, ResendRequest, LinkReply, IdentReply, BlockReply, Garbage };

// How the bytes at the start of a buffer form an answer.
struct AnswerMatch {
    enum class Status {
        Complete,    // an answer of `kind`, `length` bytes long
        Incomplete,  // the start of an answer: more bytes are needed
        NoAnswer     // no answer starts here
    };
    Status status = Status::NoAnswer;
    AnswerKind kind = AnswerKind::Garbage;
    qsizetype length = 0;
};
AnswerMatch MatchAnswer(const QByteArray& bytes);

// `bytes` is exactly one answer of `kind`.
bool IsWholeAnswer(const QByteArray& bytes, AnswerKind kind);

// Checksum: the low eight bits of the sum of frame bytes `first` .. length - 3; nothing for a
// frame shorter than first + 2 bytes.
std::optional<uint8_t> FrameChecksum(const QByteArray& frame, int first);

// A read reply: the address it names and its data bytes.
struct ReadReply {
    int32_t address = 0;
    QByteArray data;
};
// `bytes` as exactly one read reply (layout, closing 06h and checksum right); nothing otherwise.
std::optional<ReadReply> ParseReadReply(const QByteArray& bytes);

// What an identification reply reports.
struct RadioIdent {
    QString modelCode;  // bytes 1..7 up to the first 00h or FFh, normalised
    int16_t bandCode = 0;
    QString version;  // bytes 9..12 without any 00h or FFh
    bool killed = false;
    bool stunned = false;
};
// `bytes` as exactly one identification reply; nothing otherwise.
std::optional<RadioIdent> ParseIdentReply(const QByteArray& bytes);

}  // namespace meridant
