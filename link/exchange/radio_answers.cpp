/*
 * Recognises the radio's answers by their first byte and turns a whole one into its parsed form.
 * MatchAnswer looks only at the start of the buffer and leaves any bytes behind the answer to the
 * caller; ParseAnswer builds on it but demands that the answer fill the buffer. The checksum
 * functions share one sum, so setting and testing cannot differ. No state is kept between calls.
 */
#include "link/exchange/radio_answers.h"

#include <algorithm>

namespace meridant {

namespace {

// The cast keeps bytes from 80h up positive where char is signed; sums, lengths and addresses rely
// on it.
uint8_t At(const QByteArray& bytes, qsizetype i) { return static_cast<uint8_t>(bytes.at(i)); }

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
            // Only the bytes that have arrived are compared: "T" alone is Incomplete, "TX" is
            // already NoAnswer.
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
            // With 16 data bytes the total is 22: the checksum covers bytes 1 to 19 and sits in
            // byte 20, 06h in byte 21.
            const qsizetype total = At(bytes, 3) + kBlockFrameOverhead;
            if (bytes.size() < total) return Incomplete(AnswerKind::BlockReply);
            const QByteArray frame = bytes.left(total);
            if (At(frame, total - 1) != kAck || !IsFrameChecksumOk(frame, 1)) return NoAnswer();
            return Complete(AnswerKind::BlockReply, total);
        }
        default:
            return NoAnswer();
    }
}

std::optional<uint8_t> FrameChecksum(const QByteArray& frame, int first) {
    const qsizetype length = frame.size();
    // This bound also keeps the index length - 2 valid for both callers.
    if (first < 0 || length < first + 2) return std::nullopt;
    unsigned sum = 0;
    for (qsizetype i = first; i <= length - 3; ++i) sum += At(frame, i);
    return static_cast<uint8_t>(sum & 0xFF);
}

void SetFrameChecksum(QByteArray& frame, int first) {
    if (const std::optional<uint8_t> sum = FrameChecksum(frame, first))
        frame[frame.size() - 2] = static_cast<char>(*sum);
}

bool IsFrameChecksumOk(const QByteArray& frame, int first) {
    const std::optional<uint8_t> sum = FrameChecksum(frame, first);
    return sum && At(frame, frame.size() - 2) == *sum;
}

RadioAnswer ParseAnswer(const QByteArray& bytes) {
    RadioAnswer answer;
    answer.bytes = bytes;
    const AnswerMatch match = MatchAnswer(bytes);
    // An answer with further bytes behind it stays Garbage, though its bytes are kept.
    if (match.status != AnswerMatch::Status::Complete || match.length != bytes.size())
        return answer;
    answer.kind = match.kind;
    // High byte first: 3Ch, F0h gives 60 * 256 + 240 = 15600.
    if (answer.kind == AnswerKind::BlockReply)
        answer.read = ReadReply{At(bytes, 1) * 256 + At(bytes, 2),
                                bytes.mid(kBlockFrameHeader, At(bytes, 3))};
    return answer;
}

}  // namespace meridant
