#include "link/exchange/radio_exchange.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "link/dialogs/password_dialog.h"
#include "link/dialogs/progress_window.h"
#include "link/exchange/identification.h"
#include "link/exchange/serial_frames.h"
#include "link/exchange/test_data.h"
#include "link/exchange/transfer_plan.h"
#include "link/image/radio_image.h"
#include "link/transport/link_clock.h"
#include "link/transport/serial_port.h"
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

// The prompts the link shows from its handlers, and the end of an exchange.
struct PromptState {
    int depth = 0;                    // prompts open
    uint64_t exchangeSerial = 0;      // counts the ends of exchanges
    bool portFailurePending = false;  // the port failed while a prompt was open
    QString portFailureReason;
    bool ending = false;  // EndComm is running (its messages and pages are open)
};
PromptState prompts;

// What one exchange keeps besides the variables the step machine names; ResetExchangeState is
// the one place that sets it up.
struct ExchangeState {
    LineKeeper line;
    WriteDoubt doubt;
    SentFrame lastSent = SentFrame::None;
    // Resend requests honoured in a row for the frame on the line; the next send answers one.
    int resendRequests = 0;
    bool resendingOnRequest = false;
    // How long the time-out of the frame on the line waited for a reply still arriving.
    int64_t timeoutPutOffNs = 0;
    // Step 5: the block read back, or written again, by the frame on the line.
    int32_t readBackBlock = -1;
    int16_t readBackRetries = kFrameSends;  // sends left of the read-back request
    // ENDs left to finish a write; something after END that puts blocks in doubt restarts the
    // link to read them back.
    int16_t endSends = kFrameSends;
    bool restartAfterEnd = false;
    // The factory test-data mode: the radio acknowledged the test-data write of this write, and
    // the frame on the line went out on that acknowledge.
    bool testDataWritten = false;
    bool afterTestDataWrite = false;
};
ExchangeState ex;

LinkTimer* Timer() { return currentLink != nullptr ? currentLink->WaitTimer() : nullptr; }
SerialPort* Port() { return currentLink != nullptr ? currentLink->MSComm1() : nullptr; }

