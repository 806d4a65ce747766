#include "link/exchange/line_keeper.h"

#include <algorithm>

namespace meridant {

namespace {

constexpr uint8_t kAckByte = 0x06;
constexpr uint8_t kResendByte = 0x0A;
constexpr uint8_t kLinkFirst = 'T';
constexpr uint8_t kIdentFirst = 0x49;  // "I"
constexpr uint8_t kBlockFirst = 0x57;  // "W"
constexpr qsizetype kLinkLength = 3;
constexpr qsizetype kIdentLength = 16;
constexpr qsizetype kBlockHeader = 4;  // "W", address (2), length
constexpr qsizetype kBlockOverhead = 6;

uint8_t At(const QByteArray& bytes, qsizetype i) { return static_cast<uint8_t>(bytes.at(i)); }

bool ChecksumOk(const QByteArray& frame) {
    unsigned sum = 0;
    for (qsizetype i = 1; i <= frame.size() - 3; ++i) sum += At(frame, i);
    return At(frame, frame.size() - 2) == (sum & 0xFF);
}

int32_t AddressOf(const QByteArray& frame) { return At(frame, 1) * 256 + At(frame, 2); }

}  // namespace

bool ExpectsAck(SentFrame kind) {
    return kind == SentFrame::WriteBlock || kind == SentFrame::TestDataWrite ||
           kind == SentFrame::End;
}

void LineKeeper::Reset(int64_t byteNs) {
    *this = LineKeeper{};
    byteNs_ = byteNs;
}

void LineKeeper::ProgramRan(int64_t nowNs) {
    if (hasFrame_ && frame_.checksStall && !lineTakesNoTime_ && OldestUnansweredSend() != nullptr &&
        nowNs - lastRanNs_ > frame_.stallNs)
        frame_.stalled = true;
    lastRanNs_ = std::max(lastRanNs_, nowNs);
}

void LineKeeper::Sent(SentFrame kind, const QByteArray& frame, int64_t nowNs) {
    lastRanNs_ = std::max(lastRanNs_, nowNs);
    if (!hasFrame_ || frame_.kind != kind || frame_.bytes != frame) {
        if (hasFrame_ && frame_.expectsAck)
            owedEarlier_ +=
                static_cast<int>(std::count_if(frame_.sends.begin(), frame_.sends.end(),
                                               [](const Send& s) { return !s.answered; }));
        frame_ = LineFrame{};
        frame_.kind = kind;
        frame_.bytes = frame;
        frame_.expectsAck = ExpectsAck(kind);
        frame_.checksStall = kind == SentFrame::WriteBlock || kind == SentFrame::TestDataWrite;
        frame_.stallNs = frame.size() * byteNs_ / 2;
        hasFrame_ = true;
        ++frameSerial_;
    }
    frame_.sends.push_back(Send{nowNs, false});
}

int64_t LineKeeper::ByteTimeNs() const { return lineTakesNoTime_ ? 0 : byteNs_; }

int64_t LineKeeper::EarliestAnswerNs(const Send& send) const {
    return send.sentNs + (frame_.bytes.size() + 1) * ByteTimeNs();
}

int64_t LineKeeper::LatestEarliestAnswerNs(int64_t nowNs) const {
    int64_t latest = 0;
    for (const Send& s : frame_.sends)
        if (const int64_t earliest = EarliestAnswerNs(s); earliest <= nowNs)
            latest = std::max(latest, earliest);
    return latest;
}

bool LineKeeper::NoteWait(int64_t waitNs) {
    longestWaitNs_ = std::max(longestWaitNs_, waitNs);
    std::vector<int64_t> sorted = recentWaitsNs_;
    std::sort(sorted.begin(), sorted.end());
    const int64_t usualNs = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    recentWaitsNs_.push_back(waitNs);
    if (recentWaitsNs_.size() > kRecentAnswers) recentWaitsNs_.erase(recentWaitsNs_.begin());
    return waitNs > usualNs + kLateMarginNs;
}

LineKeeper::Send* LineKeeper::OldestUnansweredSend() {
    for (Send& s : frame_.sends)
        if (!s.answered) return &s;
    return nullptr;
}

const LineKeeper::Send* LineKeeper::OldestUnansweredSend() const {
    for (const Send& s : frame_.sends)
        if (!s.answered) return &s;
    return nullptr;
}

int64_t LineKeeper::LastSendNs() const {
    return hasFrame_ && !frame_.sends.empty() ? frame_.sends.back().sentNs : 0;
}

bool LineKeeper::FrameOnLineOwes() const {
    return hasFrame_ && frame_.expectsAck && OldestUnansweredSend() != nullptr;
}

bool LineKeeper::AnswerArriving(int64_t nowNs) const {
    return !pending_.isEmpty() && nowNs - lastByteNs_ < kQuietNs;
}

void LineKeeper::Synced() { owedEarlier_ = 0; }

std::vector<Answer> LineKeeper::Take(const QByteArray& bytes, int64_t nowNs) {
    std::vector<Answer> out;
    if (bytes.isEmpty()) return out;
    if (nowNs - lastByteNs_ >= kQuietNs) {
        // The line was quiet: an answer left incomplete was cut, and garbage ends.
        if (!pending_.isEmpty()) AddGarbage(out, pending_.size());
        poisoned_ = false;
    }
    lastByteNs_ = nowNs;
    pending_.append(bytes);
    Split(out);
    for (Answer& answer : out) {
        answer.frame = frameSerial_;
        Judge(answer, nowNs);
    }
    return out;
}

void LineKeeper::AddGarbage(std::vector<Answer>& out, qsizetype length) {
    Answer answer;
    answer.kind = AnswerKind::Garbage;
    answer.bytes = pending_.left(length);
    pending_.remove(0, length);
    poisoned_ = true;
    out.push_back(std::move(answer));
}

void LineKeeper::Split(std::vector<Answer>& out) {
    while (!pending_.isEmpty()) {
        if (poisoned_) {
            AddGarbage(out, pending_.size());
            return;
        }
        Answer answer;
        qsizetype length = 0;
        switch (At(pending_, 0)) {
            case kAckByte:
                answer.kind = AnswerKind::Ack;
                length = 1;
                break;
            case kResendByte:
                answer.kind = AnswerKind::ResendRequest;
                length = 1;
                break;
            case kLinkFirst: {
                const QByteArray link("TO\x06", kLinkLength);
                const qsizetype n = std::min(pending_.size(), kLinkLength);
                if (pending_.left(n) != link.left(n)) {
                    AddGarbage(out, pending_.size());
                    return;
                }
                if (n < kLinkLength) return;  // more to come
                answer.kind = AnswerKind::LinkReply;
                length = kLinkLength;
                break;
            }
            case kIdentFirst:
                if (pending_.size() < kIdentLength) return;
                if (At(pending_, kIdentLength - 1) != kAckByte) {
                    AddGarbage(out, pending_.size());
                    return;
                }
                answer.kind = AnswerKind::IdentReply;
                length = kIdentLength;
                break;
            case kBlockFirst: {
                if (pending_.size() < kBlockHeader) return;
                const qsizetype total = At(pending_, 3) + kBlockOverhead;
                if (pending_.size() < total) return;
                const QByteArray frame = pending_.left(total);
                if (At(frame, total - 1) != kAckByte || !ChecksumOk(frame)) {
                    AddGarbage(out, pending_.size());
                    return;
                }
                answer.kind = AnswerKind::BlockReply;
                answer.address = AddressOf(frame);
                length = total;
                break;
            }
            default:
                AddGarbage(out, pending_.size());
                return;
        }
        answer.bytes = pending_.left(length);
        pending_.remove(0, length);
        out.push_back(std::move(answer));
    }
}

void LineKeeper::Judge(Answer& answer, int64_t nowNs) {
    switch (answer.kind) {
        case AnswerKind::Ack:
        case AnswerKind::ResendRequest:
            break;
        case AnswerKind::LinkReply:
        case AnswerKind::IdentReply:
        case AnswerKind::BlockReply: {
            if (!hasFrame_) return;
            const SentFrame k = frame_.kind;
            if (answer.kind == AnswerKind::LinkReply)
                answer.forRequest = k == SentFrame::Handshake || k == SentFrame::FactoryHandshake;
            else if (answer.kind == AnswerKind::IdentReply)
                answer.forRequest = k == SentFrame::Ident;
            else
                answer.forRequest = (k == SentFrame::ReadRequest || k == SentFrame::TestDataRead) &&
                                    frame_.bytes.size() >= 3 &&
                                    answer.address == AddressOf(frame_.bytes);
            if (!answer.forRequest) return;
            // Only the frame on the line, sent once, can have asked for it: when it came before
            // half of that frame could have passed the line, the line takes no time.
            if (frame_.sends.size() == 1 &&
                nowNs - frame_.sends.front().sentNs < frame_.bytes.size() * byteNs_ / 2)
                lineTakesNoTime_ = true;
            if (OldestUnansweredSend() != nullptr)
                NoteWait(nowNs - LatestEarliestAnswerNs(nowNs) -
                         (answer.bytes.size() - 1) * ByteTimeNs());
            for (Send& s : frame_.sends) s.answered = true;
            if (answer.kind == AnswerKind::BlockReply) Synced();
            return;
        }
        case AnswerKind::Garbage: {
            const Send* send = hasFrame_ ? OldestUnansweredSend() : nullptr;
            answer.early = hasFrame_ && (send == nullptr || nowNs < EarliestAnswerNs(*send));
            return;
        }
    }
    if (hasFrame_ && frame_.expectsAck) {
        if (Send* send = OldestUnansweredSend();
            send != nullptr && nowNs >= EarliestAnswerNs(*send)) {
            send->answered = true;
            answer.late = NoteWait(nowNs - LatestEarliestAnswerNs(nowNs));
            answer.fit = owedEarlier_ > 0 ? AnswerFit::Unsure : AnswerFit::Mine;
            answer.afterStall = frame_.stalled;
            return;
        }
    }
    if (owedEarlier_ > 0) {
        --owedEarlier_;
        answer.fit = AnswerFit::Owed;
        return;
    }
    answer.fit = AnswerFit::Surplus;
}

}  // namespace meridant
