#pragma once
// What the link knows of the line to the radio: the frame on the line and when it went out, and
// the bytes coming back split into the radio's answers. The protocol has no sequence numbers: an
// acknowledge (06h) or a resend request (0Ah) does not say which frame it answers. The keeper
// says what an answer can be, so that the exchange rides out a doubled, late or stray answer
// without sending a frame more than it must; it never decides what the radio holds (a write
// reads back every block it sent).
//
// The rules it applies, each to one answer alone; nothing is learnt from one answer for the next:
// - Bytes are split into answers by their shape (radio_answers.h) alone, never by when the
//   program got to them: an answer handed over in pieces, however far apart, is taken whole.
//   Several answers that arrive together are each taken on their own. A byte that starts no
//   answer is garbage and dropped alone, and so is the first byte of bytes that began an answer
//   and turned out to be none; what follows is split again. When the frame on the line times
//   out, bytes that began an answer and are not complete are cut (CutIncomplete), unless they
//   can still grow into the reply that frame asked for (its read reply, link reply or
//   identification reply), or the frame before asked for when that one went out more than once
//   (the radio may still be answering its other sends): a reply whose pieces straddle the
//   time-out is joined, and a stray byte is cut before the frame goes out again.
// - A one-byte answer (06h, 0Ah) amid a flood of garbage (kFloodBytes garbage bytes or more
//   within kFloodNs before it, one-byte answers too soon for the frame on the line counted
//   among them) is garbage too: a line that floods the program with random bytes or
//   acknowledges answers nothing. A stray noise byte now and then spoils nothing.
// - An answer is judged only against a send that has left the port. A frame put on the line
//   may wait before it goes out (Sent, then Departed once it is written): until its first send
//   has left, it has no answer yet, and whatever comes meanwhile is judged against the frame
//   before it (the answer of one of that frame's sends, or a stray), never taken for the new
//   one. A repeat that waits to go out leaves the frame's earlier sends to be answered.
// - An answer cannot come before its frame has passed the line. A reply (a read reply, a link
//   or identification reply) is the one the frame asked for only once the frame's first send
//   could have passed the line. An acknowledge or a resend request is the answer of the frame
//   on the line (Mine) when that frame expects one and its latest send could have passed the
//   line whole. One that comes after an earlier send of the same frame could have passed the
//   line, and before the latest could, answers that earlier send (EarlierSend): the radio took
//   the frame, but the repeat is still leaving or cannot have been answered yet. Anything
//   sooner answers an earlier frame, or nothing (Earlier). A line that takes no time (a
//   pseudo-terminal) is known by its port, and then no answer is too soon.
// - A frame that went out more than once may still bring the answers of its other sends. So
//   many acknowledges (or resend requests) as it had sends it has not heard answers for are
//   expected when the next frame is put on the line, and the next frame waits for them before
//   it goes out: as long as the answer taken for the frame before came after the send it
//   answers went out (its latest, unless it came too soon for that; a radio that answers in
//   order answers the other sends right after it), at least the frame's line time and at most
//   one time-out. Each that comes is taken for the frame before, never for the new one;
//   whatever has not come by then lapses, so that a send the radio lost costs no more than that
//   wait. After a frame that went out more than once (a read request too), the next one waits
//   as long for a quiet line. Nothing is carried further.
// - A read reply names its address: it is the reply the frame on the line asked for when that
//   frame is a read request for the same address. A link reply answers a handshake, an
//   identification reply an identification request.
#include <QByteArray>
#include <cstdint>
#include <deque>
#include <vector>

#include "link/exchange/radio_answers.h"

namespace meridant {

// What a frame sent to the radio was.
enum class SentFrame {
    None,
    Handshake,
    FactoryHandshake,
    Ident,
    ReadRequest,
    WriteBlock,
    TestDataRead,
    TestDataWrite,
    End
};

// What an acknowledge or a resend request can answer.
enum class AnswerFit {
    Mine,         // the latest send of the frame on the line
    EarlierSend,  // an earlier send of the frame on the line, while the latest cannot be answered
    Earlier       // an earlier frame, or nothing sent: too soon for the frame on the line
};

// An answer as the keeper took it: parsed once (kind, bytes, a read reply's address and data),
// and judged against the frame on the line.
struct Answer : RadioAnswer {
    bool forRequest = false;             // the reply the frame it was judged against asked for
    AnswerFit fit = AnswerFit::Earlier;  // Ack and ResendRequest
    // The frame it was judged against: the frame on the line, or while that frame's first send
    // waits to go out, the frame before it.
    uint64_t frame = 0;

    // A well-formed answer that cannot be the frame on the line's: the radio (or the line) is
    // still answering something sent before it.
    bool AnswersEarlier() const;
};

class LineKeeper {
public:
    // Forgets everything; `byteNs` is one character on the line (start, data, parity and stop
    // bits at the line's speed), 0 on a line that takes no time; `timeOutNs` the response
    // time-out, for which an expected answer waits.
    void Reset(int64_t byteNs, int64_t timeOutNs);
    // The line's character time, once the port is known.
    void SetByteNs(int64_t byteNs) { byteNs_ = byteNs; }

    // `frame` is put on the line at `nowNs`: another send of the frame on the line when it is
    // the same frame of the same kind, else the new frame on the line. The send waits to go
    // out until Departed.
    void Sent(SentFrame kind, const QByteArray& frame, int64_t nowNs);
    // The send waiting to go out leaves the port at `nowNs` (it is written now).
    void Departed(int64_t nowNs);
    // The frame on the line is `kind` and `frame`: a send of them would be a repeat.
    bool IsOnLine(SentFrame kind, const QByteArray& frame) const;
    // The read reply names the block of the request on the line whose first send has not left
    // the port: it cannot be that request's answer.
    bool NamesUnsentRequest(const Answer& answer) const;

