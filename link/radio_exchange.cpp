#include "link/radio_exchange.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "link/identification.h"
#include "link/password_dialog.h"
#include "link/progress_window.h"
#include "link/radio_image.h"
#include "link/serial_frames.h"
#include "link/serial_port.h"
#include "link/test_data.h"
#include "link/transfer_plan.h"
#include "model/data_files.h"
#include "model/language.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "platform/main_window_api.h"
#include "platform/message_box.h"

namespace meridant {

int32_t CommOperation = kCommNone;
int16_t CommStep = kStepIdle;
bool FactoryHandshakeSent = false;
int16_t HandshakeRetries = kFrameSends;
int16_t IdentRetries = kFrameSends;
int16_t PasswordRetries = kFrameSends;
std::vector<int16_t> BlockRetries;

namespace {

RadioLink* currentLink = nullptr;
RadioInfoPageService infoPageService;

// Link prompts open (questions, messages, the password dialog shown by the link).
int promptDepth = 0;
// Counts the ends of exchanges: a prompt that sees it change while open knows that its
// exchange has ended meanwhile.
uint64_t exchangeSerial = 0;
// A port failure reported while a prompt was open; handled when the prompt closes.
bool portFailurePending = false;
QString portFailureReason;
// EndComm is running (its messages and pages are open).
bool ending = false;

// Sends left of the END that finishes a write in which the link lost step.
int16_t endRetries = kFrameSends;

// Resend requests honoured in a row for the last write frame; the next send answers one.
int resendRequests = 0;
bool resendingOnRequest = false;

// The radio acknowledged the test-data write of the running write (factory test-data mode).
bool testDataWritten = false;

QTimer* Timer() { return currentLink != nullptr ? currentLink->WaitTimer() : nullptr; }
SerialPort* Port() { return currentLink != nullptr ? currentLink->MSComm1() : nullptr; }

void StopWaitTimer() {
    if (QTimer* timer = Timer()) timer->stop();
}

void ClosePort() {
    if (SerialPort* port = Port(); port != nullptr && port->PortOpen()) port->SetPortOpen(false);
}

bool IsRunningOperation(int32_t op) {
    return op == kCommRead || op == kCommWrite || op == kCommInfo;
}

int BlockSizeOfOperation() {
    const int size = CommOperation == kCommWrite ? WriteBlockSize : ReadBlockSize;
    return size > 0 ? size : 16;
}

QString PortFailedText(const QString& reason) {
    if (LangSlot() == 2)
        return QStringLiteral("串口在通信中出错：%1\r\n请检查编程线和串口适配器。").arg(reason);
    return QStringLiteral(
               "The serial port failed during the transfer: %1\r\n"
               "Check the programming cable and the serial adapter.")
        .arg(reason);
}

void HandlePortFailure() {
    portFailurePending = false;
    StopWaitTimer();
    ClosePort();
    {
        LinkPrompt prompt;
        MsgBox(PortFailedText(portFailureReason), MsgButtons::OK, MsgIcon::Exclamation);
    }
    EndComm(false);
}

// The question after a frame went unanswered: true for Retry. `goesOn` is false when the
// exchange ended while the question was open.
bool AskRetry(bool* goesOn) {
    LinkPrompt prompt;
    const MsgResult answer = MsgBox(LangText(2003), MsgButtons::RetryCancel, MsgIcon::None);
    *goesOn = prompt.ExchangeGoesOn();
    return answer == MsgResult::Retry;
}

void Restart() {
    ResetCommRetries();
    SendEndAndRestart();
}

// No reply in the handshake, identification or test-data step after the last send: the port
// is closed while the user is asked; Retry opens it again and restarts the link.
void GiveUpLinkStep(bool infoReadEnds) {
    if (infoReadEnds && CommOperation == kCommInfo) {
        EndComm(false);
        return;
    }
    ClosePort();
    bool goesOn = true;
    const bool retry = AskRetry(&goesOn);
    if (!goesOn) return;
    if (!retry) {
        EndComm(false);
        return;
    }
    SerialPort* port = Port();
    if (port == nullptr || !port->SetPortOpen(true)) {
        ShowPortOpenFailed(port);
        EndComm(false);
        return;
    }
    Restart();
}

// No reply in the password or a block step after the last send: the user is asked with the
// port left open; Retry restarts the link, and for a block resumes with the block that timed
// out.
void GiveUpLaterStep(bool block) {
    if (CommOperation == kCommInfo) {
        EndComm(false);
        return;
    }
    bool goesOn = true;
    const bool retry = AskRetry(&goesOn);
    if (!goesOn) return;
    if (!retry) {
        EndComm(false);
        return;
    }
    if (block) CommAddress -= BlockSizeOfOperation();
    Restart();
}

// ---- Keeping step with the radio ----------------------------------------------------------

// A quiet line: so many character times without a byte.
constexpr int kQuietCharacters = 4;
constexpr int64_t kMinQuietNs = 2000000;
// A frame held back goes out after at most so many settling times, even on a line that
// never falls quiet.
constexpr int kHoldLimitSettles = 4;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The frame last sent and what came back to it.
struct FrameOnLine {
    QByteArray bytes;
    bool expectsAck = false;       // answered by an acknowledge: write frames and END
    int sends = 0;                 // sends of these bytes in a row
    int answers = 0;               // answers (bursts of bytes) since its first send
    int64_t earliestAnswerNs = 0;  // nothing arriving before can answer it
    int64_t quietBeforeNs = 0;     // how long the line had been quiet when it was first sent
    int64_t lastSendNs = 0;
    int32_t ackedBlock = -1;          // sent on the acknowledge of this write block
    bool afterTestDataWrite = false;  // sent on the acknowledge of the test-data write
};

// A frame waiting for the line.
struct HeldFrame {
    QByteArray bytes;
    int threshold = 0;
    SentFrame kind = SentFrame::None;
    int64_t sinceNs = 0;
};

bool lostStep = false;         // the link lost step with the radio in this exchange
bool lineTakesNoTime = false;  // answers came sooner than the line allows
FrameOnLine onLine;
int64_t lastByteNs = 0;        // when the last bytes arrived
bool burstOpen = false;        // bytes arriving now may continue the burst before
bool burstIsLeftover = false;  // the burst arriving began before the frame could be answered
QByteArray pendingAnswer;      // an answer collected until the line is quiet
bool timeoutDue = false;       // the time-out ran out while an answer was being collected
std::optional<HeldFrame> held;
int32_t nextAckedBlock = -1;  // the next frame goes out on the acknowledge of this block
bool nextAfterTestDataWrite = false;
QString lineSettings;  // the settings lineByteNs was taken from
int64_t lineByteNs = 0;

QTimer* QuietTimer() { return currentLink != nullptr ? currentLink->QuietTimer() : nullptr; }

bool ExpectsAck(SentFrame kind) {
    return kind == SentFrame::WriteBlock || kind == SentFrame::TestDataWrite ||
           kind == SentFrame::End;
}

// One character on the line at the port's settings (start bit, data, parity, stop bits).
int64_t ByteNs() {
    SerialPort* port = Port();
    const QString settings = port != nullptr ? port->Settings() : QString();
    if (lineByteNs == 0 || settings != lineSettings) {
        lineSettings = settings;
        LineSettings line = ParseLineSettings(settings);
        if (!line.ok) line = ParseLineSettings(QStringLiteral("9600,N,8,1"));
        const int bits = 1 + line.dataBits + (line.parity == 'N' ? 0 : 1) + line.stopBits;
        lineByteNs = int64_t{bits} * 1000000000 / line.baud;
    }
    return lineByteNs;
}

int64_t QuietNs() { return std::max(kMinQuietNs, kQuietCharacters * ByteNs()); }

// How long late answers of an unanswered frame are waited for: two response time-outs.
int64_t SettleNs() {
    const QTimer* timer = Timer();
    return 2 * int64_t{timer != nullptr ? timer->interval() : kWaitTimerInterval} * 1000000;
}

int MsFor(int64_t ns) { return static_cast<int>((std::max<int64_t>(ns, 0) + 999999) / 1000000); }

void StartQuietTimer(int64_t ns) {
    if (QTimer* timer = QuietTimer()) timer->start(MsFor(ns));
}

void StopQuietTimer() {
    if (QTimer* timer = QuietTimer()) timer->stop();
}

// Gives up what waits on the line: a frame held back, an answer being collected.
void DropLineWork() {
    held.reset();
    pendingAnswer.clear();
    timeoutDue = false;
    nextAckedBlock = -1;
    nextAfterTestDataWrite = false;
    resendingOnRequest = false;
    StopQuietTimer();
}

// Sends the frame now; it becomes the frame on the line, or another send of it.
void Transmit(const QByteArray& frame, int threshold, SentFrame kind) {
    const int64_t now = NowNs();
    if (onLine.sends == 0 || frame != onLine.bytes) {
        onLine = FrameOnLine{};
        onLine.bytes = frame;
        onLine.expectsAck = ExpectsAck(kind);
        // No answer can come before the frame has passed the line.
        onLine.earliestAnswerNs = now + (lineTakesNoTime ? 0 : frame.size() * ByteNs());
        onLine.quietBeforeNs = lastByteNs == 0 ? INT64_MAX : now - lastByteNs;
        onLine.ackedBlock = nextAckedBlock;
        onLine.afterTestDataWrite = nextAfterTestDataWrite;
    }
    nextAckedBlock = -1;
    nextAfterTestDataWrite = false;
    if (!resendingOnRequest) resendRequests = 0;
    resendingOnRequest = false;
    ++onLine.sends;
    onLine.lastSendNs = now;
    burstOpen = false;
    pendingAnswer.clear();
    timeoutDue = false;
    TransmitCommFrame(frame, threshold, kind);
}

// True when `reply` is a recognisable answer to the frame on the line: the handshake reply,
// an identification reply, the read reply for the address requested. An acknowledge is not:
// it could answer any frame.
bool AnswersFrameOnLine(const QByteArray& reply) {
    switch (LastSentFrame()) {
        case SentFrame::Handshake:
        case SentFrame::FactoryHandshake:
            return IsLink(reply);
        case SentFrame::Ident:
            return reply.size() == kIdentReplyLength &&
                   static_cast<uint8_t>(reply.at(0)) == kIdentReplyFirst &&
                   static_cast<uint8_t>(reply.at(kIdentReplyLength - 1)) == kAck;
        case SentFrame::ReadRequest:
        case SentFrame::TestDataRead:
            return onLine.bytes.size() >= 3 &&
                   IsReadReplyFor(reply, static_cast<uint8_t>(onLine.bytes.at(1)) * 256 +
                                             static_cast<uint8_t>(onLine.bytes.at(2)));
        default:
            return false;
    }
}

// Sends the frame held back once the line allows it, or waits on.
void ReleaseHeldFrameWhenDue() {
    if (!held) return;
    const int64_t now = NowNs();
    int64_t need = 0;
    int64_t since = lastByteNs;
    if (held->bytes != onLine.bytes && onLine.expectsAck && onLine.answers < onLine.sends) {
        // Sends of the frame before are still unanswered: their late acknowledges must not
        // count for this frame.
        need = SettleNs();
        since = std::max(lastByteNs, onLine.lastSendNs);
    } else if (ExpectsAck(held->kind)) {
        need = QuietNs();
    }
    if (now - held->sinceNs >= kHoldLimitSettles * SettleNs()) need = 0;
    const int64_t waitNs = since + need - now;
    if (waitNs > 0) {
        StartQuietTimer(waitNs);
        return;
    }
    const HeldFrame frame = std::move(*held);
    held.reset();
    StopQuietTimer();
    Transmit(frame.bytes, frame.threshold, frame.kind);
}

// The answer taken as the acknowledge of write block `block` went on after the next frame
// was sent: it was no acknowledge. The block is sent again like a block whose answer was not
// recognised, once the frame sent meanwhile can no longer be answered. When that frame was the
// END, which may have closed the radio's session, the link is restarted first.
void WithdrawBlockAck(int32_t block) {
    StopWaitTimer();
    const int size = BlockSizeOfOperation();
    if (LastSentFrame() == SentFrame::End) {
        CommAddress = block - size;  // the next block step lands on the block again
        Restart();
        return;
    }
    CommStep = kStepBlocks;
    CommAddress = block;
    const int32_t offset = block - CommStartAddress;
    if (offset < 0 || offset / size >= static_cast<int32_t>(BlockRetries.size())) {
        EndComm(false);
        return;
    }
    int16_t& retries = BlockRetries[static_cast<size_t>(offset / size)];
    if (--retries > 0)
        ResendWriteBlock();
    else
        GiveUpLaterStep(true);
}

// Bytes arrived that cannot answer the frame on the line: the rest of the answer before it.
void LeftoverArrived() {
    lostStep = true;
    if (onLine.afterTestDataWrite) {
        // The test-data write may not have been taken.
        onLine.afterTestDataWrite = false;
        testDataWritten = false;
    }
    if (onLine.ackedBlock < 0) return;
    const int32_t block = onLine.ackedBlock;
    onLine.ackedBlock = -1;
    WithdrawBlockAck(block);
}

}  // namespace

void UpdateCommProgress() {
    if (const std::optional<int> percent = CountProgressBlock()) {
        if (FrmProgress* window = LoadedProgressWindow()) window->SetProgressValue(*percent);
    }
}

// ---- RadioLink -------------------------------------------------------------------------

RadioLink::RadioLink(SerialPort* port, QObject* parent) : QObject(parent) {
    port_ = port != nullptr ? port : new QtSerialPort;
    port_->setParent(this);
    waitTimer_ = new QTimer(this);
    waitTimer_->setObjectName(QStringLiteral("WaitTimer"));
    waitTimer_->setSingleShot(true);
    // Never sooner than the interval: a coarse timer may run out up to 5% early, and a radio
    // that answers just within the time-out would get a repeat it did not ask for.
    waitTimer_->setTimerType(Qt::PreciseTimer);
    waitTimer_->setInterval(kWaitTimerInterval);
    quietTimer_ = new QTimer(this);
    quietTimer_->setSingleShot(true);
    quietTimer_->setTimerType(Qt::PreciseTimer);
    connect(port_, &SerialPort::OnComm, this, &RadioLink::MSComm1_OnComm);
    connect(port_, &SerialPort::PortFailed, this, &RadioLink::OnPortFailed, Qt::QueuedConnection);
    connect(waitTimer_, &QTimer::timeout, this, &RadioLink::WaitTimer_Timer);
    connect(quietTimer_, &QTimer::timeout, this, &RadioLink::OnQuietLine);
    currentLink = this;
}

RadioLink::~RadioLink() {
    waitTimer_->stop();
    quietTimer_->stop();
    if (port_->PortOpen()) port_->SetPortOpen(false);
    if (currentLink == this) currentLink = nullptr;
}

void RadioLink::SetWaitInterval(int ms) { waitTimer_->setInterval(ms); }

void RadioLink::MSComm1_OnComm() {
    if (port_->CommEvent() != kComEvReceive) return;
    const QByteArray reply = port_->Input();
    // Bytes less than a quiet time apart, with no frame sent between them, form one burst:
    // one answer.
    const int64_t now = NowNs();
    const bool newBurst = !burstOpen || now - lastByteNs >= QuietNs();
    burstOpen = true;
    lastByteNs = now;
    // While a prompt of the link is open the bytes are dropped; the next send clears the
    // buffers anyway.
    if (promptDepth > 0 || !IsRunningOperation(CommOperation)) return;
    if (portFailurePending) {
        HandlePortFailure();
        return;
    }
    if (newBurst) {
        burstIsLeftover = false;
        if (now < onLine.earliestAnswerNs) {
            if (onLine.quietBeforeNs >= SettleNs() / 4 || AnswersFrameOnLine(reply)) {
                // The answer itself, or nothing can have been left over: the line takes no
                // time.
                lineTakesNoTime = true;
                onLine.earliestAnswerNs = 0;
            } else {
                burstIsLeftover = true;
            }
        }
        if (!burstIsLeftover) ++onLine.answers;
    }
    // While a frame waits for the line, what arrives belongs to the frames before it.
    if (held) {
        ReleaseHeldFrameWhenDue();
        return;
    }
    if (burstIsLeftover) {
        LeftoverArrived();
        return;
    }
    // Once step was lost, an acknowledge counts only when no byte follows it.
    if (lostStep && onLine.expectsAck) {
        pendingAnswer += reply;
        quietTimer_->start(MsFor(QuietNs()));
        return;
    }
    HandleReply(reply);
}

void RadioLink::OnQuietLine() {
    if (!IsRunningOperation(CommOperation)) return;
    if (promptDepth > 0) {
        quietTimer_->start(MsFor(QuietNs()));
        return;
    }
    if (held) {
        ReleaseHeldFrameWhenDue();
        return;
    }
    if (pendingAnswer.isEmpty()) return;
    const QByteArray answer = std::exchange(pendingAnswer, QByteArray());
    const bool timedOut = std::exchange(timeoutDue, false);
    // An answer that is not recognised leaves the time-out to run; when it ran out meanwhile,
    // it is handled now.
    if (!HandleReply(answer) && timedOut) WaitTimer_Timer();
}

bool RadioLink::HandleReply(const QByteArray& reply) {
    // Each reply counts only for the frame it answers: an acknowledge for a frame that expects
    // one (a write frame, END), the handshake reply for a handshake, the identification reply
    // for the identification request. A late reply to an earlier frame is not recognised.
    const SentFrame waitedOn = LastSentFrame();
    if (IsAck(reply) && ExpectsAck(waitedOn)) {
        NextCommStep();
        return true;
    }
    if (IsResendRequest(reply)) {
        // Only a write frame can be asked for again (a data block or the test-data write, which
        // is sent again as it stands), and only so often in a row.
        lostStep = true;
        const SentFrame last = LastSentFrame();
        if (last != SentFrame::WriteBlock && last != SentFrame::TestDataWrite) return false;
        if (resendRequests >= kMaxResendRequests) return false;
        ++resendRequests;
        resendingOnRequest = true;
        waitTimer_->stop();
        if (last == SentFrame::TestDataWrite)
            SendTestDataWrite();
        else
            ResendWriteBlock();
        return true;
    }
    if ((waitedOn == SentFrame::Handshake || waitedOn == SentFrame::FactoryHandshake) &&
        IsLink(reply)) {
        NextCommStep();
        return true;
    }
    if (waitedOn == SentFrame::Ident && IsIdentReply(reply)) {
        bool passed = false;
        bool goesOn = true;
        {
            LinkPrompt prompt;
            passed = CheckRadioIdent();
            goesOn = prompt.ExchangeGoesOn();
        }
        if (!goesOn) return true;
        if (passed) {
            NextCommStep();
        } else {
            waitTimer_->stop();
            EndComm(false);
        }
        return true;
    }
    if (IsPasswordBlockReply(reply)) {
        if (IsPasswordOk(reply)) {
            NextCommStep();
            return true;
        }
        waitTimer_->stop();
        bool goesOn = true;
        {
            LinkPrompt prompt;
            ShowPasswordDialog();
            goesOn = prompt.ExchangeGoesOn();
        }
        if (!goesOn) return true;
        if (PasswordEntered && IsPasswordOk(reply)) {
            Restart();
        } else {
            EndComm(false);
        }
        return true;
    }
    // The test bytes at 0000h, taken only while their request is the frame waited on: a read
    // takes all 16, a write only the radio's own bytes 0, 1 and 15.
    if (TestDataRequestOutstanding() && CheckTestDataReply(reply)) {
        if (CommOperation == kCommRead)
            StoreTestDataReply(reply);
        else
            StoreTestDataReplyPartial(reply);
        NextCommStep();
        return true;
    }
    // A data block, only while a block read is the frame waited on (a reply for 0000h before
    // the first block is never a block).
    if (CommStep == kStepBlocks && LastSentFrame() == SentFrame::ReadRequest &&
        IsReadBlockReply(reply)) {
        StoreReadBlock(reply);
        NextCommStep();
        return true;
    }
    // Anything else is ignored; the time-out takes over.
    lostStep = true;
    return false;
}

void RadioLink::WaitTimer_Timer() {
    waitTimer_->stop();
    if (!IsRunningOperation(CommOperation)) return;
    // The time-out is not handled while a prompt of the link is open; it runs out again once
    // the prompt has closed, so that the exchange never waits for ever.
    if (promptDepth > 0) {
        waitTimer_->start();
        return;
    }
    if (portFailurePending) {
        HandlePortFailure();
        return;
    }
    // An answer is still coming in: it is judged first.
    if (!pendingAnswer.isEmpty()) {
        timeoutDue = true;
        return;
    }
    const bool keptStep = !lostStep;
    lostStep = true;
    switch (CommStep) {
        case kStepHandshake:
            if (--HandshakeRetries > 0)
                WriteLink();
            else
                GiveUpLinkStep(true);
            break;
        case kStepIdent:
            if (--IdentRetries > 0)
                SendIdentRequest();
            else
                GiveUpLinkStep(true);
            break;
        case kStepPassword:
            if (--PasswordRetries > 0)
                SendPasswordRequest();
            else
                GiveUpLaterStep(false);
            break;
        case kStepBlocks: {
            // An unanswered test-data frame ends the transfer as failed.
            if (LastSentFrame() == SentFrame::TestDataRead ||
                LastSentFrame() == SentFrame::TestDataWrite) {
                EndComm(false);
                break;
            }
            const int size = BlockSizeOfOperation();
            const int32_t offset = CommAddress - CommStartAddress;
            // Frames sent before the first block (the test data) have no counter.
            if (offset < 0 || offset / size >= static_cast<int32_t>(BlockRetries.size())) {
                EndComm(false);
                break;
            }
            int16_t& retries = BlockRetries[static_cast<size_t>(offset / size)];
            if (--retries > 0) {
                if (CommOperation == kCommWrite)
                    ResendWriteBlock();
                else
                    ResendReadBlock();
            } else {
                GiveUpLaterStep(true);
            }
            break;
        }
        case kStepTestDataRead:
            GiveUpLinkStep(false);
            break;
        case kStepEndRestart: {
            // The radio-information read asks no question: it ends as failed.
            if (CommOperation == kCommInfo) {
                EndComm(false);
                break;
            }
            bool goesOn = true;
            const bool retry = AskRetry(&goesOn);
            if (!goesOn) break;
            if (retry)
                SendEndAndRestart();
            else
                EndComm(false);
            break;
        }
        case kStepEndFinish:
            // An END that is not acknowledged still ends the exchange as successful, unless
            // it finishes a write in which the link lost step with the radio: then the END is
            // sent again, and a write whose END is never answered has failed.
            if (CommOperation == kCommWrite && !keptStep) {
                if (--endRetries > 0)
                    SendEndCommand();
                else
                    EndComm(false);
                break;
            }
            EndComm(true);
            break;
        default:
            break;
    }
}

void RadioLink::OnPortFailed(const QString& reason) {
    if (!IsRunningOperation(CommOperation) || ending) return;
    portFailurePending = true;
    portFailureReason = reason;
    if (promptDepth > 0) return;  // handled when the prompt closes
    HandlePortFailure();
}

RadioLink* TheRadioLink() { return currentLink; }

// ---- Operation state -------------------------------------------------------------------

bool CommBusy() { return CommOperation != kCommNone; }

bool BeginCommOperation(int32_t op) {
    if (CommBusy() || !IsRunningOperation(op)) return false;
    CommOperation = op;
    return true;
}

void AbandonComm() {
    StopWaitTimer();
    DropLineWork();
    ClosePort();
    UnloadProgressWindow();
    portFailurePending = false;
    CommStep = kStepIdle;
    CommOperation = kCommNone;
}

// ---- Step machine ----------------------------------------------------------------------

void NextCommStep() {
    StopWaitTimer();
    if (!IsRunningOperation(CommOperation)) return;
    switch (CommStep) {
        case kStepHandshake:
            CommStep = kStepIdent;
            if (CommOperation != kCommInfo) {
                if (FrmProgress* window = LoadedProgressWindow()) window->SetProgressValue(0);
            }
            SendIdentRequest();
            break;
        case kStepIdent:
            CommStep = kStepPassword;
            SendPasswordRequest();
            break;
        case kStepPassword:
            CommStep = kStepBlocks;
            // The factory test-data mode reads the test data first: a read in step 4 before the
            // first block, a write that opened with the factory handshake in step 31.
            if (CommOperation == kCommWrite) {
                if (TestModeOn && FactoryHandshakeSent) {
                    CommStep = kStepTestDataRead;
                    SendTestDataReadRequest();
                } else {
                    WriteNextBlock();
                }
            } else if (CommOperation == kCommRead && TestModeOn) {
                SendTestDataReadRequest();
            } else {
                ReadNextBlock();
            }
            break;
        case kStepBlocks:
            if (CommOperation == kCommWrite) {
                if (FactoryHandshakeSent) {
                    // The test-data write of a factory write is done: the link starts again
                    // with the ordinary handshake before the configuration is written.
                    testDataWritten = true;
                    ResetCommRetries();
                    CommStep = kStepHandshake;
                    nextAfterTestDataWrite = true;
                    WriteLink();
                } else {
                    nextAckedBlock = CommAddress;
                    WriteNextBlock();
                }
            } else {
                ReadNextBlock();
            }
            break;
        case kStepTestDataRead:
            // The radio's test data were read: the test data are written (step 4).
            CommStep = kStepBlocks;
            SendTestDataWrite();
            break;
        case kStepEndRestart:
            CommStep = kStepHandshake;
            WriteLink();
            break;
        case kStepEndFinish:
            EndComm(true);
            break;
        default:
            break;
    }
}

void ReadNextBlock() {
    CommAddress += ReadBlockSize;
    if (CommAddress == kReadDataFirstBlock) InitReadPlan(1);
    CommAddress = SkipEmptyBlocks(CommAddress);
    if (CommAddress > CommEndAddress) {
        SendEndAndFinish();
        return;
    }
    if (CommOperation != kCommInfo) UpdateCommProgress();
    SendReadRequest(CommAddress);
}

void WriteNextBlock() {
    CommAddress += WriteBlockSize;
    CommAddress = SkipEmptyBlocks(CommAddress);
    // Counted before the end test, so that the step past the last block shows 100 percent.
    UpdateCommProgress();
    if (CommAddress > kLastBlockAddress) {
        SendEndAndFinish();
        return;
    }
    SendWriteFrame(CommAddress);
}

void ResetCommRetries() {
    HandshakeRetries = kFrameSends;
    IdentRetries = kFrameSends;
    PasswordRetries = kFrameSends;
    const int size = BlockSizeOfOperation();
    const int span = CommOperation == kCommWrite ? 15360 : 15600;
    BlockRetries.assign(static_cast<size_t>(span / size + 1), kFrameSends);
    endRetries = kFrameSends;
}

void EndComm(bool ok) {
    if (ending) return;
    ending = true;
    const int32_t op = CommOperation;

    UnloadProgressWindow();
    StopWaitTimer();
    DropLineWork();
    ClosePort();
    // Prompts still open from before belong to the exchange that ends here.
    ++exchangeSerial;
    portFailurePending = false;

    {
        LinkPrompt prompt;
        if (ok) {
            switch (op) {
                case kCommRead:
                    if (AdoptRadioIdent()) {
                        GetCommData();
                        IsUntitled = true;
                        DataFileName = QStringLiteral("new.dat");
                        CopyDataToFileImage();
                        if (MainWindowApi* window = MainWindow()) {
                            window->LoadShowByModel();
                            window->ReShowListByData();
                            window->ReShowRadioListByData();
                            window->ReShowAMListByData();
                        }
                        MsgBox(LangText(2004), MsgButtons::OK, MsgIcon::None);
                    } else {
                        // A band variant the program does not know: nothing is taken over.
                        MsgBox(LangText(2006), MsgButtons::OK, MsgIcon::None);
                    }
                    break;
                case kCommWrite:
                    // In the factory test-data mode a write whose test data did not reach the
                    // radio (the factory handshake went unanswered, or the link was restarted
                    // before the test-data write) says so.
                    if (TestModeOn && !testDataWritten)
                        MsgBox(LangText(2005) + QStringLiteral("\r\n") + LangText(2009),
                               MsgButtons::OK, MsgIcon::Exclamation);
                    else
                        MsgBox(LangText(2005), MsgButtons::OK, MsgIcon::None);
                    break;
                case kCommInfo:
                    GetCommDataByRadioInfo();
                    if (infoPageService) {
                        const RadioInfoPageService service = infoPageService;
                        service();
                    }
                    break;
                default:
                    break;
            }
        } else {
            switch (op) {
                case kCommRead:
                    MsgBox(LangText(2006), MsgButtons::OK, MsgIcon::None);
                    break;
                case kCommWrite:
                    MsgBox(LangText(2007), MsgButtons::OK, MsgIcon::None);
                    break;
                case kCommInfo:
                    MsgBox(LangText(2008), MsgButtons::OK, MsgIcon::None);
                    break;
                default:
                    break;
            }
        }
    }

    CommStep = kStepIdle;
    CommOperation = kCommNone;
    ending = false;
}

void SendFirstFrame() {
    testDataWritten = false;
    // A write in the factory test-data mode opens with the factory handshake instead.
    if (CommOperation == kCommWrite && TestModeOn)
        SendFactoryHandshake();
    else
        WriteLink();
}

void SetRadioInfoPageService(RadioInfoPageService service) { infoPageService = std::move(service); }

// ---- Keeping step with the radio ----------------------------------------------------------

void SendWhenLineAllows(const QByteArray& frame, int threshold, SentFrame kind) {
    if (currentLink == nullptr) return;
    if (!lostStep) {
        Transmit(frame, threshold, kind);
        return;
    }
    StopWaitTimer();
    held = HeldFrame{frame, threshold, kind, NowNs()};
    ReleaseHeldFrameWhenDue();
}

bool LinkLostStep() { return lostStep; }

void ResetLineState() {
    DropLineWork();
    lostStep = false;
    lineTakesNoTime = false;
    onLine = FrameOnLine{};
    lastByteNs = 0;
    burstOpen = false;
    burstIsLeftover = false;
    resendRequests = 0;
}

// ---- Link prompts ----------------------------------------------------------------------

LinkPrompt::LinkPrompt() : serial_(exchangeSerial) { ++promptDepth; }

LinkPrompt::~LinkPrompt() { --promptDepth; }

bool LinkPrompt::ExchangeGoesOn() const {
    if (serial_ != exchangeSerial || !IsRunningOperation(CommOperation)) return false;
    if (portFailurePending) {
        HandlePortFailure();
        return false;
    }
    return true;
}

bool LinkPromptOpen() { return promptDepth > 0; }

}  // namespace meridant
