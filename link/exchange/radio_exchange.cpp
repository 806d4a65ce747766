// The step machine, in the manner of a loop of states. The exchange waits in one state at a
// time, with that state's frame on the line. Each state has two methods:
// - DoX enters the state: it sends the state's frame (where there is nothing left to send, as
//   past the last block, it chooses the state that follows at once);
// - DoXComplete takes what the state waits for: an answer of the radio (the reply tests decide
//   whether it is the one the state waits for) or the time-out of its frame (the frame is sent
//   again while its counter allows, else the user is asked, or the radio-information read
//   ends). It chooses the next state (GoTo), or none to go on waiting.
// DoLoop hands every event to the DoXComplete of the state the exchange waits in; NextCommStep
// then enters the states chosen, one after the other, and is the one place the state changes.
//
// The states by step: 1 Handshake; 2 Ident; 3 Password; 4 ReadBlock, WriteBlock, CheckWritten,
// TestDataRead, TestDataWrite; 31 RadioTestData, TestDataReadBack; 5 ReadBack, Rewrite,
// SessionCheck (the read-back of a write); 45 EndRestart; 69 EndFinish. The normal path of a read
// or a write is 1, 2, 3, 4 for every block (a write reads each block back in step 4 once the
// next block's write frame was acknowledged, then 5 for every block left to read back), 69; a
// factory write runs 1, 2, 3, 31, 4, 31, then 1, 2, 3, 4 ... with the ordinary handshake; a
// restart runs any step, 45, 1.
#include "link/exchange/radio_exchange.h"

#include <algorithm>
#include <utility>

#include "link/exchange/exchange_end.h"
#include "link/exchange/factory_test_data.h"
#include "link/exchange/identification.h"
#include "link/exchange/link_prompt.h"
#include "link/exchange/serial_frames.h"
#include "link/exchange/transfer_plan.h"
#include "link/image/radio_image.h"
#include "link/transport/serial_port.h"
#include "model/data_files.h"
#include "model/program_settings.h"

