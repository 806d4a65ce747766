#pragma once
// One exchange with the radio from the first frame to the result message: the running
// operation, the step machine that turns every recognised reply into the next frame, the
// response time-out with its repeats and the Retry/Cancel question, and the end of the
// exchange with its messages, the unpacking after a read and the refresh of the main window.
//
// The serial port, the response timer and the two handlers live in RadioLink, which the main
// window owns (one instance) and which registers itself as the program's link. The state of an
// exchange is process-wide: one exchange runs at a time.
//
// Keeping step with the radio. The protocol has no sequence numbers: an acknowledge (06h) says
// nothing of the frame it answers, and the moment the program handles bytes says nothing of when
// they arrived. The line keeper (line_keeper.h) splits what comes back into answers and says what
// each can answer; a write takes an acknowledge as its block's only while nothing out of the
// ordinary happened, and otherwise reads back what is in doubt before it goes on
// (write_doubt.h). A write says "complete" only when every block in doubt read back equal.
// A radio that answers each frame once and in time never meets any of this.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "link/exchange/line_keeper.h"
#include "link/exchange/write_doubt.h"
#include "link/transport/link_clock.h"

namespace meridant {

class SerialPort;

// CommOperation values.
inline constexpr int32_t kCommNone = 0;
inline constexpr int32_t kCommRead = 1;
inline constexpr int32_t kCommWrite = 2;
inline constexpr int32_t kCommInfo = 3;  // radio-information read

// CommStep values.
inline constexpr int16_t kStepIdle = 0;
inline constexpr int16_t kStepHandshake = 1;
inline constexpr int16_t kStepIdent = 2;
inline constexpr int16_t kStepPassword = 3;
inline constexpr int16_t kStepBlocks = 4;         // also the test-data frames of a transfer
inline constexpr int16_t kStepReadBack = 5;       // a write reads back the blocks in doubt
inline constexpr int16_t kStepTestDataRead = 31;  // test data of a factory-mode write
inline constexpr int16_t kStepEndRestart = 45;    // END before a restart
inline constexpr int16_t kStepEndFinish = 69;     // END at the finish

// Response time-out and sends of one frame.
inline constexpr int kWaitTimerInterval = 300;  // ms
inline constexpr int16_t kFrameSends = 3;       // the first send and two repeats
// Resend requests (0Ah) honoured in a row for one write frame; a further one is ignored and
// the frame is then treated as unanswered.
inline constexpr int kMaxResendRequests = 16;
// The line is quiet for so long before the END of a write goes out, so that an answer still
// owed to the last block shows before END can be taken for its answer (a USB serial adapter
// may hold bytes for 16 ms); longer by twice the longest a radio took to answer in the write.
inline constexpr int64_t kQuietBeforeEndNs = 30'000'000;
// The program's heartbeat while an exchange runs: a gap between two beats shows that the
// program did not run.
inline constexpr int64_t kHeartbeatNs = 4'000'000;

extern int32_t CommOperation;  // 0 none, 1 read, 2 write, 3 radio-information read
extern int16_t CommStep;       // where the exchange stands (kStep...)
extern bool FactoryHandshakeSent;
extern int16_t HandshakeRetries;
extern int16_t IdentRetries;
extern int16_t PasswordRetries;
extern std::vector<int16_t> BlockRetries;  // one counter per block index of the operation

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
    // The heartbeat runs while an exchange runs.
    void StartHeartbeat();
    void StopTimers();
    // Runs `action` once the line has been quiet for `quietNs` (no byte received or sent).
    void WhenQuiet(int64_t quietNs, std::function<void()> action);

private:
    void OnPortFailed(const QString& reason);
    void OnHeartbeat();
    void OnQuietTimer();

    SerialPort* port_ = nullptr;
    LinkClock* clock_ = nullptr;
    int64_t waitNs_ = int64_t{kWaitTimerInterval} * 1000000;
    std::unique_ptr<LinkTimer> waitTimer_;
    std::unique_ptr<LinkTimer> heartbeat_;
    std::unique_ptr<LinkTimer> quietTimer_;
    int64_t quietNs_ = 0;
    std::function<void()> whenQuiet_;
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
// Counts one block of the plan and shows the new percentage in the progress window.
void UpdateCommProgress();
// Ends the exchange as successful or failed; the only way out of an exchange.
void EndComm(bool ok);

// The line keeper of the running (or last) exchange, and what of its write is in doubt.
const LineKeeper& LineOfExchange();
const WriteDoubt& DoubtOfWrite();
// The frame last sent (SentFrame::None before the first of an exchange).
SentFrame LastSentFrame();
// Forgets everything the link knows of the line and of the write: at the start of an exchange.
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
bool LinkPromptOpen();

}  // namespace meridant
