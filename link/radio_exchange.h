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
// nothing about the frame it answers. So an acknowledge counts only where it can answer nothing
// but the frame waited on:
// - Bytes that arrive before the frame last sent can have passed the line (its length in
//   character times at the port's settings) cannot answer it: they are the rest of the answer
//   before. They are dropped, and when that answer was taken as the acknowledge of a write
//   block, the acknowledge is withdrawn: the block was answered 06h 06h, which is no
//   acknowledge, and is sent again (one of its sends used up) once the frame sent meanwhile can
//   no longer be answered (after a restart of the link when that frame was the END). Only a line
//   that takes no time (a pseudo-terminal or a simulator with nothing behind it) answers sooner:
//   when a recognisable answer (the handshake reply, an identification or read reply for the
//   address asked) arrives that soon, or any bytes for a frame sent on a line quiet for half a
//   response time-out, where nothing of an earlier answer can still be on its way, the line is
//   taken as such for the rest of the exchange.
// - Once the link has lost step with the radio in an exchange (a time-out, a frame sent again,
//   an answer not recognised, such bytes), the answer to a frame that expects an acknowledge is
//   taken only when the line has been quiet for a few character times after it, and such a
//   frame goes out only on a quiet line; and no frame goes out while a frame that expects an
//   acknowledge was sent more often than answers came, until every send has had its answer or
//   the line has been quiet for two response time-outs (late answers of it are absorbed).
// - A reply counts only for the frame it answers: an acknowledge for a frame that expects one
//   (a write frame, END), the handshake reply for a handshake, the identification reply for
//   the identification request; a late reply to an earlier frame is not recognised.
// - An END that goes unanswered ends a write as successful only when the link kept step
//   throughout; otherwise it is sent again like any frame, and a write whose END is never
//   answered has failed.
// A radio that answers each frame once and in time never meets any of this: its exchange runs
// as fast as before.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QTimer;

namespace meridant {

class SerialPort;
enum class SentFrame;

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
inline constexpr int16_t kStepTestDataRead = 31;  // test data of a factory-mode write
inline constexpr int16_t kStepEndRestart = 45;    // END before a restart
inline constexpr int16_t kStepEndFinish = 69;     // END at the finish

// Response time-out and sends of one frame.
inline constexpr int kWaitTimerInterval = 300;  // ms
inline constexpr int16_t kFrameSends = 3;       // the first send and two repeats
// Resend requests (0Ah) honoured in a row for one write frame; a further one is ignored and
// the frame is then treated as unanswered.
inline constexpr int kMaxResendRequests = 16;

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
    // Takes ownership of `port`; without one the real serial port is used. The newest link
    // is the program's link (TheRadioLink) until it is destroyed.
    explicit RadioLink(SerialPort* port = nullptr, QObject* parent = nullptr);
    ~RadioLink() override;
    RadioLink(const RadioLink&) = delete;
    RadioLink& operator=(const RadioLink&) = delete;

    SerialPort* MSComm1() const { return port_; }
    QTimer* WaitTimer() const { return waitTimer_; }
    // Waits for a quiet line once the link has lost step with the radio.
    QTimer* QuietTimer() const { return quietTimer_; }
    // The response time-out in ms (kWaitTimerInterval; tests shorten it).
    void SetWaitInterval(int ms);

    // The receive handler: takes every waiting byte and applies the reply tests.
    void MSComm1_OnComm();
    // The time-out handler.
    void WaitTimer_Timer();
    // Dispatches one received array as the receive handler does; false when the reply was
    // not recognised (and ignored).
    bool HandleReply(const QByteArray& reply);

private:
    void OnPortFailed(const QString& reason);
    // The line has been quiet for a while: an answer collected is taken, or a frame held back
    // goes out.
    void OnQuietLine();

    SerialPort* port_ = nullptr;
    QTimer* waitTimer_ = nullptr;
    QTimer* quietTimer_ = nullptr;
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

// Sends a frame (SendCommFrame): at once while the link keeps step with the radio, otherwise
// once the line allows it (see above).
void SendWhenLineAllows(const QByteArray& frame, int threshold, SentFrame kind);
// True when the link has lost step with the radio in the running (or last) exchange.
bool LinkLostStep();
// Forgets what the link knows of the line: the frame on it and its answers, a frame held
// back, an answer being collected, and whether step was lost. At the start of an exchange.
void ResetLineState();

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
