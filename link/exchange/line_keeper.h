#pragma once
// What the link knows of the line to the radio: the frame it sent last and the sends of it, the
// answers owed by earlier frames, the bytes coming back split into the radio's answers, and
// whether the program itself kept running. The protocol has no sequence numbers: an acknowledge
// (06h) or a resend request (0Ah) does not say which frame it answers. The keeper says what an
// answer can be, from what it knows; the exchange decides what follows.
//
// The rules it applies:
// - Bytes are split into answers by their shape: 06h, 0Ah, "TO" 06h, the 16-byte identification
//   reply, a read reply ("W", address, length n, n bytes, checksum, 06h). Several answers that
//   arrive together are each taken on their own. A byte that starts or continues no answer is
//   garbage, and so is the rest of what arrives with it, until the line has been quiet; an
//   answer whose bytes stop coming is cut and garbage.
// - The radio answers frames in the order they reach it, each at most once, and drops what it
//   cannot take. An answer cannot come before its frame has passed the line (its bytes at the
//   line's speed, then one character). So an acknowledge or resend request is:
//   - the answer of the frame on the line (Mine) when it came after the oldest unanswered send of
//     that frame could have been answered and no earlier frame still owes an answer;
//   - Unsure when an earlier frame still owes one too: it may be either;
//   - the answer an earlier frame owed (Owed) when it came too soon for the frame on the line;
//   - Surplus when nothing sent can be answered by it.
// - A read reply names its address. The read reply for the request on the line (a sync) settles
//   every earlier send: what was not answered before it never will be.
// - A line that answers sooner than it physically can (a pseudo-terminal, a simulator with no
//   line behind it) shows it with a reply that can only answer the frame on the line, sent once,
//   coming before that frame has passed: on such a line no answer is too soon.
// - The time at which the program handles bytes is not the time they arrived. When the program
//   did not run for a while (a busy computer) after a write frame went out, an answer taken for
//   it may be one that arrived too soon to be its own: the keeper marks it handled after a stall.
// - An answer that comes much later than the radio has been answering (the middle of its recent
//   answers, counted from the earliest each could come) may be the tail of an earlier answer
//   rather than this frame's own: the keeper marks it late.
#include <QByteArray>
#include <cstdint>
#include <vector>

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

enum class AnswerKind { Ack, ResendRequest, LinkReply, IdentReply, BlockReply, Garbage };

// What an acknowledge or a resend request can answer.
enum class AnswerFit { Mine, Unsure, Owed, Surplus };

struct Answer {
    AnswerKind kind = AnswerKind::Garbage;
    QByteArray bytes;
    int32_t address = -1;                // BlockReply: the address it names
    bool forRequest = false;             // the reply the frame on the line asked for
    AnswerFit fit = AnswerFit::Surplus;  // Ack and ResendRequest
    bool afterStall = false;             // Mine or Unsure, handled after the program stalled
    // Mine or Unsure, and later than this radio answers: it may be the tail of an earlier
    // answer that took the place of this frame's (a radio busy with it drops what arrives).
    bool late = false;
    uint64_t frame = 0;  // the frame on the line it was judged against
    // Garbage that came before the frame on the line could be answered, or after it was: it
    // belongs to an earlier answer.
    bool early = false;
};

class LineKeeper {
public:
    // A quiet line: no byte for so long ends what arrives together, and cuts an answer whose
    // bytes stop coming. Longer than the 16 ms for which a USB serial adapter may hold bytes.
    static constexpr int64_t kQuietNs = 40'000'000;
    // An answer later than the middle of the recent ones by more than this is late: more than a
    // USB serial adapter's 16 ms hand-over can explain.
    static constexpr int64_t kLateMarginNs = 20'000'000;
    static constexpr size_t kRecentAnswers = 16;

    // Forgets everything; `byteNs` is one character on the line (start, data, parity and stop
    // bits at the line's speed).
    void Reset(int64_t byteNs);
    int64_t ByteNs() const { return byteNs_; }

