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

bool LineKeeper::IsOnLine(SentFrame kind, const QByteArray& frame) const {
    return onLine_.serial != 0 && onLine_.kind == kind && onLine_.bytes == frame;
}

bool LineKeeper::NamesUnsentRequest(const Answer& answer) const {
    return answer.read && onLine_.sends == 0 && onLine_.kind == SentFrame::ReadRequest &&
           onLine_.bytes.size() >= 3 && answer.read->address == AddressOf(onLine_.bytes);
}

void LineKeeper::Sent(SentFrame kind, const QByteArray& frame, int64_t nowNs) {
    waiting_ = true;
    if (IsOnLine(kind, frame)) return;  // a repeat
    // The frame before: the last one a send of which left the port (a frame put on the line
    // and never written answers nothing).
    if (onLine_.sends > 0) before_ = onLine_;
    const Frame& last = before_;
    // The answers the frame before's other sends may still bring. The new frame waits for
    // them as long after now as the answer taken for the frame before came after the send it
    // answers went out (a radio that answers in order answers the other sends after it), at
    // least the frame's line time and at most one time-out; then they lapse. An answer that
    // came too soon to answer the latest send answers an earlier one.
    expected_ = last.sends > 0 && ExpectsAck(last.kind) ? std::max(last.sends - last.heard, 0) : 0;
    const int64_t answeredSend = last.answeredLatest ? last.lastSentNs : last.firstSentNs;
    const int64_t took = std::max<int64_t>(nowNs - answeredSend, last.bytes.size() * byteNs_);
    holdUntilNs_ = expected_ > 0 ? nowNs + std::min(took, timeOutNs_) : nowNs;
    quietNs_ = last.sends > 1 ? std::min(took, timeOutNs_) : 0;
    const uint64_t serial = onLine_.serial + 1;
    onLine_ = Frame{};
    onLine_.kind = kind;
    onLine_.bytes = frame;
    onLine_.serial = serial;
    onLine_.putNs = nowNs;
}

void LineKeeper::Departed(int64_t nowNs) {
    if (!waiting_) return;
    waiting_ = false;
    if (onLine_.sends++ == 0) onLine_.firstSentNs = nowNs;
    onLine_.lastSentNs = nowNs;
}

LineKeeper::Frame* LineKeeper::Judging() {
    if (onLine_.sends > 0) return &onLine_;
    if (before_.sends > 0) return &before_;
    return nullptr;
}

bool LineKeeper::AnswerArriving(int64_t nowNs) const {
    // The longest answer: a read reply of a block.
    const int64_t longestNs = (kBlockFrameOverhead + kBlockSize) * byteNs_;
    return !pending_.isEmpty() && nowNs - lastByteNs_ < kQuietNs &&
           nowNs - pendingNs_.front() < longestNs + kQuietNs;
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
    if (pending_.isEmpty() || PendingMayBeTheReply()) return out;
    AddGarbage(out, 1);
    Split(out);
    return Judged(std::move(out), nowNs);
}

bool LineKeeper::PendingMayBeTheReply() const {
    if (PendingMayBeTheReplyOf(onLine_)) return true;
    // A read request that went out more than once may still be answered by the radio after the
    // next frame went out: its reply is not cut at that frame's time-out either.
    return before_.sends > 1 && !ExpectsAck(before_.kind) && PendingMayBeTheReplyOf(before_);
}

bool LineKeeper::PendingMayBeTheReplyOf(const Frame& sent) const {
    if (sent.sends == 0) return false;
    const QByteArray& frame = sent.bytes;
    switch (sent.kind) {
        case SentFrame::ReadRequest:
        case SentFrame::TestDataRead: {
            if (frame.size() < kBlockFrameHeader) return false;
            // "W", the address asked for and the length asked for, then the data.
            QByteArray header = frame.left(kBlockFrameHeader);
            header[0] = static_cast<char>(kWriteCommand);
            const qsizetype length = static_cast<uint8_t>(frame.at(3)) + kBlockFrameOverhead;
            return pending_.size() < length && header.startsWith(pending_.left(header.size()));
        }
        case SentFrame::Handshake:
        case SentFrame::FactoryHandshake:
            return QByteArray("TO\x06", kLinkReplyLength).startsWith(pending_) &&
                   pending_.size() < kLinkReplyLength;
        case SentFrame::Ident:
            return pending_.at(0) == static_cast<char>(kIdentReplyFirst) &&
                   pending_.size() < kIdentReplyLength;
        case SentFrame::None:
        case SentFrame::WriteBlock:
        case SentFrame::TestDataWrite:
        case SentFrame::End:
            break;
    }
    return false;
}

std::vector<Answer> LineKeeper::Judged(std::vector<Answer> answers, int64_t nowNs) {
    for (Answer& answer : answers) Judge(answer, nowNs);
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
    Frame* frame = Judging();
    if (frame == nullptr) return;
    answer.frame = frame->serial;
    // A real answer needs the whole frame on the line and at least one character of its own
    // more, so the rule never refuses one, whatever the adapter and the clock do: the sends are
    // timed when they begin to leave the port, and the answer when it was handed over.
    const int64_t lineNs = frame->bytes.size() * byteNs_;
    const bool passed = nowNs >= frame->firstSentNs + lineNs;
    // Whether an answer of the frame could be that of its latest send: the send and the answer
    // could both have passed the line.
    const bool latest = nowNs >= frame->lastSentNs + lineNs + answer.bytes.size() * byteNs_;
    switch (answer.kind) {
        case AnswerKind::Ack:
        case AnswerKind::ResendRequest: {
            const bool couldBeMine = ExpectsAck(frame->kind) && passed;
            if (couldBeMine) {
                ++frame->heard;
                frame->answeredLatest = latest;
            }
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
            answer.fit =
                nowNs >= frame->lastSentNs + lineNs ? AnswerFit::Mine : AnswerFit::EarlierSend;
            return;
        }
        case AnswerKind::LinkReply:
            answer.forRequest = passed && (frame->kind == SentFrame::Handshake ||
                                           frame->kind == SentFrame::FactoryHandshake);
            break;
        case AnswerKind::IdentReply:
            answer.forRequest = passed && frame->kind == SentFrame::Ident;
            break;
        case AnswerKind::BlockReply:
            answer.forRequest =
                passed &&
                (frame->kind == SentFrame::ReadRequest || frame->kind == SentFrame::TestDataRead) &&
                frame->bytes.size() >= 3 && answer.read &&
                answer.read->address == AddressOf(frame->bytes);
            break;
        case AnswerKind::Garbage:
            return;
    }
    if (answer.forRequest) frame->answeredLatest = latest;
}

}  // namespace meridant
