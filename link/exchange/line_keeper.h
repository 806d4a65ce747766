#pragma once
// What the link knows of the line to the radio: the frame it sent last and the sends of it, the
// answers owed by earlier frames, and the bytes coming back split into the radio's answers. The
// protocol has no sequence numbers: an acknowledge (06h) or a resend request (0Ah) does not say
// which frame it answers. The keeper says what an answer can be, so that the exchange rides out
// a doubled or a late answer without sending a frame more than it must; it never decides what the
// radio holds (a write reads back every block it sent).
//
// The rules it applies:
// - Bytes are split into answers by their shape (radio_answers.h). Several answers that arrive
//   together are each taken on their own. A byte that starts or continues no answer is garbage,
//   and so is the rest of what arrives with it, until the line has been quiet; an answer whose
//   bytes stop coming is cut and garbage.
// - The radio answers frames in the order they reach it, each at most once. An answer cannot
//   come before its frame has passed the line (its bytes at the line's speed, then one
//   character). So an acknowledge or resend request is:
//   - the answer of the frame on the line (Mine) when it came after the oldest unanswered send
//     of that frame could have been answered, by this radio: a radio that always takes its time
//     to answer does not answer sooner (a stray 06h does, and the radio's own acknowledge of the
//     frame before it then comes too soon for the next frame);
//   - the answer an earlier frame owed (Owed) when it came too soon for the frame on the line
//     and an earlier frame still owes one;
//   - Surplus otherwise: nothing sent can be answered by it.
//   Two acknowledges for two sends of one frame are both that frame's.
// - A read reply names its address. The read reply for the request on the line settles every
//   earlier send: what was not answered before it never will be.
// - A line that answers sooner than it physically can (a pseudo-terminal, a simulator with no
//   line behind it) shows it with a reply that can only answer the frame on the line, sent once,
//   coming before that frame has passed, or with acknowledges of two frames in a row that came
//   so: on such a line no answer is too soon.
#include <QByteArray>
#include <cstdint>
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
enum class AnswerFit { Mine, Owed, Surplus };

struct Answer {
    AnswerKind kind = AnswerKind::Garbage;
    QByteArray bytes;
    int32_t address = -1;                // BlockReply: the address it names
    bool forRequest = false;             // the reply the frame on the line asked for
    AnswerFit fit = AnswerFit::Surplus;  // Ack and ResendRequest
    uint64_t frame = 0;                  // the frame on the line it was judged against
};

class LineKeeper {
public:
    // A quiet line: no byte for so long ends what arrives together, and cuts an answer whose
    // bytes stop coming. Longer than the 16 ms for which a USB serial adapter may hold bytes.
    static constexpr int64_t kQuietNs = 40'000'000;
    // How this radio answers is learnt from its recent answers: an acknowledge sooner than the
    // third fastest of them, less this margin (more than a USB serial adapter's 16 ms hand-over
    // can vary), comes too soon to answer the frame on the line.
    static constexpr int64_t kSoonMarginNs = 20'000'000;
    static constexpr size_t kRecentAnswers = 32;

    // Forgets everything; `byteNs` is one character on the line (start, data, parity and stop
    // bits at the line's speed).
    void Reset(int64_t byteNs);
    int64_t ByteNs() const { return byteNs_; }

    // `frame` went out at `nowNs`: another send of the frame on the line when it is the same
    // frame of the same kind, else the new frame on the line; the unanswered sends of the frame
    // before become owed when they expect an acknowledge.
    void Sent(SentFrame kind, const QByteArray& frame, int64_t nowNs);

    // Bytes handed over at `nowNs`, split into answers and judged in the order they came.
    std::vector<Answer> Take(const QByteArray& bytes, int64_t nowNs);

    // An answer has begun to arrive and is not complete, and its last byte came less than the
    // quiet time before `nowNs`.
    bool AnswerArriving(int64_t nowNs) const;
    // When the last byte arrived (0: none since the reset).
    int64_t LastByteNs() const { return lastByteNs_; }
    // A reply came sooner than the line allows: no answer is judged too soon.
    bool LineTakesNoTime() const { return lineTakesNoTime_; }
    // Counts the frames put on the line (a repeat is the same frame); an answer judged against
    // an earlier frame than the one now on the line was settled when it was judged.
    uint64_t FrameOnLine() const { return frameSerial_; }
    // Answers owed by frames sent before the one on the line.
    int OwedByEarlierFrames() const { return owedEarlier_; }
    // How long after it could have come at the earliest this radio answers at the soonest (0
    // until it has answered a few frames).
    int64_t SoonestAnswerNs() const;

private:
    struct Send {
        int64_t sentNs = 0;
        bool answered = false;
    };
    struct LineFrame {
        SentFrame kind = SentFrame::None;
        QByteArray bytes;
        bool expectsAck = false;
        std::vector<Send> sends;
    };

    void Judge(Answer& answer, int64_t nowNs);
    // One character on the line (0 on a line that takes no time).
    int64_t ByteTimeNs() const;
    // The earliest time an answer to `send` can arrive.
    int64_t EarliestAnswerNs(const Send& send) const;
    Send* OldestUnansweredSend();
    // The latest earliest time, not after `nowNs`, of the sends of the frame on the line: an
    // answer taken at `nowNs` came that long after the send that can have asked for it last.
    int64_t LatestEarliestAnswerNs(int64_t nowNs) const;
    void NoteWait(int64_t waitNs);
    // Splits what waits in `pending_`; complete answers are appended to `out`.
    void Split(std::vector<Answer>& out);
    void AddGarbage(std::vector<Answer>& out, qsizetype length);

    int64_t byteNs_ = 0;
    int64_t lastByteNs_ = 0;
    QByteArray pending_;     // bytes of an answer not yet complete
    bool poisoned_ = false;  // garbage arrived: the rest of what arrives with it is garbage too
    bool lineTakesNoTime_ = false;
    bool hasFrame_ = false;
    LineFrame frame_{};
    int owedEarlier_ = 0;
    uint64_t frameSerial_ = 0;
    std::vector<int64_t> recentWaitsNs_;  // of the last answers taken, oldest first
    int tooSoonInARow_ = 0;  // acknowledges that came before their frame had passed the line
};

// Frames that expect an acknowledge (or a resend request) as their answer.
bool ExpectsAck(SentFrame kind);

}  // namespace meridant
