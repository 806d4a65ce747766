// The step machine, in the manner of a loop of states. The exchange waits in one state at a
// time, with that state's frame on the line. Each state has two methods:
// - DoX enters the state: it builds and sends the state's frame (where there is nothing left to
//   send, as past the last block, it chooses the state that follows at once). A state entered
//   again with the repeat mark (Repeat) sends the same frame once more.
// - DoXComplete takes what the state waits for: an answer of the radio (the reply tests decide
//   whether it is the one the state waits for) or the time-out of its frame (the state is
//   entered again while its counter allows, else the user is asked, or the radio-information
//   read ends). It chooses the next state (GoTo), or none to go on waiting.
// DoLoop hands every event to the DoXComplete of the state the exchange waits in; NextCommStep
// then enters the states chosen, one after the other, and is the one place the state changes.
//
// The states by step: 1 Handshake; 2 Ident; 3 Password; 4 ReadBlock, WriteBlock, TestDataRead,
// TestDataWrite; 31 RadioTestData, TestDataReadBack; ReadBack, Rewrite and SessionCheck (the
// read-back of a write, as its ledger says) 4 while blocks of the plan are left to write, 5
// after; 45 EndRestart; 69 EndFinish. The normal path of a read is 1, 2, 3, 4 for every block,
// 69; of a write 1, 2, 3, 4 for every block (its write frame, then a read), 5 (the last block
// read), 69. A factory write runs 1, 2, 3, 31, 4, 31, then 1, 2, 3, 4 ... with the ordinary
// handshake; a restart runs any step, 45, 1.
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

// The read reply the frame on the line asked for, of `address`.
bool IsReplyOf(const Answer& a, int32_t address) {
    return a.forRequest && a.read && a.read->address == address;
}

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
    // A new session: the addresses and the retry counters are set by InitComm, the plan by
    // Prepare, everything else as a session starts.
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

void Exchange::Start() {
    if (!Running()) return;
    // A write in the factory test-data mode opens with the factory handshake.
    session_.opening =
        session_.CommOperation == kCommWrite && TestModeOn ? Opening::Factory : Opening::Ordinary;
    GoTo(State::Handshake);
    NextCommStep();
}

void Exchange::Abandon() {
    StopWaitTimer();
    ClosePort();
    questions_->CloseProgress();
    session_.portFailure.reset();
    session_.CommOperation = kCommNone;
    GoTo(State::Idle);
    NextCommStep();
}

void Exchange::EndComm(bool ok) {
    if (ending_) return;
    ending_ = true;
    const ExchangeEnd end{
        .op = session_.CommOperation, .ok = ok, .testDataWritten = session_.testDataWritten};
    ExchangeQuestions& questions = *questions_;

    questions.CloseProgress();
    StopWaitTimer();
    ClosePort();
    // Prompts still open from before belong to the exchange that ends here.
    ++ends_;
    session_.portFailure.reset();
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
    const QString reason = session_.portFailure.value_or(QString());
    session_.portFailure.reset();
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
    if (event.kind == LinkEvent::Kind::PortFailed) session_.portFailure = event.reason;
    if (session_.portFailure) {
        // A failure of the port ends the exchange; while a prompt is open, once it has closed.
        if (!LinkPrompt::Open()) EndOnPortFailure();
        NextCommStep();
        return;
    }
    if (event.kind == LinkEvent::Kind::Answer) HearReadReply(*event.answer);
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
    NextCommStep();
}

// Every read reply of a write goes to its ledger, whichever state takes it, and one that came
// for a frame the exchange has gone on from too: a late reply that differs still shows a block
// the radio lost.
void Exchange::HearReadReply(const Answer& answer) {
    if (!Running() || ending_ || session_.CommOperation != kCommWrite || !answer.read) return;
    const ReadReply& reply = *answer.read;
    session_.ledger.ReplyArrived(reply.address, IsWrittenData(reply.address, reply.data));
}