void StopWaitTimer() {
    if (LinkTimer* timer = Timer()) timer->Stop();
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

// The retry counter of the block at `address`; nullptr for an address outside the operation's
// blocks (the test-data frames are sent while CommAddress still lies before the first block).
int16_t* BlockRetriesOf(int32_t address) {
    const int32_t offset = address - CommStartAddress;
    const int size = BlockSizeOfOperation();
    if (offset < 0 || offset / size >= static_cast<int32_t>(BlockRetries.size())) return nullptr;
    return &BlockRetries[static_cast<size_t>(offset / size)];
}

// One character on the line at the port's settings (start bit, data, parity, stop bits).
int64_t ByteNsOfPort() {
    const SerialPort* port = Port();
    LineSettings line = ParseLineSettings(port != nullptr ? port->Settings() : QString());
    if (!line.ok) line = ParseLineSettings(QStringLiteral("9600,N,8,1"));
    const int bits = 1 + line.dataBits + (line.parity == 'N' ? 0 : 1) + line.stopBits;
    return int64_t{bits} * 1000000000 / line.baud;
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
    prompts.portFailurePending = false;
    StopWaitTimer();
    ClosePort();
    {
        LinkPrompt prompt;
        MsgBox(PortFailedText(prompts.portFailureReason), MsgButtons::OK, MsgIcon::Exclamation);
    }
    EndComm(false);
}

// The question after a frame went unanswered (text 2003, Retry and Cancel). Cancel ends the
// exchange as failed. True for Retry while the exchange goes on.
bool AskRetry() {
    MsgResult answer = MsgResult::Cancel;
    bool goesOn = true;
    {
        LinkPrompt prompt;
        answer = MsgBox(LangText(2003), MsgButtons::RetryCancel, MsgIcon::None);
        goesOn = prompt.ExchangeGoesOn();
    }
    if (!goesOn) return false;
    if (answer != MsgResult::Retry) {
        EndComm(false);
        return false;
    }
    return true;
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
    if (!AskRetry()) return;
    SerialPort* port = Port();
    if (port == nullptr || !port->SetPortOpen(true)) {
        ShowPortOpenFailed(port);
        EndComm(false);
        return;
    }
    Restart();
}

// No reply in the password, a block or a read-back step after the last send: the user is asked
// with the port left open; Retry restarts the link and goes on where it stood (`setBack`: with
// the block of the walk that timed out).
void GiveUpLaterStep(bool setBack) {
    if (CommOperation == kCommInfo) {
        EndComm(false);
        return;
    }
    if (!AskRetry()) return;
    if (setBack) CommAddress -= BlockSizeOfOperation();
    Restart();
}

// ---- Writing and reading back ------------------------------------------------------------

// The block the write frame on the line carries: the block of the walk, or in step 5 the block
// written again.
int32_t BlockOnLine() { return CommStep == kStepReadBack ? ex.readBackBlock : CommAddress; }

void ContinueReadBack();

void StartReadBack() {
    CommStep = kStepReadBack;
    ContinueReadBack();
}

// The last block has been written: once every block in doubt has read back equal and the line
// has been quiet, END goes out.
void FinishWrite() {
    if (ex.doubt.ReadBackDue()) {
        StartReadBack();
        return;
    }
    CommStep = kStepBlocks;
    auto sendEnd = [] {
        if (CommOperation != kCommWrite || CommStep != kStepBlocks) return;
        if (ex.doubt.ReadBackDue()) {
            StartReadBack();
            return;
        }
        if (ex.endSends <= 0) {
            EndComm(false);
            return;
        }
        --ex.endSends;
        SendEndAndFinish();
    };
    // The longer the radio has taken to answer, the longer the wait.
    const int64_t quietNs =
        kQuietBeforeEndNs +
        std::min(2 * ex.line.LongestAnswerWaitNs(),
                 currentLink != nullptr ? 2 * currentLink->WaitIntervalNs() : 0);
    if (currentLink != nullptr)
        currentLink->WhenQuiet(quietNs, sendEnd);
    else
        sendEnd();
}

// Step 5: writes again the blocks that read back otherwise, reads back the blocks in doubt, and
// goes on with the write when none is left.
void ContinueReadBack() {
    StopWaitTimer();
    if (const int32_t block = ex.doubt.NextToRewrite(); block >= 0) {
        ex.readBackBlock = block;
        int16_t* retries = BlockRetriesOf(block);
        if (retries == nullptr) {
            EndComm(false);
            return;
        }
        // Written again within the block's sends.
        if (--*retries > 0)
            SendWriteFrame(block);
        else
            GiveUpLaterStep(false);
        return;
    }
    if (const int32_t block = ex.doubt.NextToReadBack(); block >= 0) {
        ex.readBackBlock = block;
        ex.readBackRetries = kFrameSends;
        SendReadRequest(block);
        return;
    }
    ex.readBackBlock = -1;
    CommStep = kStepBlocks;
    if (CommAddress > kLastBlockAddress)
        FinishWrite();
    else
        WriteNextBlock();
}

void ReadBackArrived(const QByteArray& reply) {
    const int32_t block = ex.readBackBlock;
    bool equal = true;
    for (int i = 0; i < ReadBlockSize && equal; ++i)
        equal = static_cast<uint8_t>(reply.at(4 + i)) == RadioImage[block + i];
    if (equal)
        ex.doubt.ReadBackEqual(block);
    else
        ex.doubt.ReadBackDiffers(block);
    ContinueReadBack();
}

// After a write's END something put blocks in doubt: the link is opened again (handshake,
// identification, password) and the blocks are read back before END goes out again.
void RestartAfterEnd() {
    ex.restartAfterEnd = false;
    StopWaitTimer();
    if (ex.endSends <= 0) {
        EndComm(false);
        return;
    }
    HandshakeRetries = kFrameSends;
    IdentRetries = kFrameSends;
    PasswordRetries = kFrameSends;
    WriteLink();
}

// An acknowledge or resend request that nothing sent explains, or a refusal of a frame taken as
// written: an acknowledge taken since the last sync may not have been its block's.
void AnswerUnexplained() {
    if (CommOperation != kCommWrite) return;
    ex.doubt.DoubtSinceSync();
    if (ex.afterTestDataWrite) ex.testDataWritten = false;
    if (CommStep == kStepEndFinish && ex.doubt.ReadBackDue()) ex.restartAfterEnd = true;
}

// ---- Answers -----------------------------------------------------------------------------

bool IsMine(const Answer& answer) {
    return answer.fit == AnswerFit::Mine || answer.fit == AnswerFit::Unsure;
}

void OnAck(const Answer& answer) {
    if (!IsMine(answer)) {
        // An answer an earlier frame owed is accounted for.
        if (answer.fit == AnswerFit::Surplus) AnswerUnexplained();
        return;
    }
    switch (ex.lastSent) {
        case SentFrame::WriteBlock: {
            const int32_t block = BlockOnLine();
            ex.doubt.Written(block);
            // The acknowledge may be an earlier frame's, or sends of this one may be answered
            // later, where the next frame's answer is awaited.
            if (answer.fit == AnswerFit::Unsure || ex.line.FrameOnLineOwes())
                ex.doubt.DoubtBlock(block);
            // A late answer may be the tail of the answer before, standing in for this one; so
            // may an answer handled after a stall (what arrived before the stall was heard in
            // time).
            if (answer.late || answer.afterStall) ex.doubt.DoubtFrameOnLine(block, true);
            if (CommStep == kStepReadBack)
                ContinueReadBack();
            else
                NextCommStep();
            return;
        }
        case SentFrame::TestDataWrite:
            ex.testDataWritten = answer.fit == AnswerFit::Mine && !answer.afterStall &&
                                 !answer.late && !ex.line.FrameOnLineOwes();
            NextCommStep();
            return;
        case SentFrame::End:
            if (ex.restartAfterEnd && CommStep == kStepEndFinish) {
                RestartAfterEnd();
                return;
            }
            NextCommStep();
            return;
        default:
            return;
    }
}

void OnResendRequest(const Answer& answer) {
    const bool writeFrame =
        ex.lastSent == SentFrame::WriteBlock || ex.lastSent == SentFrame::TestDataWrite;
    if (!IsMine(answer) || !writeFrame) {
        // It refuses a write frame that was taken as answered, or that owed it.
        if (answer.fit != AnswerFit::Mine) AnswerUnexplained();
        return;
    }
    // Only a write frame can be asked for again (a data block or the test-data write, which is
    // sent again as it stands), and only so often in a row; a further one leaves the frame to
    // its time-out.
    if (ex.lastSent == SentFrame::WriteBlock) ex.doubt.DoubtFrameOnLine(BlockOnLine(), true);
    if (ex.resendRequests >= kMaxResendRequests) return;
    ++ex.resendRequests;
    ex.resendingOnRequest = true;
    StopWaitTimer();
    if (ex.lastSent == SentFrame::TestDataWrite)
        SendTestDataWrite();
    else
        SendWriteFrame(BlockOnLine());
}

// An answer not recognised: ignored, the time-out takes over. Garbage that cannot answer the
// frame on the line is the rest of an earlier answer.
void OnGarbage(const Answer& answer) {
    if (CommOperation != kCommWrite) return;
    if (answer.early)
        AnswerUnexplained();
    else if (ex.lastSent == SentFrame::WriteBlock)
        ex.doubt.DoubtFrameOnLine(BlockOnLine(), true);
    else if (ex.lastSent == SentFrame::End && CommStep == kStepEndFinish)
        AnswerUnexplained();  // it may hide a refusal of the last block
}

void OnIdentReply(const Answer& answer) {
    if (!answer.forRequest || CommStep != kStepIdent || !IsIdentReply(answer.bytes)) return;
    bool passed = false;
    bool goesOn = true;
    {
        LinkPrompt prompt;
        passed = CheckRadioIdent();
        goesOn = prompt.ExchangeGoesOn();
    }
    if (!goesOn) return;
    if (passed) {
        NextCommStep();
    } else {
        StopWaitTimer();
        EndComm(false);
    }
}

void OnPasswordReply(const QByteArray& reply) {
    if (IsPasswordOk(reply)) {
        NextCommStep();
        return;
    }
    StopWaitTimer();
    bool goesOn = true;
    {
        LinkPrompt prompt;
        ShowPasswordDialog();
        goesOn = prompt.ExchangeGoesOn();
    }
    if (!goesOn) return;
    if (PasswordEntered && IsPasswordOk(reply))
        Restart();
    else
        EndComm(false);
}

void OnBlockReply(const Answer& answer) {
    // A read reply for another request is a late answer to an earlier one: ignored.
    if (!answer.forRequest) return;
    if (CommOperation == kCommWrite) ex.doubt.Synced();
    const QByteArray& reply = answer.bytes;
    if (IsPasswordBlockReply(reply)) {
        OnPasswordReply(reply);
        return;
    }
    // The test bytes at 0000h, taken only while their request is the frame on the line: a read
    // takes all 16, a write only the radio's own bytes 0, 1 and 15.
    if (TestDataRequestOutstanding() && CheckTestDataReply(reply)) {
        if (CommOperation == kCommRead)
            StoreTestDataReply(reply);
        else
            StoreTestDataReplyPartial(reply);
        NextCommStep();
        return;
    }
    if (CommStep == kStepBlocks && CommOperation != kCommWrite && IsReadBlockReply(reply)) {
        StoreReadBlock(reply);
        NextCommStep();
        return;
    }
    if (CommStep == kStepReadBack && answer.address == ex.readBackBlock &&
        reply.size() == ReadBlockSize + kBlockFrameOverhead &&
        IsReadReplyFor(reply, ex.readBackBlock))
        ReadBackArrived(reply);
}

void Dispatch(const Answer& answer) {
    // Answers that came together are judged against the frame on the line when they came; once
    // one of them has put the next frame on the line, the others that answered the frame before
    // were settled then.
    if (answer.frame != ex.line.FrameOnLine()) {
        if (answer.kind == AnswerKind::Garbage ||
            ((answer.kind == AnswerKind::Ack || answer.kind == AnswerKind::ResendRequest) &&
             answer.fit == AnswerFit::Surplus))
            AnswerUnexplained();
        return;
    }
    switch (answer.kind) {
        case AnswerKind::Ack:
            OnAck(answer);
            break;
        case AnswerKind::ResendRequest:
            OnResendRequest(answer);
            break;
        case AnswerKind::LinkReply:
            if (answer.forRequest && CommStep == kStepHandshake && IsLink(answer.bytes))
                NextCommStep();
            break;
        case AnswerKind::IdentReply:
            OnIdentReply(answer);
            break;
        case AnswerKind::BlockReply:
            OnBlockReply(answer);
            break;
        case AnswerKind::Garbage:
            OnGarbage(answer);
            break;
    }
}

// ---- Time-outs -----------------------------------------------------------------------------

// A reply still arriving is judged before its frame goes out again: how long the time-out
// waits for it (0: not at all), one time-out at most in all.
int64_t WaitForReplyArriving(const SerialPort& port, int64_t nowNs, int64_t waitNs) {
    if (ex.timeoutPutOffNs >= waitNs) return 0;
    int64_t wait = 0;
    if (port.PendingInput() > 0)
        wait = kNsPerMs;
    else if (ex.line.AnswerArriving(nowNs))
        wait = ex.line.LastByteNs() + LineKeeper::kQuietNs - nowNs;
    if (wait > 0) ex.timeoutPutOffNs += wait;
    return std::max<int64_t>(wait, 0);
}

// Sends the frame again while its counter allows it, else gives up.
void RepeatOrGiveUp(int16_t& sendsLeft, const std::function<void()>& repeat,
                    const std::function<void()>& giveUp) {
    if (--sendsLeft > 0)
        repeat();
    else
        giveUp();
}

void TimeOutBlock() {
    // An unanswered test-data frame ends the transfer as failed.
    if (ex.lastSent == SentFrame::TestDataRead || ex.lastSent == SentFrame::TestDataWrite) {
        EndComm(false);
        return;
    }
    int16_t* retries = BlockRetriesOf(CommAddress);
    if (retries == nullptr) {
        EndComm(false);
        return;
    }
    RepeatOrGiveUp(*retries, CommOperation == kCommWrite ? ResendWriteBlock : ResendReadBlock,
                   [] { GiveUpLaterStep(true); });
}

void TimeOutReadBack() {
    const int32_t block = ex.readBackBlock;
    if (ex.lastSent == SentFrame::ReadRequest) {
        RepeatOrGiveUp(
            ex.readBackRetries, [block] { SendReadRequest(block); },
            [] { GiveUpLaterStep(false); });
        return;
    }
    int16_t* retries = BlockRetriesOf(block);
    if (retries == nullptr) {
        EndComm(false);
        return;
    }
    RepeatOrGiveUp(
        *retries, [block] { SendWriteFrame(block); }, [] { GiveUpLaterStep(false); });
}

// No recognised reply within the time-out: by step, the frame goes out again or the user is
// asked.
void TimeOut() {
    switch (CommStep) {
        case kStepHandshake:
            RepeatOrGiveUp(HandshakeRetries, WriteLink, [] { GiveUpLinkStep(true); });
            break;
        case kStepIdent:
            RepeatOrGiveUp(IdentRetries, SendIdentRequest, [] { GiveUpLinkStep(true); });
            break;
        case kStepPassword:
            RepeatOrGiveUp(PasswordRetries, SendPasswordRequest, [] { GiveUpLaterStep(false); });
            break;
        case kStepBlocks:
            TimeOutBlock();
            break;
        case kStepReadBack:
            TimeOutReadBack();
            break;
        case kStepTestDataRead:
            GiveUpLinkStep(false);
            break;
        case kStepEndRestart:
            // The radio-information read asks no question: it ends as failed.
            if (CommOperation == kCommInfo)
                EndComm(false);
            else if (AskRetry())
                SendEndAndRestart();
            break;
        case kStepEndFinish:
            // An END that is not acknowledged still ends the exchange as successful: every
            // block is in the radio by then, unless something after END put blocks in doubt.
            if (CommOperation == kCommWrite && ex.restartAfterEnd)
                RestartAfterEnd();
            else
                EndComm(true);
            break;
        default:
            break;
    }
}

}  // namespace