namespace meridant {

namespace {

bool IsOperation(int32_t op) { return op == kCommRead || op == kCommWrite || op == kCommInfo; }

// An acknowledge of the frame on the line, of its latest send or of an earlier one: the radio
// took the frame. (The next frame goes out once the latest send has left the port.)
bool IsMyAck(const Answer& a) {
    return IsAck(a) && (a.fit == AnswerFit::Mine || a.fit == AnswerFit::EarlierSend);
}

bool IsMyResendRequest(const Answer& a) { return IsResendRequest(a) && a.fit == AnswerFit::Mine; }

}  // namespace

Exchange& TheExchange() {
    static Exchange exchange;
    return exchange;
}

int32_t CommOperation() { return TheExchange().CommOperation(); }

bool CommBusy() { return CommOperation() != kCommNone; }

bool BeginCommOperation(int32_t op, ExchangeQuestions& questions) {
    return TheExchange().Begin(op, questions);
}

bool InitComm() { return TheExchange().InitComm(); }

void AbandonComm() { TheExchange().Abandon(); }

// ---- The start and the end ---------------------------------------------------------------

bool Exchange::Running() const { return IsOperation(session_.CommOperation); }

bool Exchange::Begin(int32_t op, ExchangeQuestions& questions) {
    if (Running() || !IsOperation(op)) return false;
    // A new session: the addresses are set by InitComm, the plan by Prepare.
    session_ = Session{};
    session_.CommOperation = op;
    questions_ = &questions;
    return true;
}

bool Exchange::InitComm() {
    switch (session_.CommOperation) {
        case kCommRead:
            session_.CommStartAddress = kReadFirstBlock;
            session_.CommEndAddress = kLastBlock;
            break;
        case kCommWrite:
            session_.CommStartAddress = kWriteFirstBlock;
            session_.CommEndAddress = kLastBlock;
            break;
        case kCommInfo:
            session_.CommStartAddress = kReadFirstBlock;
            session_.CommEndAddress = image_map::kInfoEnd;
            break;
        default:
            return false;
    }
    session_.CommAddress = session_.CommStartAddress -
                           (session_.CommOperation == kCommWrite ? WriteBlockSize : ReadBlockSize);

    if (port_ == nullptr) {
        TellPortOpenFailed(nullptr, *questions_);
        return false;
    }
    GoTo(State::Idle);
    NextCommStep();
    SerialPort* port = Port();
    if (port->PortOpen()) port->SetPortOpen(false);
    port->SetCommPort(ComPort);
    port->SetHandshaking(0);
    port->SetSettings(QStringLiteral("9600,N,8,1"));
    port->SetRThreshold(1);
    if (!OpenPort()) {
        TellPortOpenFailed(port, *questions_);
        return false;
    }
    ResetState();
    ResetCommRetries();
    session_.plan.LastProgressPercent = 0;
    return true;
}

bool Exchange::Prepare() {
    InitCommData();
    if (session_.CommOperation == kCommRead) {
        session_.plan.InitReadPlan(0);
    } else if (session_.CommOperation == kCommWrite) {
        PackOk = true;
        SetCommData([this](const QString& message) { questions_->Tell(message, MsgIcon::None); });
        session_.plan.InitWritePlan();
        if (!PackOk) {
            Abandon();
            return false;
        }
    }
    // The radio-information read keeps the empty plan of its new session: it skips nothing.
    return true;
}

void Exchange::ResetState() {
    afterOpening_ = AfterOpening::Blocks;
    opening_ = Opening::Ordinary;
    HandshakeRetries = kFrameSends;
    IdentRetries = kFrameSends;
    PasswordRetries = kFrameSends;
    BlockRetries.clear();
    resendRequests_ = 0;
    resendFrame_ = 0;
    refusedIdent_.clear();
    writtenBlocks_.clear();
    blockReads_.clear();
    verifyIndex_ = 0;
    readBackSends_ = kFrameSends;
    blocksReadBack_ = 0;
    blocksRewritten_ = 0;
    testDataWritten_ = false;
    writeSentAgain_ = false;
    onQuietLine_ = false;
}

void Exchange::Start() {
    if (!Running()) return;
    testDataWritten_ = false;
    // A write in the factory test-data mode opens with the factory handshake.
    opening_ =
        session_.CommOperation == kCommWrite && TestModeOn ? Opening::Factory : Opening::Ordinary;
    GoTo(State::Handshake);
    NextCommStep();
}

void Exchange::Abandon() {
    StopWaitTimer();
    ClosePort();
    questions_->CloseProgress();
    portFailure_.reset();
    session_.CommOperation = kCommNone;
    GoTo(State::Idle);
    NextCommStep();
}

void Exchange::EndComm(bool ok) {
    if (ending_) return;
    ending_ = true;
    const ExchangeEnd end{
        .op = session_.CommOperation, .ok = ok, .testDataWritten = testDataWritten_};
    ExchangeQuestions& questions = *questions_;

    questions.CloseProgress();
    StopWaitTimer();
    ClosePort();
    // Prompts still open from before belong to the exchange that ends here.
    ++ends_;
    portFailure_.reset();
    {
        LinkPrompt prompt;
        ConcludeExchange(end, questions);
    }

    session_.CommOperation = kCommNone;
    GoTo(State::Idle);
    NextCommStep();
    ending_ = false;
}

void Exchange::EndOnPortFailure() {
    const QString reason = portFailure_.value_or(QString());
    portFailure_.reset();
    StopWaitTimer();
    ClosePort();
    {
        LinkPrompt prompt;
        questions_->Tell(PortFailedText(reason), MsgIcon::Exclamation);
    }
    EndComm(false);
}

// ---- The loop ------------------------------------------------------------------------------

void Exchange::DoLoop(const LinkEvent& event) {
    if (!Running() || ending_) return;
    if (event.kind == LinkEvent::Kind::PortFailed) portFailure_ = event.reason;
    if (portFailure_) {
        // A failure of the port ends the exchange; while a prompt is open, once it has closed.
        if (!LinkPrompt::Open()) EndOnPortFailure();
    } else {
        switch (state_) {
            case State::Idle:
                DoIdleComplete(event);
                break;
            case State::Handshake:
                DoHandshakeComplete(event);
                break;
            case State::Ident:
                DoIdentComplete(event);
                break;
            case State::Password:
                DoPasswordComplete(event);
                break;
            case State::ReadBlock:
                DoReadBlockComplete(event);
                break;
            case State::WriteBlock:
                DoWriteBlockComplete(event);
                break;
            case State::CheckWritten:
                DoCheckWrittenComplete(event);
                break;
            case State::TestDataRead:
                DoTestDataReadComplete(event);
                break;
            case State::TestDataWrite:
                DoTestDataWriteComplete(event);
                break;
            case State::RadioTestData:
                DoRadioTestDataComplete(event);
                break;
            case State::TestDataReadBack:
                DoTestDataReadBackComplete(event);
                break;
            case State::ReadBack:
                DoReadBackComplete(event);
                break;
            case State::Rewrite:
                DoRewriteComplete(event);
                break;
            case State::SessionCheck:
                DoSessionCheckComplete(event);
                break;
            case State::EndRestart:
                DoEndRestartComplete(event);
                break;
            case State::EndFinish:
                DoEndFinishComplete(event);
                break;
        }
    }
    NextCommStep();
}

void Exchange::GoTo(State next) { next_ = next; }

void Exchange::NextCommStep() {
    while (next_) {
        // Once the exchange has ended, the only state left is Idle.
        const State next = Running() ? *next_ : State::Idle;
        next_.reset();
        // The state left waits no more.
        StopWaitTimer();
        state_ = next;
        switch (next) {
            case State::Idle:
                DoIdle();
                break;
            case State::Handshake:
                DoHandshake();
                break;
            case State::Ident:
                DoIdent();
                break;
            case State::Password:
                DoPassword();
                break;
            case State::ReadBlock:
                DoReadBlock();
                break;
            case State::WriteBlock:
                DoWriteBlock();
                break;
            case State::CheckWritten:
                DoCheckWritten();
                break;
            case State::TestDataRead:
                DoTestDataRead();
                break;
            case State::TestDataWrite:
                DoTestDataWrite();
                break;
            case State::RadioTestData:
                DoRadioTestData();
                break;
            case State::TestDataReadBack:
                DoTestDataReadBack();
                break;
            case State::ReadBack:
                DoReadBack();
                break;
            case State::Rewrite:
                DoRewrite();
                break;
            case State::SessionCheck:
                DoSessionCheck();
                break;
            case State::EndRestart:
                DoEndRestart();
                break;
            case State::EndFinish:
                DoEndFinish();
                break;
        }
    }
}

CommStep Exchange::Step() const {
    switch (state_) {
        case State::Idle:
            return CommStep::Idle;
        case State::Handshake:
            return CommStep::Handshake;
        case State::Ident:
            return CommStep::Ident;
        case State::Password:
            return CommStep::Password;
        case State::ReadBlock:
        case State::WriteBlock:
        case State::CheckWritten:
        case State::TestDataRead:
        case State::TestDataWrite:
            return CommStep::Blocks;
        case State::RadioTestData:
        case State::TestDataReadBack:
            return CommStep::TestDataRead;
        case State::ReadBack:
        case State::Rewrite:
        case State::SessionCheck:
            return CommStep::Verify;
        case State::EndRestart:
            return CommStep::EndRestart;
        case State::EndFinish:
            return CommStep::EndFinish;
    }
    return CommStep::Idle;
}

bool Exchange::IsPasswordBlockReply(const RadioAnswer& reply) const {
    return Step() == CommStep::Password && IsPasswordReply(reply);
}

// ---- The states ----------------------------------------------------------------------------

// Step 0: no frame on the line; nothing is waited for.
void Exchange::DoIdle() {}

void Exchange::DoIdleComplete(const LinkEvent&) {}

// Step 1, every way into it: the first frame, the handshake's repeats, the restart after END,
// the ordinary handshake after the test data of a factory write. Only the first frame of a
// factory write is the factory handshake; its repeats are ordinary handshakes.
void Exchange::DoHandshake() {
    // The port is opened first when it is closed. Nothing can be sent when that fails: the
    // exchange ends rather than wait for a reply that cannot come.
    if (!EnsurePortOpen()) {
        EndComm(false);
        return;
    }
    session_.plan.LastProgressPercent = 0;
    if (std::exchange(opening_, Opening::Ordinary) == Opening::Factory) {
        afterOpening_ = AfterOpening::RadioTestData;
        SendFactoryHandshake();
        return;
    }
    // An ordinary handshake clears FactoryHandshakeSent: the write goes on without the test
    // data.
    if (afterOpening_ == AfterOpening::RadioTestData) afterOpening_ = AfterOpening::Blocks;
    WriteLink();
}

void Exchange::DoHandshakeComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        RepeatOrGiveUp(
            HandshakeRetries, [this] { GoTo(State::Handshake); }, [this] { GiveUpLinkStep(); });
        return;
    }
    if (IsLink(*e.answer) && e.answer->forRequest) GoTo(State::Ident);
}

