#pragma once
// One exchange with the radio from the first frame to the result message: the running
// operation, the step machine that turns every answer and every time-out into the next frame,
// the response time-out with its repeats and the Retry/Cancel question, and the end of the
// exchange with its messages, the unpacking after a read and the refresh of the main window.
//
// The serial port and the response timer live in RadioLink, which the main window owns (one
// instance) and which registers itself as the program's link. The state of the exchange lives
// in one Exchange, reset in one place when a transfer starts; one exchange runs at a time.
//
// A write is true only when read back. The protocol has no sequence numbers: an acknowledge
// (06h) says nothing of the frame it answers, and the moment the program handles bytes says
// nothing of when they arrived. So after the last block a write reads back every block it sent
// with ordinary read requests (a read reply names its address and carries a checksum), writes
// again what differs and reads it back again; END goes out, and "complete" is said, only when
// every block has read back equal. A restart of the link during the read-back starts it again
// from its first block: a radio that reset may have lost what it held. When the last block
// read back had to be asked for more than once, its reply may be the late one to an earlier
// request, heard from a radio that reset since; one read of the password block before END
// shows that the radio still listens. The line keeper
// (line_keeper.h) only rides out doubled, late and garbled answers, so that a sound line costs
// no more than one read of each block.
//
// Every wait on the line has an end on the clock: each frame is sent at most three times for
// want of an answer, a write frame besides at most kMaxResendRequests times when the radio asks
// for it (0Ah) within kResendWindowNs of its first send, and no frame waits on answers to
// earlier frames longer than kFrameWaitLimitNs from its first send. Then the user is asked.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "link/exchange/line_keeper.h"
#include "link/transport/link_clock.h"

namespace meridant {

class SerialPort;

// CommOperation values.
inline constexpr int32_t kCommNone = 0;
inline constexpr int32_t kCommRead = 1;
inline constexpr int32_t kCommWrite = 2;
inline constexpr int32_t kCommInfo = 3;  // radio-information read

// Where the exchange stands.
enum class CommStep : int16_t {
    Idle = 0,
    Handshake = 1,      // handshake sent
    Ident = 2,          // identification request sent
    Password = 3,       // password block requested
    Blocks = 4,         // data blocks; also the test-data read of a read, the test-data write
    Verify = 5,         // a write reads back every block it sent
    TestDataRead = 31,  // test data of a factory-mode write read (and read back once written)
    EndRestart = 45,    // END before a restart
    EndFinish = 69      // END at the finish
};

// Response time-out and sends of one frame.
inline constexpr int kWaitTimerInterval = 300;  // ms
inline constexpr int16_t kFrameSends = 3;       // the first send and two repeats
// Resend requests (0Ah) honoured for one write frame, besides its sends for want of an answer:
// at most so many, and only so long after its first send. A further one is ignored and the
// frame is then treated as unanswered.
inline constexpr int kMaxResendRequests = 16;
inline constexpr int64_t kResendWindowNs = 2'000'000'000;
// While the radio goes on answering frames sent before the one on the line, that frame waits
// on, each such answer starting its time-out again; but not once it has been on the line this
// long (its repeats then wait one time-out each), so that the question comes in seconds even
// on a line that floods the program with acknowledges.
inline constexpr int64_t kFrameWaitLimitNs = 5'000'000'000;

extern int32_t CommOperation;  // 0 none, 1 read, 2 write, 3 radio-information read

// The state of the running (or last) exchange.
class Exchange {
public:
    // Forgets everything of the last exchange; `byteNs` is one character on the line.
    void Reset(int64_t byteNs);

    CommStep step = CommStep::Idle;
    // A write in the factory test-data mode opened with the factory handshake.
    bool FactoryHandshakeSent = false;

    // Sends left of the frame of each step (kFrameSends each): the handshake, the
    // identification, the password block, and one counter per block index of the operation.
    int16_t HandshakeRetries = kFrameSends;
    int16_t IdentRetries = kFrameSends;
    int16_t PasswordRetries = kFrameSends;
    std::vector<int16_t> BlockRetries;

    LineKeeper line;
    SentFrame lastSent = SentFrame::None;
    // Resend requests honoured for the frame `resendFrame` (LineKeeper::FrameOnLine).
    int resendRequests = 0;
    uint64_t resendFrame = 0;

    // An identification reply that would refuse the radio: it is refused only when the next
    // reply is the same (one damaged byte must not refuse a radio).
    QByteArray refusedIdent;

