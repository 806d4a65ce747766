#pragma once
// The radio's answers, described once: their bytes, how they are told apart in what arrives,
// and what each carries. The line keeper splits the bytes from the radio with MatchAnswer and
// takes each answer with ParseAnswer, once; everything after it reads the parsed answer.
//
// Answers:
// - acknowledge: 06h;
// - resend request: 0Ah (the radio asks for the last write frame again);
// - link reply: "TO" 06h, the answer to the handshake;
// - identification reply: "I", 14 bytes of fields, 06h (16 bytes; no checksum);
// - read reply: "W", address high, address low, length n, n data bytes, checksum, 06h.
#include <QByteArray>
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

// The radio moves its memory in blocks of 16 bytes: the data length of every read request, read
// reply and write frame of the exchange.
inline constexpr int32_t kBlockSize = 16;
// The block size where a read or a write names it.
inline constexpr int32_t ReadBlockSize = kBlockSize;
inline constexpr int32_t WriteBlockSize = kBlockSize;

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

// Checksum: the low eight bits of the sum of frame bytes `first` .. length - 3; nothing for a
// frame shorter than first + 2 bytes.
std::optional<uint8_t> FrameChecksum(const QByteArray& frame, int first);
// The checksum written into byte length - 2; frames shorter than first + 2 bytes are left alone
// (and never pass IsFrameChecksumOk).
void SetFrameChecksum(QByteArray& frame, int first);
bool IsFrameChecksumOk(const QByteArray& frame, int first);

// What a read reply carries: the address it names and its data bytes.
struct ReadReply {
    int32_t address = 0;
    QByteArray data;
};

// One answer of the radio, parsed.
struct RadioAnswer {
    AnswerKind kind = AnswerKind::Garbage;
    QByteArray bytes;
    std::optional<ReadReply> read;  // a read reply's address and data
};
// `bytes` taken as exactly one answer; an answer of kind Garbage when they are not one.
RadioAnswer ParseAnswer(const QByteArray& bytes);

}  // namespace meridant