// Step 2: the identification request; the bar of a read or a write starts at 0.
void Exchange::DoIdent() {
    refusedIdent_.clear();
    if (session_.CommOperation != kCommInfo) questions_->ShowProgress(0);
    SendIdentRequest();
}

// A reply that would refuse the radio is asked for again: an identification reply has no
// checksum, and one damaged byte must not refuse a radio. It is refused when the same reply
// comes twice.
void Exchange::DoIdentComplete(const LinkEvent& e) {
    const auto repeatOrGiveUp = [this] {
        RepeatOrGiveUp(
            IdentRetries, [this] { SendIdentRequest(); }, [this] { GiveUpLinkStep(); });
    };
    if (e.kind == LinkEvent::Kind::TimeOut) {
        repeatOrGiveUp();
        return;
    }
    if (!IsIdentReply(*e.answer) || !e.answer->forRequest) return;
    const std::optional<RadioIdent> ident = ParseIdentReply(*e.answer);
    if (!ident) return;
    StopWaitTimer();
    if (!IdentRefusals(*ident, session_.CommOperation).empty() &&
        e.answer->bytes != refusedIdent_) {
        refusedIdent_ = e.answer->bytes;
        repeatOrGiveUp();
        return;
    }
    bool passed = false;
    if (!Ask([&] { passed = CheckRadioIdent(*ident); })) return;
    if (passed)
        GoTo(State::Password);
    else
        EndComm(false);
}