void Exchange::GoTo(State next, Entry entry) { next_ = Transition{next, entry}; }

void Exchange::NextCommStep() {
    while (next_) {
        // Once the exchange has ended, the only state left is Idle.
        const Transition next = Running() ? *next_ : Transition{State::Idle, Entry::New};
        next_.reset();
        // The state left waits no more.
        StopWaitTimer();
        state_ = next.state;
        entry_ = next.entry;
        switch (next.state) {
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
        case State::TestDataRead:
        case State::TestDataWrite:
            return CommStep::Blocks;
        case State::RadioTestData:
        case State::TestDataReadBack:
            return CommStep::TestDataRead;
        case State::ReadBack:
        case State::Rewrite:
        case State::SessionCheck:
            return session_.ledger.PlanDone() ? CommStep::Verify : CommStep::Blocks;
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
    if (std::exchange(session_.opening, Opening::Ordinary) == Opening::Factory) {
        session_.afterOpening = AfterOpening::RadioTestData;
        SendFactoryHandshake();
        return;
    }
    // An ordinary handshake clears FactoryHandshakeSent: the write goes on without the test
    // data.
    session_.afterOpening = AfterOpening::Blocks;
    WriteLink();
}

void Exchange::DoHandshakeComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        if (--session_.HandshakeRetries > 0)
            Repeat(State::Handshake);
        else
            GiveUpLinkStep();
        return;
    }
    if (IsLink(*e.answer) && e.answer->forRequest) GoTo(State::Ident);
}

// Step 2: the identification request; the bar of a read or a write starts at 0.
void Exchange::DoIdent() {
    if (!Repeating()) {
        session_.refusedIdent.clear();
        if (session_.CommOperation != kCommInfo) questions_->ShowProgress(0);
    }
    SendIdentRequest();
}

// A reply that would refuse the radio is asked for again: an identification reply has no
// checksum, and one damaged byte must not refuse a radio. It is refused when the same reply
// comes twice.
void Exchange::DoIdentComplete(const LinkEvent& e) {
    const auto askAgainOrGiveUp = [this] {
        if (--session_.IdentRetries > 0)
            Repeat(State::Ident);
        else
            GiveUpLinkStep();
    };
    if (e.kind == LinkEvent::Kind::TimeOut) {
        askAgainOrGiveUp();
        return;
    }
    if (!IsIdentReply(*e.answer) || !e.answer->forRequest) return;
    const std::optional<RadioIdent> ident = ParseIdentReply(*e.answer);
    if (!ident) return;
    StopWaitTimer();
    if (!IdentRefusals(*ident, session_.CommOperation).empty() &&
        e.answer->bytes != session_.refusedIdent) {
        session_.refusedIdent = e.answer->bytes;
        askAgainOrGiveUp();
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
        if (--session_.PasswordRetries > 0)
            Repeat(State::Password);
        else
            GiveUpLaterStep();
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
// write that opened with the factory handshake in step 31. A write goes on as its ledger says.
void Exchange::GoOnAfterOpening() {
    if (session_.CommOperation != kCommWrite)
        GoTo(session_.CommOperation == kCommRead && TestModeOn ? State::TestDataRead
                                                               : State::ReadBlock);
    else if (session_.afterOpening == AfterOpening::RadioTestData)
        GoTo(State::RadioTestData);
    else
        GoOnWithTheWrite();
}

// Step 4 of a read and of the radio-information read: the read request of the next block of
// the plan (of the same block again when repeated); past the last block, END.
void Exchange::DoReadBlock() {
    if (!Repeating()) {
        if (!ReadNextBlock()) {
            GoTo(State::EndFinish);
            return;
        }
        if (session_.CommOperation != kCommInfo) UpdateCommProgress();
    }
    SendReadRequest(session_.CommAddress);
}

void Exchange::DoReadBlockComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        RepeatBlockOrGiveUp(State::ReadBlock);
        return;
    }
    if (!e.answer->forRequest || !IsReadBlockReply(*e.answer, session_.CommAddress)) return;
    StoreReadBlock(*e.answer->read, session_.CommAddress);
    GoTo(State::ReadBlock);
}

