#include "link/exchange/radio_answers.h"

#include <algorithm>

#include "link/exchange/identification.h"

namespace meridant {

namespace {

uint8_t At(const QByteArray& bytes, qsizetype i) { return static_cast<uint8_t>(bytes.at(i)); }

bool IsEndByte(uint8_t b) { return b == 0x00 || b == 0xFF; }

AnswerMatch Complete(AnswerKind kind, qsizetype length) {
    return {AnswerMatch::Status::Complete, kind, length};
}
AnswerMatch Incomplete(AnswerKind kind) { return {AnswerMatch::Status::Incomplete, kind, 0}; }
AnswerMatch NoAnswer() { return {}; }

}  // namespace

AnswerMatch MatchAnswer(const QByteArray& bytes) {
    if (bytes.isEmpty()) return NoAnswer();
    switch (At(bytes, 0)) {
        case kAck:
            return Complete(AnswerKind::Ack, 1);
        case kResendRequest:
            return Complete(AnswerKind::ResendRequest, 1);
        case 'T': {
            static const QByteArray link("TO\x06", kLinkReplyLength);
            const qsizetype n = std::min<qsizetype>(bytes.size(), kLinkReplyLength);
            if (bytes.left(n) != link.left(n)) return NoAnswer();
            return n < kLinkReplyLength ? Incomplete(AnswerKind::LinkReply)
                                        : Complete(AnswerKind::LinkReply, kLinkReplyLength);
        }
        case kIdentReplyFirst:
            if (bytes.size() < kIdentReplyLength) return Incomplete(AnswerKind::IdentReply);
            if (At(bytes, kIdentReplyLength - 1) != kAck) return NoAnswer();
            return Complete(AnswerKind::IdentReply, kIdentReplyLength);
        case kWriteCommand: {
            if (bytes.size() < kBlockFrameHeader) return Incomplete(AnswerKind::BlockReply);
            const qsizetype total = At(bytes, 3) + kBlockFrameOverhead;
            if (bytes.size() < total) return Incomplete(AnswerKind::BlockReply);
            const QByteArray frame = bytes.left(total);
            const std::optional<uint8_t> sum = FrameChecksum(frame, 1);
            if (At(frame, total - 1) != kAck || !sum || At(frame, total - 2) != *sum)
                return NoAnswer();
            return Complete(AnswerKind::BlockReply, total);
        }
        default:
            return NoAnswer();
    }
}

bool IsWholeAnswer(const QByteArray& bytes, AnswerKind kind) {
    const AnswerMatch match = MatchAnswer(bytes);
    return match.status == AnswerMatch::Status::Complete && match.kind == kind &&
           match.length == bytes.size();
}

std::optional<uint8_t> FrameChecksum(const QByteArray& frame, int first) {
    const qsizetype length = frame.size();
    if (first < 0 || length < first + 2) return std::nullopt;
    unsigned sum = 0;
    for (qsizetype i = first; i <= length - 3; ++i) sum += At(frame, i);
    return static_cast<uint8_t>(sum & 0xFF);
}

std::optional<ReadReply> ParseReadReply(const QByteArray& bytes) {
    if (!IsWholeAnswer(bytes, AnswerKind::BlockReply)) return std::nullopt;
    ReadReply reply;
    reply.address = At(bytes, 1) * 256 + At(bytes, 2);
    reply.data = bytes.mid(kBlockFrameHeader, At(bytes, 3));
    return reply;
}

std::optional<RadioIdent> ParseIdentReply(const QByteArray& bytes) {
    if (!IsWholeAnswer(bytes, AnswerKind::IdentReply)) return std::nullopt;
    RadioIdent ident;
    // Model code: bytes 1..7 up to the first 00h or FFh.
    QByteArray model;
    for (int i = 1; i <= 7 && !IsEndByte(At(bytes, i)); ++i) model.append(bytes.at(i));
    ident.modelCode = NormalizeModelCode(QString::fromLatin1(model));
    ident.bandCode = At(bytes, 8);
    // Version: bytes 9..12 without any 00h or FFh (later bytes still count).
    QByteArray version;
    for (int i = 9; i <= 12; ++i)
        if (!IsEndByte(At(bytes, i))) version.append(bytes.at(i));
    ident.version = QString::fromLatin1(version);
    const uint8_t flags = At(bytes, 14);
    ident.killed = (flags & 0x01) != 0;
    ident.stunned = (flags & 0x02) != 0;
    return ident;
}

}  // namespace meridant