// Step 3: the read request of the password block.
void Exchange::DoPassword() { SendPasswordRequest(); }

// A radio password that differs from the one typed asks for it; the exchange then starts again
// from the handshake when it matches, and ends as failed when it does not.
void Exchange::DoPasswordComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        RepeatOrGiveUp(
            PasswordRetries, [this] { SendPasswordRequest(); }, [this] { GiveUpLaterStep(); });
        return;
    }
    if (!e.answer->forRequest || !IsPasswordBlockReply(*e.answer)) return;
    const ReadReply reply = *e.answer->read;
    if (IsPasswordOk(reply)) {
        GoOnAfterOpening();
        return;
    }
    StopWaitTimer();
    bool entered = false;
    if (!Ask([&] { entered = questions_->AskPassword(); })) return;
    if (entered && IsPasswordOk(reply))
        Restart();
    else
        EndComm(false);
}

// The link is open (handshake, identification and password accepted): step 4; in the factory
// test-data mode the test data first: a read reads them in step 4 before the first block, a
// write that opened with the factory handshake in step 31. A write whose link was opened again
// during its read-back reads back again.
void Exchange::GoOnAfterOpening() {
    if (session_.CommOperation != kCommWrite)
        GoTo(session_.CommOperation == kCommRead && TestModeOn ? State::TestDataRead
                                                               : State::ReadBlock);
    else if (afterOpening_ == AfterOpening::RadioTestData)
        GoTo(State::RadioTestData);
    else if (afterOpening_ == AfterOpening::ReadBack)
        StartVerify();
    else
        GoTo(State::WriteBlock);
}

// Step 4 of a read and of the radio-information read: the read request of the next block of
// the plan; past the last block, END.
void Exchange::DoReadBlock() {
    if (!ReadNextBlock()) {
        GoTo(State::EndFinish);
        return;
    }
    if (session_.CommOperation != kCommInfo) UpdateCommProgress();
    SendReadRequest(session_.CommAddress);
}

void Exchange::DoReadBlockComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        RepeatBlockOrGiveUp([this] { ResendReadBlock(); });
        return;
    }
    if (!e.answer->forRequest || !IsReadBlockReply(*e.answer, session_.CommAddress)) return;
    StoreReadBlock(*e.answer->read, session_.CommAddress);
    GoTo(State::ReadBlock);
}

// Step 4 of a write: the write frame of the next block of the plan; past the last block, the
// read-back.
void Exchange::DoWriteBlock() {
    const bool more = WriteNextBlock();
    // Counted before the end test, so that the step past the last block shows 100 percent.
    UpdateCommProgress();
    if (!more) {
        StartVerify();
        return;
    }
    // The read-back reads exactly the blocks sent; the walk goes up, and after a restart it
    // sends the block that timed out once more.
    if (writtenBlocks_.empty() || writtenBlocks_.back() < session_.CommAddress) {
        writtenBlocks_.push_back(session_.CommAddress);
        blockReads_.push_back(BlockRead::NotRead);
    }
    SendWriteFrame(session_.CommAddress);
}

void Exchange::DoWriteBlockComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        RepeatBlockOrGiveUp([this] { ResendWriteBlock(); });
        return;
    }
    // The block before is read back first; after the first block, that block itself, only to
    // bring the program in step with the radio (it is read back for good after the second).
    checkKept_ = writtenBlocks_.size() >= 2;
    checkIndex_ = writtenBlocks_.size() - (checkKept_ ? 2 : 1);
    TakeWriteAnswer(*e.answer, State::CheckWritten, [this] { ResendWriteBlock(); });
}

// Step 4 of a write: once a write frame is acknowledged, the block written before it is read
// back before the next block goes out. The radio answers in order, so the reply comes after
// every answer still owed for the frames before it (a repeat's other sends, a frame an
// acknowledge was wrongly taken for): the next block goes out to a radio that has answered all
// it was sent. The block just written is left for the next read, so that the radio cannot lose
// it from its write cache after it was read back and before a later block went out; only after
// the first block, with no block before it, that block is read, and read again after the
// second (a read after every write frame keeps the program in step from the first). What the
// reply shows is kept for the read-back, which reads again only what did not read back equal
// here, and writes again at once what read back different. Unanswered after its sends, the read
// waits on for a late reply (a radio far behind the program answers every send in turn) until
// kFrameWaitLimitNs after it was put on the line (WaitOnOrGiveUp); then the user is asked, and
// Retry restarts the link and the walk goes on with the next block.
void Exchange::DoCheckWritten() {
    readBackSends_ = kFrameSends;
    SendReadRequest(writtenBlocks_[checkIndex_]);
}