// Step 4 of a write: the write frame of the next block of the plan (of the same block again
// when repeated); past the last block, the write goes on as its ledger says (the read-back of
// what is left).
void Exchange::DoWriteBlock() {
    if (!Repeating()) {
        const bool more = WriteNextBlock();
        // Counted before the end test, so that the step past the last block shows 100 percent.
        UpdateCommProgress();
        if (!more) {
            session_.ledger.PlanWritten();
            GoOnWithTheWrite();
            return;
        }
    }
    SendWriteFrame(session_.CommAddress);
}

void Exchange::DoWriteBlockComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        RepeatBlockOrGiveUp(State::WriteBlock);
        return;
    }
    if (!TakeWriteAnswer(*e.answer, State::WriteBlock)) return;
    session_.ledger.Acknowledged(session_.CommAddress);
    session_.passwordChecks = 0;
    GoOnWithTheWrite();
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
    session_.testDataWrites = kFrameSends;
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
    if (TakeWriteAnswer(*e.answer, State::TestDataWrite)) GoTo(State::TestDataReadBack);
}

// Step 31 after the test-data write: the test data read back. Equal, or different after the
// test data were written kFrameSends times (the write then goes on without the test data, and
// its result says so), the link starts again with the ordinary handshake before the
// configuration is written.
void Exchange::DoTestDataReadBack() {
    if (!Repeating()) session_.readSends = kFrameSends;
    SendTestDataReadRequest();
}

void Exchange::DoTestDataReadBackComplete(const LinkEvent& e) {
    const auto openForTheConfiguration = [this] {
        ResetCommRetries();
        GoTo(State::Handshake);
    };
    if (e.kind == LinkEvent::Kind::TimeOut) {
        // The test data were written but cannot be read back: the write ends as failed, as it
        // does when their write goes unanswered.
        if (--session_.readSends > 0)
            Repeat(State::TestDataReadBack);
        else
            EndComm(false);
        return;
    }
    if (!e.answer->forRequest || !CheckTestDataReply(*e.answer)) return;
    if (IsTestDataReadBackEqual(*e.answer->read)) {
        session_.testDataWritten = true;
        openForTheConfiguration();
    } else if (--session_.testDataWrites <= 0) {
        openForTheConfiguration();
    } else {
        GoTo(State::TestDataWrite);
    }
}

// A write goes on as its ledger says (read_back_ledger.h): the next block of the plan, a read
// of a block written, a block written again, the password block, or END. Once every block of
// the plan is written, the bar shows the share of the blocks read back equal.
void Exchange::GoOnWithTheWrite() {
    Session& s = session_;
    const ReadBackLedger::Step next = s.ledger.Next();
    if (s.ledger.PlanDone()) ShowReadBackProgress();
    switch (next.action) {
        case ReadBackLedger::Action::WriteNextBlock:
            GoTo(State::WriteBlock);
            return;
        case ReadBackLedger::Action::Read:
            s.readBackBlock = next.block;
            GoTo(State::ReadBack);
            return;
        case ReadBackLedger::Action::WriteAgain: {
            // A block is written again at most kFrameSends - 1 times before the user is asked;
            // Retry restarts the link, and the block is written again first.
            const int32_t offset = next.block - s.CommStartAddress;
            const auto index = static_cast<size_t>(offset / kBlockSize);
            if (offset < 0 || index >= s.rewritesLeft.size()) {
                EndComm(false);
                return;
            }
            if (--s.rewritesLeft[index] < 0) {
                GiveUpLaterStep();
                return;
            }
            s.readBackBlock = next.block;
            GoTo(State::Rewrite);
            return;
        }
        case ReadBackLedger::Action::ReadPasswordBlock:
            if (++s.passwordChecks > kFrameSends) {
                GiveUpLaterStep();
                return;
            }
            GoTo(State::SessionCheck);
            return;
        case ReadBackLedger::Action::End:
            GoTo(State::EndFinish);
            return;
    }
}

