#include "link/radio_exchange.h"

#include <QTimer>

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

// Resend requests honoured in a row for the last write frame, and the send they belong to.
int resendRequests = 0;
uint64_t resendFrameSerial = 0;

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
        ShowPortOpenFailed(port != nullptr ? port->ErrorText() : QString());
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
    waitTimer_->setInterval(kWaitTimerInterval);
    connect(port_, &SerialPort::OnComm, this, &RadioLink::MSComm1_OnComm);
    connect(port_, &SerialPort::PortFailed, this, &RadioLink::OnPortFailed, Qt::QueuedConnection);
    connect(waitTimer_, &QTimer::timeout, this, &RadioLink::WaitTimer_Timer);
    currentLink = this;
}

RadioLink::~RadioLink() {
    waitTimer_->stop();
    if (port_->PortOpen()) port_->SetPortOpen(false);
    if (currentLink == this) currentLink = nullptr;
}

void RadioLink::SetWaitInterval(int ms) { waitTimer_->setInterval(ms); }

void RadioLink::MSComm1_OnComm() {
    if (port_->CommEvent() != kComEvReceive) return;
    const QByteArray reply = port_->Input();
    // While a prompt of the link is open the bytes are dropped; the next send clears the
    // buffers anyway.
    if (promptDepth > 0 || !IsRunningOperation(CommOperation)) return;
    if (portFailurePending) {
        HandlePortFailure();
        return;
    }
    HandleReply(reply);
}

void RadioLink::HandleReply(const QByteArray& reply) {
    if (IsAck(reply)) {
        NextCommStep();
        return;
    }
    if (IsResendRequest(reply)) {
        // Only a write frame can be asked for again (a data block or the test-data write, which
        // is sent again as it stands), and only so often in a row.
        const SentFrame last = LastSentFrame();
        if (last != SentFrame::WriteBlock && last != SentFrame::TestDataWrite) return;
        if (resendFrameSerial != FramesSentCount()) resendRequests = 0;
        if (resendRequests >= kMaxResendRequests) return;
        ++resendRequests;
        waitTimer_->stop();
        if (last == SentFrame::TestDataWrite)
            SendTestDataWrite();
        else
            ResendWriteBlock();
        resendFrameSerial = FramesSentCount();
        return;
    }
    if (IsLink(reply)) {
        NextCommStep();
        return;
    }
    if (IsIdentReply(reply)) {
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
            waitTimer_->stop();
            EndComm(false);
        }
        return;
    }
    if (IsPasswordBlockReply(reply)) {
        if (IsPasswordOk(reply)) {
            NextCommStep();
            return;
        }
        waitTimer_->stop();
        bool goesOn = true;
        {
            LinkPrompt prompt;
            ShowPasswordDialog();
            goesOn = prompt.ExchangeGoesOn();
        }
        if (!goesOn) return;
        if (PasswordEntered && IsPasswordOk(reply)) {
            Restart();
        } else {
            EndComm(false);
        }
        return;
    }
    // The test bytes at 0000h, taken only while their request is the frame waited on: a read
    // takes all 16, a write only the radio's own bytes 0, 1 and 15.
    if (TestDataRequestOutstanding() && CheckTestDataReply(reply)) {
        if (CommOperation == kCommRead)
            StoreTestDataReply(reply);
        else
            StoreTestDataReplyPartial(reply);
        NextCommStep();
        return;
    }
    // A data block, only while a block read is the frame waited on (a reply for 0000h before
    // the first block is never a block).
    if (CommStep == kStepBlocks && LastSentFrame() == SentFrame::ReadRequest &&
        IsReadBlockReply(reply)) {
        StoreReadBlock(reply);
        NextCommStep();
        return;
    }
    // Anything else is ignored; the time-out takes over.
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
            // An END that is not acknowledged still ends the exchange as successful.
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
                    WriteLink();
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
}

void EndComm(bool ok) {
    if (ending) return;
    ending = true;
    const int32_t op = CommOperation;

    UnloadProgressWindow();
    StopWaitTimer();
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