void Exchange::DoCheckWrittenComplete(const LinkEvent& e) {
    const int32_t block = writtenBlocks_[checkIndex_];
    if (e.kind == LinkEvent::Kind::TimeOut) {
        RepeatOrGiveUp(
            readBackSends_, [this, block] { SendReadRequest(block); },
            [this] { WaitOnOrGiveUp(); });
        return;
    }
    const std::optional<ReadReply>& reply = e.answer->read;
    if (!e.answer->forRequest || !reply || reply->address != block) return;
    // The radio has answered every frame sent before this read.
    writeSentAgain_ = false;
    if (checkKept_ && IsWrittenData(block, reply->data)) {
        blockReads_[checkIndex_] = BlockRead::Equal;
        ++blocksReadBack_;
    } else if (checkKept_) {
        blockReads_[checkIndex_] = BlockRead::Different;
    }
    GoTo(State::WriteBlock);
}

// Step 4 of a read in the factory test-data mode: the test bytes at 0000h, all 16 taken. An
// unanswered test-data frame ends the transfer as failed.
void Exchange::DoTestDataRead() { SendTestDataReadRequest(); }

void Exchange::DoTestDataReadComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        EndComm(false);
        return;
    }
    if (!e.answer->forRequest || !CheckTestDataReply(*e.answer)) return;
    StoreTestDataReply(*e.answer->read);
    GoTo(State::ReadBlock);
}

// Step 31 of a factory write: the radio's own test data, of which only bytes 0, 1 and 15 are
// taken over; then the test-data write (step 4). Unanswered, the user is asked with the port
// closed.
void Exchange::DoRadioTestData() { SendTestDataReadRequest(); }

void Exchange::DoRadioTestDataComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        GiveUpLinkStep();
        return;
    }
    if (!e.answer->forRequest || !CheckTestDataReply(*e.answer)) return;
    StoreTestDataReplyPartial(*e.answer->read);
    readBackSends_ = kFrameSends;
    GoTo(State::TestDataWrite);
}

// Step 4 of a factory write: the test-data write, read back (step 31) once acknowledged. An
// unanswered test-data frame ends the transfer as failed.
void Exchange::DoTestDataWrite() { SendTestDataWrite(); }

void Exchange::DoTestDataWriteComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        EndComm(false);
        return;
    }
    TakeWriteAnswer(*e.answer, State::TestDataReadBack, [this] { SendTestDataWrite(); });
}

// Step 31 after the test-data write: the test data read back. Equal, or different after the
// frame's sends (the write then goes on without the test data, and its result says so), the
// link starts again with the ordinary handshake before the configuration is written.
void Exchange::DoTestDataReadBack() { SendTestDataReadRequest(); }

void Exchange::DoTestDataReadBackComplete(const LinkEvent& e) {
    const auto openForTheConfiguration = [this] {
        ResetCommRetries();
        GoTo(State::Handshake);
    };
    if (e.kind == LinkEvent::Kind::TimeOut) {
        // The test data were written but cannot be read back: the write ends as failed, as it
        // does when their write goes unanswered.
        RepeatOrGiveUp(
            readBackSends_, [this] { SendTestDataReadRequest(); }, [this] { EndComm(false); });
        return;
    }
    if (!e.answer->forRequest || !CheckTestDataReply(*e.answer)) return;
    if (IsTestDataReadBackEqual(*e.answer->read)) {
        testDataWritten_ = true;
        openForTheConfiguration();
    } else if (--readBackSends_ <= 0) {
        openForTheConfiguration();
    } else {
        GoTo(State::TestDataWrite);
    }
}

// Step 5: the read request for the block the read-back stands at (again, after it was written
// again); once every block read back equal, END. What read back equal since the link was opened
// is not read again; what read back different is written again at once.
void Exchange::DoReadBack() {
    while (verifyIndex_ < writtenBlocks_.size() && blockReads_[verifyIndex_] == BlockRead::Equal)
        ++verifyIndex_;
    if (verifyIndex_ >= writtenBlocks_.size()) {
        GoTo(lastReplyMayBeLate_ ? State::SessionCheck : State::EndFinish);
        return;
    }
    if (std::exchange(blockReads_[verifyIndex_], BlockRead::NotRead) == BlockRead::Different) {
        readBeforeAgain_ = true;
        RewriteOrGiveUp();
        return;
    }
    readBackSends_ = kFrameSends;
    SendReadRequest(writtenBlocks_[verifyIndex_]);
}

void Exchange::DoReadBackComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        RepeatOrGiveUp(
            readBackSends_, [this] { SendReadRequest(writtenBlocks_[verifyIndex_]); },
            [this] { WaitOnOrGiveUp(); });
        return;
    }
    const std::optional<ReadReply>& reply = e.answer->read;
    if (e.answer->forRequest && reply && reply->address == writtenBlocks_[verifyIndex_])
        ReadBackArrived(reply->data);
}

// Step 5: a block written again because it read back different. Acknowledged or not, its
// read-back tells whether it was taken.
void Exchange::DoRewrite() {
    ++blocksRewritten_;
    blockAskedAgain_ = true;
    SendWriteFrame(writtenBlocks_[verifyIndex_]);
}

