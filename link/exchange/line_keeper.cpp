#include "link/exchange/line_keeper.h"

#include <algorithm>

namespace meridant {

namespace {

int32_t AddressOf(const QByteArray& frame) {
    return static_cast<uint8_t>(frame.at(1)) * 256 + static_cast<uint8_t>(frame.at(2));
}

}  // namespace

bool ExpectsAck(SentFrame kind) {
    return kind == SentFrame::WriteBlock || kind == SentFrame::TestDataWrite ||
           kind == SentFrame::End;
}

bool Answer::AnswersEarlier() const {
    switch (kind) {
        case AnswerKind::Ack:
        case AnswerKind::ResendRequest:
            return fit == AnswerFit::Earlier;
        case AnswerKind::LinkReply:
        case AnswerKind::IdentReply:
        case AnswerKind::BlockReply:
            return !forRequest;
        case AnswerKind::Garbage:
            break;
    }
    return false;
}

void LineKeeper::Reset(int64_t byteNs, int64_t timeOutNs) {
    *this = LineKeeper{};
    byteNs_ = byteNs;
    timeOutNs_ = timeOutNs;
}

void LineKeeper::Sent(SentFrame kind, const QByteArray& frame, int64_t nowNs, int64_t departNs) {
    departNs = std::max(departNs, nowNs);
    if (hasFrame_ && kind_ == kind && bytes_ == frame) {  // a repeat
        ++sends_;
        lastSentNs_ = departNs;
        return;
    }
    // The answers the frame before's other sends may still bring. The new frame waits for
    // them as long after now as the answer taken for the frame before came after its latest
    // send went out (a radio that answers in order answers the other sends after it), at least
    // the frame's line time and at most one time-out; then they lapse.
    expected_ = hasFrame_ && ExpectsAck(kind_) ? std::max(sends_ - heard_, 0) : 0;
    const int64_t took = std::max<int64_t>(nowNs - lastSentNs_, bytes_.size() * byteNs_);
    holdUntilNs_ = expected_ > 0 ? nowNs + std::min(took, timeOutNs_) : nowNs;
    quietNs_ = hasFrame_ && sends_ > 1 ? std::min(took, timeOutNs_) : 0;
    hasFrame_ = true;
    kind_ = kind;
    bytes_ = frame;
    firstSentNs_ = departNs;
    lastSentNs_ = departNs;
    sends_ = 1;
    heard_ = 0;
    ++frameSerial_;
}

void LineKeeper::Departed(int64_t departNs) {
    if (!hasFrame_) return;
    if (sends_ == 1) firstSentNs_ = departNs;
    lastSentNs_ = departNs;
}

bool LineKeeper::AnswerArriving(int64_t nowNs) const {
    return !pending_.isEmpty() && nowNs - lastByteNs_ < kQuietNs;
}

std::vector<Answer> LineKeeper::Take(const QByteArray& bytes, int64_t nowNs) {
    std::vector<Answer> out;
    if (bytes.isEmpty()) return out;
    lastByteNs_ = nowNs;
    pending_.append(bytes);
    pendingNs_.insert(pendingNs_.end(), static_cast<size_t>(bytes.size()), nowNs);
    Split(out);
    return Judged(std::move(out), nowNs);
}

std::vector<Answer> LineKeeper::CutIncomplete(int64_t nowNs) {
    std::vector<Answer> out;
    if (pending_.isEmpty()) return out;
    AddGarbage(out, 1);
    Split(out);
    return Judged(std::move(out), nowNs);
}

std::vector<Answer> LineKeeper::Judged(std::vector<Answer> answers, int64_t nowNs) {
    for (Answer& answer : answers) {
        answer.frame = frameSerial_;
        Judge(answer, nowNs);
    }
    return answers;
}

void LineKeeper::TakePending(qsizetype length) {
    pending_.remove(0, length);
    pendingNs_.erase(pendingNs_.begin(), pendingNs_.begin() + length);
}

void LineKeeper::AddGarbage(std::vector<Answer>& out, qsizetype length) {
    // A run of garbage bytes is one piece of garbage.
    if (out.empty() || out.back().kind != AnswerKind::Garbage) out.push_back(Answer{});
    out.back().bytes.append(pending_.left(length));
    garbageNs_.insert(garbageNs_.end(), pendingNs_.begin(), pendingNs_.begin() + length);
    TakePending(length);
}

bool LineKeeper::AmidFlood(int64_t ns) {
    while (!garbageNs_.empty() && garbageNs_.front() <= ns - kFloodNs) garbageNs_.pop_front();
    return garbageNs_.size() >= static_cast<size_t>(kFloodBytes);
}

void LineKeeper::Split(std::vector<Answer>& out) {
    while (!pending_.isEmpty()) {
        const AnswerMatch match = MatchAnswer(pending_);
        if (match.status == AnswerMatch::Status::Incomplete) return;  // more to come
        if (match.status == AnswerMatch::Status::NoAnswer) {
            AddGarbage(out, 1);
            continue;
        }
        const bool oneByte =
            match.kind == AnswerKind::Ack || match.kind == AnswerKind::ResendRequest;
        if (oneByte && AmidFlood(pendingNs_.front())) {
            AddGarbage(out, 1);
            continue;
        }
        Answer answer;
        static_cast<RadioAnswer&>(answer) = ParseAnswer(pending_.left(match.length));
        TakePending(match.length);
        out.push_back(std::move(answer));
    }
}

void LineKeeper::Judge(Answer& answer, int64_t nowNs) {
    if (!hasFrame_) return;
    switch (answer.kind) {
        case AnswerKind::Ack:
        case AnswerKind::ResendRequest: {
            // A real answer needs the whole frame on the line and one character more, so the
            // rule never refuses one, whatever the adapter and the clock do: the sends are
            // timed when they begin to leave the port, and the answer when it was handed over.
            const int64_t lineNs = bytes_.size() * byteNs_;
            const bool couldBeMine = ExpectsAck(kind_) && nowNs >= firstSentNs_ + lineNs;
            if (couldBeMine) ++heard_;
            answer.fit = AnswerFit::Earlier;
            if (AnswersExpected(nowNs)) {
                --expected_;  // the answer of another send of the frame before
                return;
            }
            if (!couldBeMine) {
                // Answers too soon for any frame are counted towards a flood.
                garbageNs_.push_back(nowNs);
                return;
            }
            answer.fit = nowNs >= lastSentNs_ + lineNs ? AnswerFit::Mine : AnswerFit::EarlierSend;
            return;
        }
        case AnswerKind::LinkReply:
            answer.forRequest =
                kind_ == SentFrame::Handshake || kind_ == SentFrame::FactoryHandshake;
            return;
        case AnswerKind::IdentReply:
            answer.forRequest = kind_ == SentFrame::Ident;
            return;
        case AnswerKind::BlockReply:
            answer.forRequest =
                (kind_ == SentFrame::ReadRequest || kind_ == SentFrame::TestDataRead) &&
                bytes_.size() >= 3 && answer.read && answer.read->address == AddressOf(bytes_);
            return;
        case AnswerKind::Garbage:
            return;
    }
}

}  // namespace meridant