void UpdateCommProgress() {
    if (const std::optional<int> percent = CountProgressBlock()) {
        if (FrmProgress* window = LoadedProgressWindow()) window->SetProgressValue(*percent);
    }
}

// ---- RadioLink -------------------------------------------------------------------------

RadioLink::RadioLink(SerialPort* port, QObject* parent, LinkClock* clock)
    : QObject(parent), clock_(clock != nullptr ? clock : &SteadyLinkClock()) {
    port_ = port != nullptr ? port : new QtSerialPort;
    port_->setParent(this);
    waitTimer_ = clock_->NewTimer([this] { WaitTimer_Timer(); });
    heartbeat_ = clock_->NewTimer([this] { OnHeartbeat(); });
    quietTimer_ = clock_->NewTimer([this] { OnQuietTimer(); });
    connect(port_, &SerialPort::OnComm, this, &RadioLink::MSComm1_OnComm);
    connect(port_, &SerialPort::PortFailed, this, &RadioLink::OnPortFailed, Qt::QueuedConnection);
    currentLink = this;
}

RadioLink::~RadioLink() {
    StopTimers();
    if (port_->PortOpen()) port_->SetPortOpen(false);
    if (currentLink == this) currentLink = nullptr;
}

void RadioLink::StartWaitTimer() { waitTimer_->Start(waitNs_); }