void Exchange::DoRewriteComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        GoTo(State::ReadBack);
        return;
    }
    TakeWriteAnswer(*e.answer, State::ReadBack,
                    [this] { SendWriteFrame(writtenBlocks_[verifyIndex_]); });
}

// Step 5: the password block read once more after the read-back, when the last block's reply
// may have been a late one: the last block was asked for more than once, so the reply taken
// may be the late one to an earlier request, and a radio that reset at the last request
// (losing what it held) would have answered nothing since. One more read, of a block whose
// reply cannot be a late one, shows that the radio still listens; the password block is never
// written. Any reply of the password block will do; a radio that reset since answers nothing,
// and Retry reads back again from the first block.
void Exchange::DoSessionCheck() {
    readBackSends_ = kFrameSends;
    SendReadRequest(kPasswordBlockAddress);
}

void Exchange::DoSessionCheckComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        RepeatOrGiveUp(
            readBackSends_, [this] { SendReadRequest(kPasswordBlockAddress); },
            [this] { WaitOnOrGiveUp(); });
        return;
    }
    const std::optional<ReadReply>& reply = e.answer->read;
    if (e.answer->forRequest && reply && reply->address == kPasswordBlockAddress)
        GoTo(State::EndFinish);
}

// Step 45 (SendEndAndRestart): END before a restart. An END that goes unanswered is no reason
// to ask again: a radio that reset has left its session and answers nothing but the handshake,
// which follows as after an acknowledge.
void Exchange::DoEndRestart() { SendEndCommand(); }

void Exchange::DoEndRestartComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut || IsMyAck(*e.answer)) GoTo(State::Handshake);
}

// Step 69 (SendEndAndFinish): END at the finish. An END that is not acknowledged still ends the
// exchange as successful: a write has read back every block before it.
void Exchange::DoEndFinish() { SendEndCommand(); }

void Exchange::DoEndFinishComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut || IsMyAck(*e.answer)) EndComm(true);
}

// ---- The steps -----------------------------------------------------------------------------

// An acknowledge of the write frame on the line accepts it: the exchange goes on to `next`; a
// resend request sends it again.
void Exchange::TakeWriteAnswer(const Answer& answer, State next,
                               const std::function<void()>& resend) {
    if (IsMyAck(answer))
        GoTo(next);
    else if (IsMyResendRequest(answer))
        ResendOnRequest(resend);
}

// The block of the walk went unanswered: `resend` it while its counter allows, else ask. A
// frame whose address lies outside the operation's blocks has no counter: the exchange ends.
void Exchange::RepeatBlockOrGiveUp(const std::function<void()>& resend) {
    int16_t* sends = BlockRetriesOf(session_.CommAddress);
    if (sends == nullptr) {
        EndComm(false);
        return;
    }
    RepeatOrGiveUp(*sends, resend, [this] { GiveUpBlock(); });
}

bool Exchange::ReadNextBlock() {
    Session& s = session_;
    s.CommAddress += ReadBlockSize;
    if (s.CommAddress == kReadDataFirstBlock) s.plan.InitReadPlan(1);
    s.CommAddress = s.plan.SkipEmptyBlocks(s.CommAddress);
    return s.CommAddress <= s.CommEndAddress;
}

bool Exchange::WriteNextBlock() {
    Session& s = session_;
    s.CommAddress += WriteBlockSize;
    s.CommAddress = s.plan.SkipEmptyBlocks(s.CommAddress);
    return s.CommAddress <= s.CommEndAddress;
}

void Exchange::ResetCommRetries() {
    HandshakeRetries = kFrameSends;
    IdentRetries = kFrameSends;
    PasswordRetries = kFrameSends;
    // One counter for every block from the first block of the operation's plan to the last
    // (a radio-information read counts those of a read): 15600 / 16 + 1 = 976 for a read,
    // 15360 / 16 + 1 = 961 for a write.
    const int32_t first = session_.CommOperation == kCommWrite ? kWriteFirstBlock : kReadFirstBlock;
    BlockRetries.assign(static_cast<size_t>((kLastBlock - first) / kBlockSize + 1), kFrameSends);
}

int16_t* Exchange::BlockRetriesOf(int32_t address) {
    const int32_t offset = address - session_.CommStartAddress;
    if (offset < 0 || offset / kBlockSize >= static_cast<int32_t>(BlockRetries.size()))
        return nullptr;
    return &BlockRetries[static_cast<size_t>(offset / kBlockSize)];
}

void Exchange::UpdateCommProgress() {
    if (const std::optional<int> percent = session_.plan.CountProgressBlock())
        questions_->ShowProgress(*percent);
}

void Exchange::Restart() {
    ResetCommRetries();
    // A radio that reset may have lost what was read back.
    std::fill(blockReads_.begin(), blockReads_.end(), BlockRead::NotRead);
    GoTo(State::EndRestart);
}

