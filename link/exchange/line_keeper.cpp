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

void LineKeeper::Reset(int64_t byteNs) {
    *this = LineKeeper{};
    byteNs_ = byteNs;
}

void LineKeeper::Sent(SentFrame kind, const QByteArray& frame, int64_t nowNs) {
    if (!hasFrame_ || frame_.kind != kind || frame_.bytes != frame) {
        if (hasFrame_ && frame_.expectsAck)
            owedEarlier_ +=
                static_cast<int>(std::count_if(frame_.sends.begin(), frame_.sends.end(),
                                               [](const Send& s) { return !s.answered; }));
        frame_ = LineFrame{};
        frame_.kind = kind;
        frame_.bytes = frame;
        frame_.expectsAck = ExpectsAck(kind);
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

void LineKeeper::NoteWait(int64_t waitNs) {
    recentWaitsNs_.push_back(std::max<int64_t>(waitNs, 0));
    if (recentWaitsNs_.size() > kRecentAnswers) recentWaitsNs_.erase(recentWaitsNs_.begin());
}

int64_t LineKeeper::SoonestAnswerNs() const {
    // One stray answer taken for its frame must not teach the keeper that the radio is fast.
    constexpr size_t kRank = 2;
    if (recentWaitsNs_.size() <= 2 * kRank) return 0;
    std::vector<int64_t> sorted = recentWaitsNs_;
    std::nth_element(sorted.begin(), sorted.begin() + kRank, sorted.end());
    return std::max<int64_t>(sorted[kRank] - kSoonMarginNs, 0);
}

LineKeeper::Send* LineKeeper::OldestUnansweredSend() {
    for (Send& s : frame_.sends)
        if (!s.answered) return &s;
    return nullptr;
}

bool LineKeeper::AnswerArriving(int64_t nowNs) const {
    return !pending_.isEmpty() && nowNs - lastByteNs_ < kQuietNs;
}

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
        const AnswerMatch match = MatchAnswer(pending_);
        if (match.status == AnswerMatch::Status::Incomplete) return;  // more to come
        if (match.status == AnswerMatch::Status::NoAnswer) {
            AddGarbage(out, pending_.size());
            return;
        }
        Answer answer;
        answer.kind = match.kind;
        answer.bytes = pending_.left(match.length);
        if (answer.kind == AnswerKind::BlockReply) answer.address = AddressOf(answer.bytes);
        pending_.remove(0, match.length);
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
            if (OldestUnansweredSend() != nullptr && frame_.sends.size() == 1)
                NoteWait(nowNs - LatestEarliestAnswerNs(nowNs) -
                         (answer.bytes.size() - 1) * ByteTimeNs());
            for (Send& s : frame_.sends) s.answered = true;
            // A read reply settles every earlier send.
            if (answer.kind == AnswerKind::BlockReply) owedEarlier_ = 0;
            return;
        }
        case AnswerKind::Garbage:
            return;
    }
    if (hasFrame_ && frame_.expectsAck) {
        Send* send = OldestUnansweredSend();
        if (send != nullptr && nowNs >= EarliestAnswerNs(*send) + SoonestAnswerNs()) {
            send->answered = true;
            // How long the radio took tells only of a frame sent once.
            if (frame_.sends.size() == 1) {
                NoteWait(nowNs - EarliestAnswerNs(*send));
                tooSoonInARow_ = 0;
            }
            answer.fit = AnswerFit::Mine;
            return;
        }
        // Acknowledges of two frames in a row, each sent once, before they could have passed
        // the line, with nothing else owed: the line takes no time.
        if (send != nullptr && frame_.sends.size() == 1 && owedEarlier_ == 0 &&
            nowNs < EarliestAnswerNs(*send) && ++tooSoonInARow_ >= 2) {
            lineTakesNoTime_ = true;
            send->answered = true;
            answer.fit = AnswerFit::Mine;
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