    // The program ran at `nowNs`: a handler or the heartbeat. A gap since it last ran that is
    // longer than half the line time of a write frame waiting for its answer marks that frame
    // stalled.
    void ProgramRan(int64_t nowNs);

    // `frame` went out at `nowNs`: another send of the frame on the line when it is the same
    // frame of the same kind, else the new frame on the line; the unanswered sends of the frame
    // before become owed when they expect an acknowledge.
    void Sent(SentFrame kind, const QByteArray& frame, int64_t nowNs);

    // Bytes handed over at `nowNs`, split into answers and judged in the order they came.
    std::vector<Answer> Take(const QByteArray& bytes, int64_t nowNs);

    // The read reply for the request on the line came: nothing sent before it owes an answer.
    void Synced();

    // An answer has begun to arrive and is not complete, and its last byte came less than the
    // quiet time before `nowNs`.
    bool AnswerArriving(int64_t nowNs) const;
    // When the last byte arrived (0: none since the reset).
    int64_t LastByteNs() const { return lastByteNs_; }
    // A reply came sooner than the line allows: no answer is judged too soon.
    bool LineTakesNoTime() const { return lineTakesNoTime_; }
    // When the frame on the line was last sent (0: none).
    int64_t LastSendNs() const;
    // Counts the frames put on the line (a repeat is the same frame); an answer judged against
    // an earlier frame than the one now on the line was settled when it was judged.
    uint64_t FrameOnLine() const { return frameSerial_; }
    // The longest an answer taken for its frame came after it could have come at the earliest
    // (the handshake, identification and read replies among them): how slow the radio is, or
    // the line's hand-over.
    int64_t LongestAnswerWaitNs() const { return longestWaitNs_; }
    // Answers owed by frames sent before the one on the line.
    int OwedByEarlierFrames() const { return owedEarlier_; }
    // The frame on the line has sends that were not answered.
    bool FrameOnLineOwes() const;

private:
    struct Send {
        int64_t sentNs = 0;
        bool answered = false;
    };
    struct LineFrame {
        SentFrame kind = SentFrame::None;
        QByteArray bytes;
        bool expectsAck = false;
        bool checksStall =
            false;  // a write frame: a stall can make a leftover look like its answer
        int64_t stallNs = 0;
        bool stalled = false;
        std::vector<Send> sends;
    };

    void Judge(Answer& answer, int64_t nowNs);
    // One character on the line (0 on a line that takes no time).
    int64_t ByteTimeNs() const;
    // The earliest time an answer to `send` can arrive.
    int64_t EarliestAnswerNs(const Send& send) const;
    // The latest earliest time, not after `nowNs`, of the sends of the frame on the line: an
    // answer taken at `nowNs` came that long after the send that can have asked for it last.
    int64_t LatestEarliestAnswerNs(int64_t nowNs) const;
    // Records how long after its earliest time an answer came; true when that is late for this
    // radio.
    bool NoteWait(int64_t waitNs);
    Send* OldestUnansweredSend();
    const Send* OldestUnansweredSend() const;
    // Splits what waits in `pending_`; complete answers are appended to `out`.
    void Split(std::vector<Answer>& out);
    void AddGarbage(std::vector<Answer>& out, qsizetype length);

    int64_t byteNs_ = 0;
    int64_t lastRanNs_ = 0;
    int64_t lastByteNs_ = 0;
    QByteArray pending_;     // bytes of an answer not yet complete
    bool poisoned_ = false;  // garbage arrived: the rest of what arrives with it is garbage too
    bool lineTakesNoTime_ = false;
    bool hasFrame_ = false;
    LineFrame frame_{};
    int owedEarlier_ = 0;
    std::vector<int64_t> recentWaitsNs_;  // of the last answers taken, oldest first
    uint64_t frameSerial_ = 0;
    int64_t longestWaitNs_ = 0;
};

// Frames that expect an acknowledge (or a resend request) as their answer.
bool ExpectsAck(SentFrame kind);

}  // namespace meridant