bool Exchange::CheckRadioIdent(const RadioIdent& ident) {
    StoreIdentFields(ident);
    const std::vector<IdentRefusal> refusals = IdentRefusals(ident, session_.CommOperation);
    for (const IdentRefusal& refusal : refusals) questions_->Tell(refusal.text, refusal.icon);
    return refusals.empty();
}

// A resend request for the write frame on the line sends it again at once (`resend`), so often
// and so long after its first send; a further one leaves the frame to its time-out.
void Exchange::ResendOnRequest(const std::function<void()>& resend) {
    if (port_ == nullptr) return;
    const LineKeeper& line = port_->Line();
    if (resendFrame_ != line.FrameOnLine()) {
        resendFrame_ = line.FrameOnLine();
        resendRequests_ = 0;
    }
    const int64_t onLineNs = port_->NowNs() - line.FrameOnLineSinceNs();
    if (resendRequests_ >= kMaxResendRequests || onLineNs >= kResendWindowNs) return;
    ++resendRequests_;
    StopWaitTimer();
    resend();
}

// ---- The read-back of a write --------------------------------------------------------------

// Every block of the write plan has been written: each block sent and not yet read back equal
// is read back before END, from the first; after a restart of the link every block, since a
// radio that reset may have lost what it held.
void Exchange::StartVerify() {
    afterOpening_ = AfterOpening::ReadBack;
    verifyIndex_ = 0;
    blockAskedAgain_ = false;
    lastReplyMayBeLate_ = false;
    readBeforeAgain_ = false;
    // The blocks are written again within fresh sends.
    std::fill(BlockRetries.begin(), BlockRetries.end(), kFrameSends);
    ShowReadBackProgress();
    // After a walk whose frames went out more than once and whose reads could not show since
    // that the radio has answered them, a radio that takes every frame and answers in order may
    // still be answering write frames: the read-back begins once it has answered what it was
    // sent.
    onQuietLine_ = std::exchange(writeSentAgain_, false);
    GoTo(State::ReadBack);
}

// The bar runs again over the read-back: the share of the blocks sent that read back equal.
void Exchange::ShowReadBackProgress() {
    if (writtenBlocks_.empty()) return;
    const auto equal = std::count(blockReads_.begin(), blockReads_.end(), BlockRead::Equal);
    questions_->ShowProgress(
        static_cast<int>(static_cast<size_t>(equal) * 100 / writtenBlocks_.size()));
}

// A block that reads back different the first time after its write may be one of several the
// radio lost at once: at a reset it loses the last blocks it acknowledged (its write cache),
// and the ones before it may have read back equal before the reset. So once it is written
// again and reads back equal, the block written before it, when it read back equal, is read
// again (and so on back while blocks read back different); a block refused alone costs that
// one read more. True when the block before `index` is to be read again (it is then marked
// unread).
bool Exchange::ReadAgainTheBlockBefore(size_t index) {
    if (index == 0 || blockReads_[index - 1] != BlockRead::Equal) return false;
    blockReads_[index - 1] = BlockRead::NotRead;
    --blocksReadBack_;
    return true;
}

bool Exchange::IsWrittenData(int32_t block, const QByteArray& data) const {
    bool equal = data.size() == ReadBlockSize;
    for (int i = 0; i < ReadBlockSize && equal; ++i)
        equal = static_cast<uint8_t>(data.at(i)) == RadioImage[block + i];
    return equal;
}

void Exchange::ReadBackArrived(const QByteArray& data) {
    if (IsWrittenData(writtenBlocks_[verifyIndex_], data)) {
        lastReplyMayBeLate_ = blockAskedAgain_ || readBackSends_ < kFrameSends;
        blockAskedAgain_ = false;
        blockReads_[verifyIndex_] = BlockRead::Equal;
        ++blocksReadBack_;
        if (std::exchange(readBeforeAgain_, false) && ReadAgainTheBlockBefore(verifyIndex_))
            --verifyIndex_;
        else
            ++verifyIndex_;
        ShowReadBackProgress();
        GoTo(State::ReadBack);
        return;
    }
    // Different the first time since it was written (not after it was written again here).
    if (!blockAskedAgain_) readBeforeAgain_ = true;
    RewriteOrGiveUp();
}

// Written again within the block's sends; when they are used up the user is asked, and Retry
// goes on with this block.
void Exchange::RewriteOrGiveUp() {
    int16_t* sends = BlockRetriesOf(writtenBlocks_[verifyIndex_]);
    if (sends == nullptr) {
        EndComm(false);
        return;
    }
    if (--*sends <= 0) {
        GiveUpLaterStep();
        return;
    }
    GoTo(State::Rewrite);
}

// ---- Repeats and questions -----------------------------------------------------------------

// Sends the frame again while its counter allows it, else gives up.
void Exchange::RepeatOrGiveUp(int16_t& sendsLeft, const std::function<void()>& repeat,
                              const std::function<void()>& giveUp) {
    if (--sendsLeft > 0)
        repeat();
    else
        giveUp();
}