    // The read-back of a write: the blocks the write sent, recorded as they went out, the one
    // being read back, whether it is being written again, the sends left of its read request;
    // the counts of the write.
    bool verifying = false;
    std::vector<int32_t> writtenBlocks;
    size_t verifyIndex = 0;
    bool rewriting = false;
    int16_t readBackSends = kFrameSends;
    // The block being read back was asked for more than once (sent again, or written again);
    // so was the last block read back; the read that shows the radio still listens is on the
    // line.
    bool blockAskedAgain = false;
    bool lastReplyMayBeLate = false;
    bool confirmingSession = false;
    int blocksReadBack = 0;
    int blocksRewritten = 0;

    // The factory test-data mode: the test-data write went out in this write, and read back
    // equal.
    bool testDataSent = false;
    bool testDataWritten = false;
};
Exchange& TheExchange();

// The serial port, the response timer and their handlers.
class RadioLink : public QObject {
    Q_OBJECT

public:
    // Takes ownership of `port`; without one the real serial port is used. `clock` (not owned)
    // is the time the link keeps; without one the steady clock. The newest link is the
    // program's link (TheRadioLink) until it is destroyed.
    explicit RadioLink(SerialPort* port = nullptr, QObject* parent = nullptr,
                       LinkClock* clock = nullptr);
    ~RadioLink() override;
    RadioLink(const RadioLink&) = delete;
    RadioLink& operator=(const RadioLink&) = delete;

    SerialPort* MSComm1() const { return port_; }
    LinkClock& Clock() const { return *clock_; }
    LinkTimer* WaitTimer() const { return waitTimer_.get(); }
    // The response time-out in ms (kWaitTimerInterval; tests shorten it).
    void SetWaitInterval(int ms) { waitNs_ = int64_t{ms} * 1000000; }
    int64_t WaitIntervalNs() const { return waitNs_; }

    // The receive handler: takes every waiting byte and applies the reply tests.
    void MSComm1_OnComm();
    // The time-out handler.
    void WaitTimer_Timer();

    // Sends a frame: discards what waits in the output buffer, writes the whole frame, tells
    // the line keeper and starts the response time-out.
    void Transmit(const QByteArray& frame, SentFrame kind);
    // Starts the response time-out (again) for the frame on the line.
    void StartWaitTimer();
    void StopTimers();

private:
    void OnPortFailed(const QString& reason);
    // Takes the answers to the exchange, each judged against the frame on the line when it
    // came; an answer to something sent before that frame restarts its wait.
    void HandleAnswers(const std::vector<Answer>& answers);
    // The radio is still answering what was sent before the frame on the line: that frame's
    // wait starts again, within kFrameWaitLimitNs of its first send.
    void ExtendWait();

    SerialPort* port_ = nullptr;
    LinkClock* clock_ = nullptr;
    int64_t waitNs_ = int64_t{kWaitTimerInterval} * 1000000;
    std::unique_ptr<LinkTimer> waitTimer_;
    int64_t waitUntilNs_ = 0;  // when the wait of the frame on the line runs out
};

// The program's link, or nullptr when none exists.
RadioLink* TheRadioLink();

// True while an exchange runs (CommOperation not 0): Read, Write and the radio-information
// read are refused then.
bool CommBusy();
// Starts an operation: false (and nothing changes) while an exchange runs; otherwise
// CommOperation := op.
bool BeginCommOperation(int32_t op);
// Gives up an operation that has not sent its first frame (the user cancelled the question,
// packing failed): stops the timer, closes the port, CommStep and CommOperation := 0.
void AbandonComm();

// The step machine.
void NextCommStep();
void ReadNextBlock();
void WriteNextBlock();
void ResetCommRetries();
// Counts one block of the plan and shows the new percentage.
void UpdateCommProgress();
// Ends the exchange as successful or failed; the only way out of an exchange.
void EndComm(bool ok);

// Forgets everything the link knows of the line and of the exchange: at the start of a transfer.
void ResetExchangeState();

// The first frame of a read or a write, sent when the progress window has loaded: the ordinary
// handshake, or for a write in the factory test-data mode the factory handshake.
void SendFirstFrame();

// Shows the radio-information page modally at the successful end of a radio-information read.
// The page belongs to a higher layer, which installs the service; without one nothing is shown.
using RadioInfoPageService = std::function<void()>;
void SetRadioInfoPageService(RadioInfoPageService service);

// While a question, a message or the password dialog of the link is open, received bytes are
// discarded. Every prompt the link shows from its handlers is wrapped in a LinkPrompt.
class LinkPrompt {
public:
    LinkPrompt();
    ~LinkPrompt();
    LinkPrompt(const LinkPrompt&) = delete;
    LinkPrompt& operator=(const LinkPrompt&) = delete;
    // True when the exchange that was running when the prompt opened still runs and its port
    // has not failed meanwhile (a port failure seen while the prompt was open ends the
    // exchange here).
    bool ExchangeGoesOn() const;

private:
    uint64_t serial_;
};

}  // namespace meridant