// Step 4 or 5: a read of a block the write sent, as the ledger asks: the block written before
// the one just acknowledged, a block the read-back walks back to, the last block. The radio
// answers in order, so its reply comes after every answer still owed for the frames before it
// (a repeat's other sends, a frame an acknowledge was wrongly taken for): the next block goes
// out to a radio that has answered all it was sent. Every reply of a read, this one's or a late
// one, goes to the ledger (DoLoop). Unanswered after its sends, the read waits on for a late
// reply (a radio far behind the program answers every send in turn) until kFrameWaitLimitNs
// after it was put on the line (WaitOnOrGiveUp); then the user is asked, and Retry restarts the
// link.
void Exchange::DoReadBack() {
    if (!Repeating()) session_.readSends = kFrameSends;
    session_.ledger.ReadSent(session_.readBackBlock);
    SendReadRequest(session_.readBackBlock);
}

void Exchange::DoReadBackComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        RepeatReadOrWaitOn(State::ReadBack);
        return;
    }
    if (IsReplyOf(*e.answer, session_.readBackBlock)) GoOnWithTheWrite();
}

// Step 4 or 5: a block written again because it read back different. Acknowledged or not (the
// radio may have taken it), the ledger has it read back.
void Exchange::DoRewrite() {
    if (!Repeating()) ++session_.blocksRewritten;
    SendWriteFrame(session_.readBackBlock);
}

void Exchange::DoRewriteComplete(const LinkEvent& e) {
    if (e.kind != LinkEvent::Kind::TimeOut && !TakeWriteAnswer(*e.answer, State::Rewrite)) return;
    session_.ledger.Acknowledged(session_.readBackBlock);
    session_.passwordChecks = 0;
    GoOnWithTheWrite();
}

// Step 4 or 5: the password block read when the last block's reply may be the late one to an
// earlier send of its read: the reply to its own send may still come, or never. A read of a
// block never written, whose reply cannot be taken for another, answered shows that every reply
// the radio still owed has come (each goes to the ledger as it comes); the ledger then takes
// the reply of the last block's latest send, or has that block read afresh when it never came.
void Exchange::DoSessionCheck() {
    if (!Repeating()) session_.readSends = kFrameSends;
    session_.ledger.PasswordBlockSent();
    SendReadRequest(kPasswordBlockAddress);
}