void RadioLink::StartHeartbeat() { heartbeat_->Start(kHeartbeatNs); }

void RadioLink::StopTimers() {
    waitTimer_->Stop();
    heartbeat_->Stop();
    quietTimer_->Stop();
    whenQuiet_ = nullptr;
}

void RadioLink::Transmit(const QByteArray& frame, SentFrame kind) {
    if (!ex.resendingOnRequest) ex.resendRequests = 0;
    ex.resendingOnRequest = false;
    if (kind != SentFrame::Handshake) ex.afterTestDataWrite = false;
    ex.lastSent = kind;
    ex.timeoutPutOffNs = 0;
    port_->ClearOutput();
    ex.line.Sent(kind, frame, clock_->NowNs());
    // A failing write closes the port and reports the failure to the link, which ends the
    // exchange; nothing more is done here.
    port_->Output(frame);
    StartWaitTimer();
}

void RadioLink::WhenQuiet(int64_t quietNs, std::function<void()> action) {
    quietNs_ = quietNs;
    whenQuiet_ = std::move(action);
    const int64_t since = std::max(ex.line.LastByteNs(), ex.line.LastSendNs());
    quietTimer_->Start(std::max<int64_t>(since + quietNs - clock_->NowNs(), 0));
}

void RadioLink::OnQuietTimer() {
    if (!whenQuiet_) return;
    if (!IsRunningOperation(CommOperation)) {
        whenQuiet_ = nullptr;
        return;
    }
    const int64_t now = clock_->NowNs();
    ex.line.ProgramRan(now);
    // Bytes the port holds are heard first.
    if (prompts.depth > 0 || port_->PendingInput() > 0) {
        quietTimer_->Start(kNsPerMs);
        return;
    }
    const int64_t since = std::max(ex.line.LastByteNs(), ex.line.LastSendNs());
    if (now - since < quietNs_) {
        quietTimer_->Start(since + quietNs_ - now);
        return;
    }
    const std::function<void()> action = std::exchange(whenQuiet_, nullptr);
    action();
}