bool Exchange::Ask(const std::function<void()>& question) {
    const uint64_t ends = ends_;
    {
        LinkPrompt prompt;
        question();
    }
    if (ends != ends_ || !Running()) return false;
    if (portFailure_) {
        EndOnPortFailure();
        return false;
    }
    return true;
}

// The question after a frame went unanswered (text 2003, Retry and Cancel). Cancel ends the
// exchange as failed. True for Retry while the exchange goes on.
bool Exchange::AskRetry() {
    bool retry = false;
    if (!Ask([&] { retry = questions_->AskRetry(); })) return false;
    if (!retry) {
        EndComm(false);
        return false;
    }
    return true;
}

// No reply in the handshake, identification or test-data step after the last send: the port
// is closed while the user is asked; Retry opens it again and restarts the link. The
// radio-information read ends at once.
void Exchange::GiveUpLinkStep() {
    if (session_.CommOperation == kCommInfo) {
        EndComm(false);
        return;
    }
    ClosePort();
    if (!AskRetry()) return;
    if (!OpenPort()) {
        TellPortOpenFailed(Port(), *questions_);
        EndComm(false);
        return;
    }
    Restart();
}

// No reply in the password, a block or a read-back step after the last send: the user is asked
// with the port left open; true for Retry. The radio-information read ends at once.
bool Exchange::AskRetryWithPortOpen() {
    if (session_.CommOperation == kCommInfo) {
        EndComm(false);
        return false;
    }
    return AskRetry();
}

// Retry restarts the link and goes on where it stood.
void Exchange::GiveUpLaterStep() {
    if (AskRetryWithPortOpen()) Restart();
}

// A read of a write's read-back unanswered through its sends: a radio far behind the program
// (one that takes every frame and answers each after the time-out) still answers every send in
// turn, and a restart now would put END and the handshake behind them. So the read waits on for
// a late reply, until kFrameWaitLimitNs after it was put on the line; then the user is asked.
void Exchange::WaitOnOrGiveUp() {
    if (port_ == nullptr || !port_->WaitOnUnanswered()) GiveUpLaterStep();
}

// Retry restarts the link and goes on with the block of the walk that timed out.
void Exchange::GiveUpBlock() {
    if (!AskRetryWithPortOpen()) return;
    session_.CommAddress -= kBlockSize;
    Restart();
}

// ---- The senders ---------------------------------------------------------------------------

void Exchange::Send(const QByteArray& frame, SentFrame kind) {
    const bool quiet = std::exchange(onQuietLine_, false);
    if (port_ != nullptr) port_->Transmit(frame, kind, quiet);
}

void Exchange::WriteLink() { Send(HandshakeFrame(), SentFrame::Handshake); }

void Exchange::SendFactoryHandshake() {
    Send(FactoryHandshakeFrame(), SentFrame::FactoryHandshake);
}

void Exchange::SendIdentRequest() { Send(IdentRequestFrame(), SentFrame::Ident); }

void Exchange::SendPasswordRequest() { SendReadRequest(kPasswordBlockAddress); }

void Exchange::SendReadRequest(int32_t address) {
    Send(ReadRequestFrame(address, ReadBlockSize), SentFrame::ReadRequest);
}

void Exchange::SendWriteFrame(int32_t address) {
    Send(WriteFrameOf(address), SentFrame::WriteBlock);
}

void Exchange::ResendReadBlock() { SendReadRequest(session_.CommAddress); }

void Exchange::ResendWriteBlock() {
    writeSentAgain_ = true;
    SendWriteFrame(session_.CommAddress);
}

void Exchange::SendEndCommand() { Send(EndFrame(), SentFrame::End); }

void Exchange::SendTestDataReadRequest() {
    Send(TestDataReadRequestFrame(), SentFrame::TestDataRead);
}

void Exchange::SendTestDataWrite() { Send(TestDataWriteFrame(), SentFrame::TestDataWrite); }

// ---- The port ------------------------------------------------------------------------------

SerialPort* Exchange::Port() const { return port_ != nullptr ? port_->Port() : nullptr; }

bool Exchange::EnsurePortOpen() {
    SerialPort* port = Port();
    if (port == nullptr) {
        TellPortOpenFailed(nullptr, *questions_);
        return false;
    }
    if (port->PortOpen() || OpenPort()) return true;
    TellPortOpenFailed(port, *questions_);
    return false;
}

bool Exchange::OpenPort() {
    SerialPort* port = Port();
    if (port == nullptr || !port->SetPortOpen(true)) return false;
    port_->ResetLine();
    return true;
}

void Exchange::StopWaitTimer() {
    if (port_ != nullptr) port_->StopWaitTimer();
}

void Exchange::ClosePort() {
    if (SerialPort* port = Port(); port != nullptr && port->PortOpen()) port->SetPortOpen(false);
}

}  // namespace meridant