void Exchange::DoSessionCheckComplete(const LinkEvent& e) {
    if (e.kind == LinkEvent::Kind::TimeOut) {
        RepeatReadOrWaitOn(State::SessionCheck);
        return;
    }
    if (!IsReplyOf(*e.answer, kPasswordBlockAddress)) return;
    session_.ledger.PasswordBlockArrived();
    GoOnWithTheWrite();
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

// An acknowledge of the write frame on the line: true. A resend request enters `state` again,
// so often and so long after the frame's first send; a further one leaves the frame to its
// time-out.
bool Exchange::TakeWriteAnswer(const Answer& answer, State state) {
    if (IsMyAck(answer)) return true;
    if (IsMyResendRequest(answer) && MayResendOnRequest()) Repeat(state);
    return false;
}

bool Exchange::MayResendOnRequest() {
    if (port_ == nullptr) return false;
    const LineKeeper& line = port_->Line();
    Session& s = session_;
    if (s.resendFrame != line.FrameOnLine()) {
        s.resendFrame = line.FrameOnLine();
        s.resendRequests = 0;
    }
    const int64_t onLineNs = port_->NowNs() - line.FrameOnLineSinceNs();
    if (s.resendRequests >= kMaxResendRequests || onLineNs >= kResendWindowNs) return false;
    ++s.resendRequests;
    return true;
}

// The frame of the walk went unanswered: `state` is entered again while the block's counter
// allows, else the user is asked. A frame whose address lies outside the operation's blocks
// has no counter: the exchange ends.
void Exchange::RepeatBlockOrGiveUp(State state) {
    int16_t* sends = BlockRetriesOf(session_.CommAddress);
    if (sends == nullptr) {
        EndComm(false);
        return;
    }
    if (--*sends > 0)
        Repeat(state);
    else
        GiveUpBlock();
}

// A read of a write's read-back (or the password block's) went unanswered: `state` is entered
// again while its sends allow, then it waits on for a late reply before the user is asked.
void Exchange::RepeatReadOrWaitOn(State state) {
    if (--session_.readSends > 0)
        Repeat(state);
    else
        WaitOnOrGiveUp();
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
    Session& s = session_;
    s.HandshakeRetries = kFrameSends;
    s.IdentRetries = kFrameSends;
    s.PasswordRetries = kFrameSends;
    // One counter for every block from the first block of the operation's plan to the last
    // (a radio-information read counts those of a read): 15600 / 16 + 1 = 976 for a read,
    // 15360 / 16 + 1 = 961 for a write.
    const int32_t first = s.CommOperation == kCommWrite ? kWriteFirstBlock : kReadFirstBlock;
    const auto blocks = static_cast<size_t>((kLastBlock - first) / kBlockSize + 1);
    s.BlockRetries.assign(blocks, kFrameSends);
    s.rewritesLeft.assign(blocks, kFrameSends - 1);
    s.passwordChecks = 0;
}

int16_t* Exchange::BlockRetriesOf(int32_t address) {
    const int32_t offset = address - session_.CommStartAddress;
    if (offset < 0 || offset / kBlockSize >= static_cast<int32_t>(session_.BlockRetries.size()))
        return nullptr;
    return &session_.BlockRetries[static_cast<size_t>(offset / kBlockSize)];
}

void Exchange::UpdateCommProgress() {
    if (const std::optional<int> percent = session_.plan.CountProgressBlock())
        questions_->ShowProgress(*percent);
}

void Exchange::Restart() {
    ResetCommRetries();
    // A radio that reset may have lost what was read back.
    session_.ledger.LinkOpenedAgain();
    GoTo(State::EndRestart);
}

bool Exchange::CheckRadioIdent(const RadioIdent& ident) {
    StoreIdentFields(ident);
    const std::vector<IdentRefusal> refusals = IdentRefusals(ident, session_.CommOperation);
    for (const IdentRefusal& refusal : refusals) questions_->Tell(refusal.text, refusal.icon);
    return refusals.empty();
}

// The bar runs again over the read-back: the share of the blocks sent that read back equal.
void Exchange::ShowReadBackProgress() {
    const int written = session_.ledger.BlocksWritten();
    if (written == 0) return;
    questions_->ShowProgress(session_.ledger.BlocksEqual() * 100 / written);
}

bool Exchange::IsWrittenData(int32_t block, const QByteArray& data) const {
    if (block < 0 || block + ReadBlockSize > kRadioImageSize || data.size() != ReadBlockSize)
        return false;
    for (int i = 0; i < ReadBlockSize; ++i)
        if (static_cast<uint8_t>(data.at(i)) != RadioImage[static_cast<size_t>(block + i)])
            return false;
    return true;
}

// ---- Repeats and questions -----------------------------------------------------------------

bool Exchange::Ask(const std::function<void()>& question) {
    const uint64_t ends = ends_;
    {
        LinkPrompt prompt;
        question();
    }
    if (ends != ends_ || !Running()) return false;
    if (session_.portFailure) {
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
    if (port_ != nullptr) port_->Transmit(frame, kind);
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