void RadioLink::OnHeartbeat() {
    if (!IsRunningOperation(CommOperation)) return;
    ex.line.ProgramRan(clock_->NowNs());
    heartbeat_->Start(kHeartbeatNs);
}

void RadioLink::MSComm1_OnComm() {
    if (port_->CommEvent() != kComEvReceive) return;
    const QByteArray bytes = port_->Input();
    // While a prompt of the link is open the bytes are dropped.
    if (prompts.depth > 0 || !IsRunningOperation(CommOperation)) return;
    if (prompts.portFailurePending) {
        HandlePortFailure();
        return;
    }
    const int64_t now = clock_->NowNs();
    ex.line.ProgramRan(now);
    const std::vector<Answer> answers = ex.line.Take(bytes, now);
    const uint64_t serial = prompts.exchangeSerial;
    for (const Answer& answer : answers) {
        if (serial != prompts.exchangeSerial || !IsRunningOperation(CommOperation)) return;
        Dispatch(answer);
    }
}

void RadioLink::WaitTimer_Timer() {
    waitTimer_->Stop();
    if (!IsRunningOperation(CommOperation)) return;
    // The time-out is not handled while a prompt of the link is open; it runs out again once
    // the prompt has closed, so that the exchange never waits for ever.
    if (prompts.depth > 0) {
        StartWaitTimer();
        return;
    }
    if (prompts.portFailurePending) {
        HandlePortFailure();
        return;
    }
    const int64_t now = clock_->NowNs();
    ex.line.ProgramRan(now);
    if (const int64_t wait = WaitForReplyArriving(*port_, now, waitNs_); wait > 0) {
        waitTimer_->Start(wait);
        return;
    }
    TimeOut();
}