    // Bytes handed over at `nowNs`, split into answers and judged in the order they came.
    std::vector<Answer> Take(const QByteArray& bytes, int64_t nowNs);
    // The frame on the line went unanswered: bytes that began an answer and were not completed
    // are cut, unless they can still grow into the reply that frame asked for; their first byte
    // is garbage and the rest is split again (an acknowledge that followed a stray byte is
    // still an acknowledge).
    std::vector<Answer> CutIncomplete(int64_t nowNs);

    // A quiet line: bytes of one answer come back to back (a USB serial adapter may hold them
    // for 16 ms); an answer whose last byte came longer ago than this is no longer arriving.
    static constexpr int64_t kQuietNs = 40'000'000;
    // So many garbage bytes within so long before a one-byte answer make it garbage: about
    // half of what a 9600-baud line carries in that time.
    static constexpr int kFloodBytes = 8;
    static constexpr int64_t kFloodNs = 20'000'000;
    // An answer has begun to arrive and is not complete, its last byte came less than the quiet
    // time before `nowNs`, and its first byte not longer before than the longest answer takes on
    // the line and the quiet time besides: noise that keeps coming after bytes that began an
    // answer does not make it an answer still arriving.
    bool AnswerArriving(int64_t nowNs) const;
    // Bytes that began the reply the frame on the line asked for have come, and it is not yet
    // complete.
    bool ReplyBegun() const { return !pending_.isEmpty() && PendingMayBeTheReplyOf(onLine_); }
    // When the last byte was handed over (0: none since the reset).
    int64_t LastByteNs() const { return lastByteNs_; }
    // Counts the frames put on the line (a repeat is the same frame); an answer judged against
    // an earlier frame than the one now on the line was settled when it was judged.
    uint64_t FrameOnLine() const { return onLine_.serial; }
    // When the frame on the line was put there (its first send may have waited to go out).
    int64_t PutOnLineNs() const { return onLine_.putNs; }
    // When its first send, and its latest, began to leave the port (0: none has yet), and the
    // sends that have left.
    int64_t FrameOnLineSinceNs() const { return onLine_.firstSentNs; }
    int64_t LastSentNs() const { return onLine_.lastSentNs; }
    int Sends() const { return onLine_.sends; }
    // Answers of the frame before's other sends are still expected at `nowNs`.
    bool AnswersExpected(int64_t nowNs) const { return expected_ > 0 && nowNs < holdUntilNs_; }
    // The frame on the line waits for the answers expected until then before it goes out;
    // they lapse then.
    int64_t HoldUntilNs() const { return holdUntilNs_; }
    // The frame before went out more than once: the frame on the line goes out once nothing
    // has come for so long (as long as the answer taken came after its latest send went out,
    // at least its line time, at most one time-out); 0 otherwise.
    int64_t QuietNs() const { return quietNs_; }

private:
    // A frame put on the line, and its sends that left the port.
    struct Frame {
        SentFrame kind = SentFrame::None;
        QByteArray bytes;
        uint64_t serial = 0;
        int64_t putNs = 0;
        int64_t firstSentNs = 0;
        int64_t lastSentNs = 0;
        int sends = 0;
        // Acknowledges and resend requests heard since the frame's first send could have
        // passed the line: each may be the answer of one of its sends.
        int heard = 0;
        // The last answer heard for the frame could be that of its latest send (else it came
        // too soon for that, and answers an earlier one).
        bool answeredLatest = false;
    };
    // The frame answers are judged against: the frame on the line once a send of it has left,
    // else the frame before it; null when none has left since the reset.
    Frame* Judging();
    void Judge(Answer& answer, int64_t nowNs);
    // Splits what waits in `pending_`; complete answers (and garbage) are appended to `out`.
    void Split(std::vector<Answer>& out);
    void AddGarbage(std::vector<Answer>& out, qsizetype length);
    void TakePending(qsizetype length);
    // Garbage bytes came so thick shortly before `ns` that a one-byte answer then is none.
    bool AmidFlood(int64_t ns);
    std::vector<Answer> Judged(std::vector<Answer> answers, int64_t nowNs);
    // What waits in `pending_` can still grow into the reply the frame on the line asked for, or
    // the frame before when that was a request that went out more than once.
    bool PendingMayBeTheReply() const;
    bool PendingMayBeTheReplyOf(const Frame& sent) const;

    int64_t byteNs_ = 0;
    int64_t timeOutNs_ = 0;
    int64_t lastByteNs_ = 0;
    QByteArray pending_;              // bytes of an answer not yet complete
    std::vector<int64_t> pendingNs_;  // when each of them was handed over
    std::deque<int64_t> garbageNs_;   // when the garbage bytes of the last kFloodNs came
    Frame onLine_;                    // the frame put on the line last
    Frame before_;                    // the last frame before it a send of which left the port
    bool waiting_ = false;            // a send of the frame on the line waits to go out
    // Answers of the frame before's other sends still expected, until `holdUntilNs_`.
    int expected_ = 0;
    int64_t holdUntilNs_ = 0;
    int64_t quietNs_ = 0;
};

// Frames that expect an acknowledge (or a resend request) as their answer.
bool ExpectsAck(SentFrame kind);

}  // namespace meridant
