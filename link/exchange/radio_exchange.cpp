#include "link/exchange/radio_exchange.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "link/exchange/exchange_questions.h"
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

namespace meridant {

int32_t CommOperation = kCommNone;

namespace {

RadioLink* currentLink = nullptr;
RadioInfoPageService infoPageService;
Exchange ex;

// The prompts the link shows from its handlers, and the end of an exchange.
struct PromptState {
    int depth = 0;                    // prompts open
    uint64_t exchangeSerial = 0;      // counts the ends of exchanges
    bool portFailurePending = false;  // the port failed while a prompt was open
    QString portFailureReason;
    bool ending = false;  // EndComm is running (its messages and pages are open)
};
PromptState prompts;

LinkTimer* Timer() { return currentLink != nullptr ? currentLink->WaitTimer() : nullptr; }
SerialPort* Port() { return currentLink != nullptr ? currentLink->MSComm1() : nullptr; }
ExchangeQuestions& Questions() { return CurrentExchangeQuestions(); }

void StopWaitTimer() {
    if (LinkTimer* timer = Timer()) timer->Stop();
}

void ClosePort() {
    if (SerialPort* port = Port(); port != nullptr && port->PortOpen()) port->SetPortOpen(false);
}

bool IsRunningOperation(int32_t op) {
    return op == kCommRead || op == kCommWrite || op == kCommInfo;
}

constexpr int BlockSizeOfOperation() { return WriteBlockSize; }

// The retry counter (sends left) of the block at `address`; nullptr for an address outside the
// operation's blocks (the test-data frames are sent while CommAddress still lies before the
// first block).
int16_t* BlockRetriesOf(int32_t address) {
    const int32_t offset = address - CommStartAddress;
    const int size = BlockSizeOfOperation();
    if (offset < 0 || offset / size >= static_cast<int32_t>(ex.BlockRetries.size())) return nullptr;
    return &ex.BlockRetries[static_cast<size_t>(offset / size)];
}

// One character on the line at the port's settings (start bit, data, parity, stop bits); 0 on
// a line that takes no time.
int64_t ByteNsOfPort() {
    const SerialPort* port = Port();
    if (port != nullptr && port->LineTakesNoTime()) return 0;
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
        Questions().Tell(PortFailedText(prompts.portFailureReason), MsgIcon::Exclamation);
    }
    EndComm(false);
}

// The question after a frame went unanswered (text 2003, Retry and Cancel). Cancel ends the
// exchange as failed. True for Retry while the exchange goes on.
bool AskRetry() {
    bool retry = false;
    bool goesOn = true;
    {
        LinkPrompt prompt;
        retry = Questions().AskRetry();
        goesOn = prompt.ExchangeGoesOn();
    }
    if (!goesOn) return false;
    if (!retry) {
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

// Sends the frame again while its counter allows it, else gives up.
void RepeatOrGiveUp(int16_t& sendsLeft, const std::function<void()>& repeat,
                    const std::function<void()>& giveUp) {
    if (--sendsLeft > 0)
        repeat();
    else
        giveUp();
}

// ---- The read-back of a write ------------------------------------------------------------

void ReadBackNext();
int32_t ReadBackAddress();

// Every block of the write plan has been written: each block sent is read back before END,
// from the first; also after the link was restarted during the read-back, since a radio that
// reset may have lost what it held.
void StartVerify() {
    ex.verifying = true;
    ex.verifyIndex = 0;
    ex.blockAskedAgain = false;
    ex.lastReplyMayBeLate = false;
    ex.confirmingSession = false;
    // The blocks are written again within fresh sends.
    std::fill(ex.BlockRetries.begin(), ex.BlockRetries.end(), kFrameSends);
    Questions().ShowProgress(0);
    ReadBackNext();
}

// The read request for the block the read-back stands at (again, after it was written again),
// or END when every block read back equal.
void ReadBackNext() {
    ex.step = CommStep::Verify;
    ex.rewriting = false;
    if (ex.verifyIndex >= ex.writtenBlocks.size()) {
        if (!ex.lastReplyMayBeLate || ex.confirmingSession) {
            SendEndAndFinish();
            return;
        }
        // The last block was asked for more than once, so the reply taken may be the late one
        // to an earlier request, and a radio that reset at the last request (losing what it
        // held) would have answered nothing since. One more read, of a block whose reply
        // cannot be a late one, shows that the radio still listens; the password block is
        // never written.
        ex.confirmingSession = true;
    }
    ex.readBackSends = kFrameSends;
    SendReadRequest(ReadBackAddress());
}

int32_t ReadBackAddress() {
    return ex.confirmingSession ? kPasswordBlockAddress : ex.writtenBlocks[ex.verifyIndex];
}

void ReadBackArrived(const QByteArray& data) {
    const int32_t block = ex.writtenBlocks[ex.verifyIndex];
    bool equal = data.size() == ReadBlockSize;
    for (int i = 0; i < ReadBlockSize && equal; ++i)
        equal = static_cast<uint8_t>(data.at(i)) == RadioImage[block + i];
    if (equal) {
        ex.lastReplyMayBeLate = ex.blockAskedAgain || ex.readBackSends < kFrameSends;
        ex.blockAskedAgain = false;
        ++ex.blocksReadBack;
        ++ex.verifyIndex;
        // The bar runs again, from 0 to 100, over the read-back.
        Questions().ShowProgress(static_cast<int>(ex.verifyIndex * 100 / ex.writtenBlocks.size()));
        ReadBackNext();
        return;
    }
    // Written again within the block's sends; when they are used up the user is asked, and
    // Retry goes on with this block.
    int16_t* sends = BlockRetriesOf(block);
    if (sends == nullptr) {
        EndComm(false);
        return;
    }
    if (--*sends <= 0) {
        GiveUpLaterStep(false);
        return;
    }
    ++ex.blocksRewritten;
    ex.rewriting = true;
    ex.blockAskedAgain = true;
    SendWriteFrame(block);
}

// ---- The steps -----------------------------------------------------------------------------

// What drives the exchange: an answer of the radio, or the time-out of the frame on the line.
struct LinkEvent {
    const Answer* answer = nullptr;  // null: the time-out
};

bool IsMyAck(const Answer& a) { return a.kind == AnswerKind::Ack && a.fit == AnswerFit::Mine; }

bool IsMyResendRequest(const Answer& a) {
    return a.kind == AnswerKind::ResendRequest && a.fit == AnswerFit::Mine;
}

// A resend request for the write frame on the line sends it again at once, so often and so
// long after its first send; a further one leaves the frame to its time-out.
void ResendOnRequest() {
    if (ex.resendFrame != ex.line.FrameOnLine()) {
        ex.resendFrame = ex.line.FrameOnLine();
        ex.resendRequests = 0;
    }
    const int64_t onLineNs = currentLink->Clock().NowNs() - ex.line.FrameOnLineSinceNs();
    if (ex.resendRequests >= kMaxResendRequests || onLineNs >= kResendWindowNs) return;
    ++ex.resendRequests;
    StopWaitTimer();
    if (ex.lastSent == SentFrame::TestDataWrite)
        SendTestDataWrite();
    else if (ex.step == CommStep::Verify)
        SendWriteFrame(ex.writtenBlocks[ex.verifyIndex]);
    else
        SendWriteFrame(CommAddress);
}

// Step 1.
void DoHandshake(const LinkEvent& e) {
    if (e.answer == nullptr) {
        RepeatOrGiveUp(ex.HandshakeRetries, WriteLink, [] { GiveUpLinkStep(true); });
        return;
    }
    if (e.answer->kind == AnswerKind::LinkReply && e.answer->forRequest) NextCommStep();
}

// Step 2. A reply that would refuse the radio is asked for again: an identification reply has
// no checksum, and one damaged byte must not refuse a radio. It is refused when the same reply
// comes twice.
void DoIdent(const LinkEvent& e) {
    if (e.answer == nullptr) {
        RepeatOrGiveUp(ex.IdentRetries, SendIdentRequest, [] { GiveUpLinkStep(true); });
        return;
    }
    if (e.answer->kind != AnswerKind::IdentReply || !e.answer->forRequest) return;
    const std::optional<RadioIdent> ident = ParseIdentReply(e.answer->bytes);
    if (!ident) return;
    StopWaitTimer();
    if (!IdentRefusals(*ident, CommOperation).empty() && e.answer->bytes != ex.refusedIdent) {
        ex.refusedIdent = e.answer->bytes;
        RepeatOrGiveUp(ex.IdentRetries, SendIdentRequest, [] { GiveUpLinkStep(true); });
        return;
    }
    bool passed = false;
    bool goesOn = true;
    {
        LinkPrompt prompt;
        passed = CheckRadioIdent(*ident);
        goesOn = prompt.ExchangeGoesOn();
    }
    if (!goesOn) return;
    if (passed)
        NextCommStep();
    else
        EndComm(false);
}

// Step 3.
void DoPassword(const LinkEvent& e) {
    if (e.answer == nullptr) {
        RepeatOrGiveUp(ex.PasswordRetries, SendPasswordRequest, [] { GiveUpLaterStep(false); });
        return;
    }
    if (e.answer->kind != AnswerKind::BlockReply || !e.answer->forRequest ||
        !IsPasswordBlockReply(e.answer->bytes))
        return;
    const QByteArray reply = e.answer->bytes;
    if (IsPasswordOk(reply)) {
        NextCommStep();
        return;
    }
    StopWaitTimer();
    bool entered = false;
    bool goesOn = true;
    {
        LinkPrompt prompt;
        entered = Questions().AskPassword();
        goesOn = prompt.ExchangeGoesOn();
    }
    if (!goesOn) return;
    if (entered && IsPasswordOk(reply))
        Restart();
    else
        EndComm(false);
}

void TimeOutBlock() {
    // An unanswered test-data frame ends the transfer as failed.
    if (ex.lastSent == SentFrame::TestDataRead || ex.lastSent == SentFrame::TestDataWrite) {
        EndComm(false);
        return;
    }
    int16_t* sends = BlockRetriesOf(CommAddress);
    if (sends == nullptr) {
        EndComm(false);
        return;
    }
    RepeatOrGiveUp(*sends, CommOperation == kCommWrite ? ResendWriteBlock : ResendReadBlock,
                   [] { GiveUpLaterStep(true); });
}

// Step 4: the blocks of the walk, and the test-data frames of a transfer.
void DoBlocks(const LinkEvent& e) {
    if (e.answer == nullptr) {
        TimeOutBlock();
        return;
    }
    const Answer& a = *e.answer;
    const bool writeFrame =
        ex.lastSent == SentFrame::WriteBlock || ex.lastSent == SentFrame::TestDataWrite;
    if (writeFrame) {
        if (IsMyAck(a))
            NextCommStep();
        else if (IsMyResendRequest(a))
            ResendOnRequest();
        return;
    }
    if (a.kind != AnswerKind::BlockReply || !a.forRequest) return;
    // The test bytes at 0000h of a read: all 16 are taken.
    if (ex.lastSent == SentFrame::TestDataRead) {
        if (!CheckTestDataReply(a.bytes)) return;
        StoreTestDataReply(a.bytes);
        NextCommStep();
        return;
    }
    if (CommOperation != kCommWrite && IsReadBlockReply(a.bytes)) {
        StoreReadBlock(a.bytes);
        NextCommStep();
    }
}

// Step 5.
void DoVerify(const LinkEvent& e) {
    if (e.answer == nullptr) {
        if (ex.rewriting) {
            // Whether the block written again was taken, its read-back tells.
            ReadBackNext();
            return;
        }
        RepeatOrGiveUp(
            ex.readBackSends, [] { SendReadRequest(ReadBackAddress()); },
            [] { GiveUpLaterStep(false); });
        return;
    }
    const Answer& a = *e.answer;
    if (ex.rewriting) {
        if (IsMyAck(a))
            ReadBackNext();
        else if (IsMyResendRequest(a))
            ResendOnRequest();
        return;
    }
    if (a.kind != AnswerKind::BlockReply || !a.forRequest) return;
    const std::optional<ReadReply> reply = ParseReadReply(a.bytes);
    if (!reply || reply->address != ReadBackAddress()) return;
    if (ex.confirmingSession)
        SendEndAndFinish();
    else
        ReadBackArrived(reply->data);
}

// Step 31: the radio's test data, read before the test-data write of a factory write and read
// back after it.
void DoTestDataRead(const LinkEvent& e) {
    if (e.answer == nullptr) {
        if (ex.testDataSent) {
            // The test data were written but cannot be read back: the write ends as failed, as
            // it does when their write goes unanswered.
            RepeatOrGiveUp(ex.readBackSends, SendTestDataReadRequest, [] { EndComm(false); });
            return;
        }
        GiveUpLinkStep(false);
        return;
    }
    const Answer& a = *e.answer;
    if (a.kind != AnswerKind::BlockReply || !a.forRequest || !CheckTestDataReply(a.bytes)) return;
    if (!ex.testDataSent) {
        // Of the radio's test data only its own bytes 0, 1 and 15 are taken over.
        StoreTestDataReplyPartial(a.bytes);
        NextCommStep();
        return;
    }
    bool equal = true;
    for (int i = 0; i < kTestDataSize && equal; ++i)
        equal = static_cast<uint8_t>(a.bytes.at(4 + i)) == TestData[static_cast<size_t>(i)];
    if (equal) {
        ex.testDataWritten = true;
        NextCommStep();
        return;
    }
    // Written again within the frame's sends; then the write goes on without the test data,
    // and its result says so.
    if (--ex.readBackSends <= 0) {
        NextCommStep();
        return;
    }
    ex.step = CommStep::Blocks;
    SendTestDataWrite();
}

// Step 45. An END that goes unanswered is no reason to ask again: a radio that reset has left
// its session and answers nothing but the handshake, which follows as after an acknowledge.
void DoEndRestart(const LinkEvent& e) {
    if (e.answer == nullptr || IsMyAck(*e.answer)) NextCommStep();
}

// Step 69. An END that is not acknowledged still ends the exchange as successful: a write has
// read back every block before it.
void DoEndFinish(const LinkEvent& e) {
    if (e.answer == nullptr || IsMyAck(*e.answer)) EndComm(true);
}

// Every event of the exchange goes through here: the handler of the step the exchange stands
// at decides what follows, and may send the next frame and set the next step.
void DoLoop(const LinkEvent& event) {
    switch (ex.step) {
        case CommStep::Handshake:
            DoHandshake(event);
            break;
        case CommStep::Ident:
            DoIdent(event);
            break;
        case CommStep::Password:
            DoPassword(event);
            break;
        case CommStep::Blocks:
            DoBlocks(event);
            break;
        case CommStep::Verify:
            DoVerify(event);
            break;
        case CommStep::TestDataRead:
            DoTestDataRead(event);
            break;
        case CommStep::EndRestart:
            DoEndRestart(event);
            break;
        case CommStep::EndFinish:
            DoEndFinish(event);
            break;
        case CommStep::Idle:
            break;
    }
}

// A reply still arriving is judged before its frame goes out again: how long the time-out
// waits for it (0: not at all), never past `capNs`.
int64_t WaitForReplyArriving(const SerialPort& port, int64_t nowNs, int64_t capNs) {
    int64_t wait = 0;
    if (port.PendingInput() > 0)
        wait = kNsPerMs;
    else if (ex.line.AnswerArriving(nowNs))
        wait = ex.line.LastByteNs() + LineKeeper::kQuietNs - nowNs;
    return std::max<int64_t>(std::min(wait, capNs - nowNs), 0);
}

}  // namespace

void Exchange::Reset(int64_t byteNs) {
    *this = Exchange{};
    line.Reset(byteNs);
}

Exchange& TheExchange() { return ex; }

void UpdateCommProgress() {
    if (const std::optional<int> percent = CountProgressBlock()) Questions().ShowProgress(*percent);
}

// ---- RadioLink -------------------------------------------------------------------------

RadioLink::RadioLink(SerialPort* port, QObject* parent, LinkClock* clock)
    : QObject(parent), clock_(clock != nullptr ? clock : &SteadyLinkClock()) {
    port_ = port != nullptr ? port : new QtSerialPort;
    port_->setParent(this);
    waitTimer_ = clock_->NewTimer([this] { WaitTimer_Timer(); });
    connect(port_, &SerialPort::OnComm, this, &RadioLink::MSComm1_OnComm);
    connect(port_, &SerialPort::PortFailed, this, &RadioLink::OnPortFailed, Qt::QueuedConnection);
    currentLink = this;
}

RadioLink::~RadioLink() {
    StopTimers();
    if (port_->PortOpen()) port_->SetPortOpen(false);
    if (currentLink == this) currentLink = nullptr;
}

void RadioLink::StartWaitTimer() {
    waitUntilNs_ = clock_->NowNs() + waitNs_;
    waitTimer_->Start(waitNs_);
}

void RadioLink::StopTimers() { waitTimer_->Stop(); }

void RadioLink::ExtendWait() {
    const int64_t now = clock_->NowNs();
    const int64_t until = std::min(now + waitNs_, ex.line.FrameOnLineSinceNs() + kFrameWaitLimitNs);
    if (until <= waitUntilNs_) return;
    waitUntilNs_ = until;
    waitTimer_->Start(until - now);
}

void RadioLink::Transmit(const QByteArray& frame, SentFrame kind) {
    ex.lastSent = kind;
    port_->ClearOutput();
    const int64_t now = clock_->NowNs();
    ex.line.Sent(kind, frame, now);
    // A failing write closes the port and reports the failure to the link, which ends the
    // exchange; nothing more is done here.
    port_->Output(frame);
    StartWaitTimer();
}

void RadioLink::HandleAnswers(const std::vector<Answer>& answers) {
    const uint64_t serial = prompts.exchangeSerial;
    for (const Answer& answer : answers) {
        if (serial != prompts.exchangeSerial || !IsRunningOperation(CommOperation)) return;
        // Answers that came together are judged against the frame on the line when they came;
        // once one of them has put the next frame on the line, the others were settled then.
        if (answer.frame != ex.line.FrameOnLine()) continue;
        if (answer.AnswersEarlier() && waitTimer_->IsActive()) ExtendWait();
        DoLoop(LinkEvent{&answer});
    }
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
    HandleAnswers(ex.line.Take(bytes, clock_->NowNs()));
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
    const int64_t limit =
        std::max(ex.line.FrameOnLineSinceNs() + kFrameWaitLimitNs, waitUntilNs_ + waitNs_);
    if (const int64_t wait = WaitForReplyArriving(*port_, now, limit); wait > 0) {
        waitTimer_->Start(wait);
        return;
    }
    // Bytes that began an answer and stopped are cut; what followed them may still answer the
    // frame on the line, or show that the radio is busy with an earlier one.
    const uint64_t serial = prompts.exchangeSerial;
    const uint64_t frame = ex.line.FrameOnLine();
    HandleAnswers(ex.line.CutIncomplete(now));
    if (serial != prompts.exchangeSerial || !IsRunningOperation(CommOperation) ||
        ex.line.FrameOnLine() != frame || waitTimer_->IsActive())
        return;
    DoLoop(LinkEvent{});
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
    Questions().CloseProgress();
    prompts.portFailurePending = false;
    ex.step = CommStep::Idle;
    CommOperation = kCommNone;
}

void ResetExchangeState() { ex.Reset(ByteNsOfPort()); }

// ---- Step machine ----------------------------------------------------------------------

void NextCommStep() {
    StopWaitTimer();
    if (!IsRunningOperation(CommOperation)) return;
    switch (ex.step) {
        case CommStep::Handshake:
            ex.step = CommStep::Ident;
            ex.refusedIdent.clear();
            if (CommOperation != kCommInfo) Questions().ShowProgress(0);
            SendIdentRequest();
            break;
        case CommStep::Ident:
            ex.step = CommStep::Password;
            SendPasswordRequest();
            break;
        case CommStep::Password:
            ex.step = CommStep::Blocks;
            // The factory test-data mode reads the test data first: a read in step 4 before the
            // first block, a write that opened with the factory handshake in step 31.
            if (CommOperation == kCommWrite) {
                if (TestModeOn && ex.FactoryHandshakeSent) {
                    ex.step = CommStep::TestDataRead;
                    SendTestDataReadRequest();
                } else if (ex.verifying) {
                    StartVerify();  // the link was opened again during the read-back
                } else {
                    WriteNextBlock();
                }
            } else if (CommOperation == kCommRead && TestModeOn) {
                SendTestDataReadRequest();
            } else {
                ReadNextBlock();
            }
            break;
        case CommStep::Blocks:
            if (CommOperation == kCommWrite) {
                if (ex.lastSent == SentFrame::TestDataWrite) {
                    // The test-data write of a factory write is read back before the link
                    // starts again with the ordinary handshake.
                    ex.step = CommStep::TestDataRead;
                    if (!ex.testDataSent) ex.readBackSends = kFrameSends;
                    ex.testDataSent = true;
                    SendTestDataReadRequest();
                } else {
                    WriteNextBlock();
                }
            } else {
                ReadNextBlock();
            }
            break;
        case CommStep::TestDataRead:
            if (!ex.testDataSent) {
                // The radio's test data were read: the test data are written (step 4).
                ex.step = CommStep::Blocks;
                SendTestDataWrite();
            } else {
                // The test data were read back: the link starts again with the ordinary
                // handshake before the configuration is written.
                ResetCommRetries();
                WriteLink();
            }
            break;
        case CommStep::EndRestart:
            WriteLink();
            break;
        case CommStep::EndFinish:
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
    if (CommAddress > CommEndAddress) {
        StartVerify();
        return;
    }
    // The read-back reads exactly the blocks sent; the walk goes up, and after a restart it
    // sends the block that timed out once more.
    if (ex.writtenBlocks.empty() || ex.writtenBlocks.back() < CommAddress)
        ex.writtenBlocks.push_back(CommAddress);
    SendWriteFrame(CommAddress);
}

void ResetCommRetries() {
    ex.HandshakeRetries = kFrameSends;
    ex.IdentRetries = kFrameSends;
    ex.PasswordRetries = kFrameSends;
    const int size = BlockSizeOfOperation();
    const int span = CommOperation == kCommWrite ? 15360 : 15600;
    ex.BlockRetries.assign(static_cast<size_t>(span / size + 1), kFrameSends);
}

void EndComm(bool ok) {
    if (prompts.ending) return;
    prompts.ending = true;
    const int32_t op = CommOperation;

    Questions().CloseProgress();
    if (currentLink != nullptr) currentLink->StopTimers();
    ClosePort();
    // Prompts still open from before belong to the exchange that ends here.
    ++prompts.exchangeSerial;
    prompts.portFailurePending = false;

    {
        LinkPrompt prompt;
        ExchangeQuestions& questions = Questions();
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
                        questions.Tell(LangText(2004), MsgIcon::None);
                    } else {
                        // A band variant the program does not know: nothing is taken over.
                        questions.Tell(LangText(2006), MsgIcon::None);
                    }
                    break;
                case kCommWrite:
                    // In the factory test-data mode a write whose test data did not read back
                    // equal (the factory handshake went unanswered, or the link was restarted
                    // before the test-data write) says so.
                    if (TestModeOn && !ex.testDataWritten)
                        questions.Tell(LangText(2005) + QStringLiteral("\r\n") + LangText(2009),
                                       MsgIcon::Exclamation);
                    else
                        questions.Tell(LangText(2005), MsgIcon::None);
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
                if (operation == op) questions.Tell(LangText(text), MsgIcon::None);
        }
    }

    ex.step = CommStep::Idle;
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

}  // namespace meridant