void RadioLink::OnPortFailed(const QString& reason) {
    if (!IsRunningOperation(CommOperation) || prompts.ending) return;
    prompts.portFailurePending = true;
    prompts.portFailureReason = reason;
    if (prompts.depth > 0) return;  // handled when the prompt closes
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
    if (currentLink != nullptr) currentLink->StopTimers();
    ClosePort();
    UnloadProgressWindow();
    prompts.portFailurePending = false;
    CommStep = kStepIdle;
    CommOperation = kCommNone;
}

const LineKeeper& LineOfExchange() { return ex.line; }

const WriteDoubt& DoubtOfWrite() { return ex.doubt; }

SentFrame LastSentFrame() { return ex.lastSent; }

void ResetExchangeState() {
    ex = ExchangeState{};
    ex.line.Reset(ByteNsOfPort());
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
                } else if (CommAddress > kLastBlockAddress) {
                    FinishWrite();  // the link was opened again after END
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
                    ResetCommRetries();
                    CommStep = kStepHandshake;
                    WriteLink();
                    ex.afterTestDataWrite = true;
                } else {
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
    // The blocks in doubt are read back before the write goes on.
    if (ex.doubt.ReadBackDue()) {
        StartReadBack();
        return;
    }
    CommAddress += WriteBlockSize;
    CommAddress = SkipEmptyBlocks(CommAddress);
    // Counted before the end test, so that the step past the last block shows 100 percent.
    UpdateCommProgress();
    if (CommAddress > kLastBlockAddress) {
        FinishWrite();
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
    ex.endSends = kFrameSends;
}

void EndComm(bool ok) {
    if (prompts.ending) return;
    prompts.ending = true;
    const int32_t op = CommOperation;

    UnloadProgressWindow();
    if (currentLink != nullptr) currentLink->StopTimers();
    ClosePort();
    // Prompts still open from before belong to the exchange that ends here.
    ++prompts.exchangeSerial;
    prompts.portFailurePending = false;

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
                    if (TestModeOn && !ex.testDataWritten)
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
            static const std::pair<int32_t, int> failureTexts[] = {
                {kCommRead, 2006}, {kCommWrite, 2007}, {kCommInfo, 2008}};
            for (const auto& [operation, text] : failureTexts)
                if (operation == op) MsgBox(LangText(text), MsgButtons::OK, MsgIcon::None);
        }
    }

    CommStep = kStepIdle;
    CommOperation = kCommNone;
    prompts.ending = false;
}

void SendFirstFrame() {
    ex.testDataWritten = false;
    // A write in the factory test-data mode opens with the factory handshake instead.
    if (CommOperation == kCommWrite && TestModeOn)
        SendFactoryHandshake();
    else
        WriteLink();
}

void SetRadioInfoPageService(RadioInfoPageService service) { infoPageService = std::move(service); }

// ---- Link prompts ----------------------------------------------------------------------

LinkPrompt::LinkPrompt() : serial_(prompts.exchangeSerial) { ++prompts.depth; }

LinkPrompt::~LinkPrompt() { --prompts.depth; }

bool LinkPrompt::ExchangeGoesOn() const {
    if (serial_ != prompts.exchangeSerial || !IsRunningOperation(CommOperation)) return false;
    if (prompts.portFailurePending) {
        HandlePortFailure();
        return false;
    }
    return true;
}

bool LinkPromptOpen() { return prompts.depth > 0; }

}  // namespace meridant
