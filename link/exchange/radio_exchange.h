#pragma once
// One exchange with the radio from the first frame to the result message: the step machine that
// turns every answer and every time-out into the next frame, the response time-out with its
// repeats and the Retry/Cancel question, and the end of the exchange. Each state of the exchange
// is one pair of methods in radio_exchange.cpp: DoX builds and sends the state's frame as the
// exchange enters it (a repeat enters the state again), DoXComplete takes its answer or its
// time-out and chooses the next state.
//
// The serial port and the response timer live in RadioLink (radio_link.h), which the main window
// owns: it hands every answer of the radio, every time-out and every failure of the port to the
// exchange (DoLoop), and the exchange puts its frames on the line through it (ExchangePort). The
// state of the exchange lives in one Exchange, and everything of one operation in its session,
// made afresh when it takes an operation; one exchange runs at a time.
//
// A write is true only when read back. The protocol has no sequence numbers: an acknowledge
// (06h) says nothing of the frame it answers, and the moment the program handles bytes says
// nothing of when they arrived. So a write reads back every block it sent with ordinary read
// requests (a read reply names its address and carries a checksum), and what it reads, and
// when, is decided by one ledger (read_back_ledger.h), which also states the rule: a radio may
// lose the last blocks it acknowledged at any moment, so each stretch between two acknowledges
// is vouched for by one read sent after it, the last block read before END is the block
// acknowledged last, a read that shows a loss walks back over it writing again what was lost,
// and a reply that differs is never discarded. Most reads go out during the walk: once a write
// frame is acknowledged, the block written before it is read back before the next block goes
// out. The radio answers in order, so that reply comes only after every answer it still owed:
// an acknowledge taken for the wrong frame (a stray 06h, the late answer of an earlier send)
// never lets the program run more than one frame ahead of the radio. END goes out, and
// "complete" is said, only when the ledger says every block read back equal. A restart of the
// link forgets what was read back, since a radio that reset may have lost what it held. The
// line keeper (line_keeper.h) only rides out doubled, late and garbled answers, so that a sound
// line costs no more than one read of each block.
//
// Every wait on the line has an end on the clock: each frame is sent at most three times for
// want of an answer, a write frame besides at most kMaxResendRequests times when the radio asks
// for it (0Ah) within kResendWindowNs of its first send, and no frame stays on the line longer
// than kFrameWaitLimitNs from the moment it is put there, the wait before its first send
// included. Then the user is asked.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "link/exchange/comm_operation.h"
#include "link/exchange/exchange_questions.h"
#include "link/exchange/line_keeper.h"
#include "link/exchange/read_back_ledger.h"
#include "link/exchange/transfer_plan.h"

namespace meridant {

class SerialPort;
struct RadioIdent;

// Where the exchange stands, by the numbers of the link's steps.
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
// How long a frame stays on the line at most, from the moment it is put there: the waits before
// its sends, their time-outs, and the waits for late answers (while the radio goes on answering
// frames sent before it, each such answer starts its time-out again) all end by then, so that
// the question comes in seconds even on a line that floods the program with acknowledges or
// never falls quiet. Between two replies that show progress the exchange puts at most two
// frames on the line (a block's write frame and the read of the block before it), so the
// question comes within 10 s of the last progress.
inline constexpr int64_t kFrameWaitLimitNs = 5'000'000'000;
// What a USB serial adapter may hold besides what the port reports still queued: it leaves at
// the line's speed too.
inline constexpr int kAdapterBufferBytes = 16;
// The frame after one that went out more than once waits for a quiet line at most so long.
inline constexpr int64_t kRepeatQuietLimitNs = 1'000'000'000;
// A frame waits at most so long for the bytes before it to leave the port; what is still
// queued then is stuck there (a port that stopped sending) and dropped.
inline constexpr int64_t kOutputDrainLimitNs = 1'000'000'000;

// What drives the exchange: an answer of the radio, the time-out of the frame on the line, a
// failure of the port.
struct LinkEvent {
    enum class Kind { Answer, TimeOut, PortFailed };
    Kind kind = Kind::TimeOut;
    const Answer* answer = nullptr;  // Kind::Answer
    QString reason;                  // Kind::PortFailed: what the port said

    static LinkEvent Of(const Answer& answer) { return {Kind::Answer, &answer, {}}; }
    static LinkEvent TimeOut() { return {Kind::TimeOut, nullptr, {}}; }
    static LinkEvent PortFailed(const QString& reason) {
        return {Kind::PortFailed, nullptr, reason};
    }
};

// The port owner's side of an exchange (RadioLink): the port, the frame on the line and the
// response time-out.
class ExchangePort {
public:
    virtual ~ExchangePort() = default;
    virtual SerialPort* Port() const = 0;
    // Puts the frame on the line: it is written whole once the frame before has left the port
    // and the answers that frame's other sends may still bring have come (or lapsed, after one
    // time-out); a frame not yet written then is abandoned. The line keeper is told at once,
    // and the response time-out starts when the frame goes out. These waits count within the
    // frame's kFrameWaitLimitNs and leave its sends their time-outs; a repeat asked for once
    // that limit has passed is not sent, and its time-out comes at once.
    virtual void Transmit(const QByteArray& frame, SentFrame kind) = 0;
    virtual void StopWaitTimer() = 0;
    // The frame on the line went unanswered through its sends: it waits on for a late answer,
    // without a send more, until kFrameWaitLimitNs after it was put on the line; false once
    // that has passed.
    virtual bool WaitOnUnanswered() = 0;
    virtual int64_t NowNs() const = 0;
    // What the link knows of the line.
    virtual const LineKeeper& Line() const = 0;
    // Forgets everything it knows of the line; once the port is open (what the line is, a
    // pseudo-terminal or a serial line of the port's speed, is known then).
    virtual void ResetLine() = 0;
};

class Exchange {
public:
    // The state the exchange waits in: the state's frame is on the line, and what its answer or
    // its time-out leads to is decided by the state's DoXComplete (radio_exchange.cpp). Each
    // state is one of the link's steps (Step()).
    enum class State {
        Idle,              // 0: no frame on the line
        Handshake,         // 1: "PROGRAM", or the factory handshake of a factory write
        Ident,             // 2: the identification request
        Password,          // 3: the read request of the password block
        ReadBlock,         // 4: a read request of the block walk (a read, a radio-information read)
        WriteBlock,        // 4: a write frame of the block walk
        TestDataRead,      // 4: the test data of a read in the factory test-data mode
        TestDataWrite,     // 4: the test-data write of a factory write
        RadioTestData,     // 31: the radio's own test data, read before the test-data write
        TestDataReadBack,  // 31: the test data read back after their write
        ReadBack,          // 4, 5 once every block is written: a read of a block written
        Rewrite,           // 4, 5: a block written again because it read back different
        SessionCheck,      // 4, 5: the password block, read so that every reply owed has come
        EndRestart,        // 45: END before a restart of the link
        EndFinish          // 69: END at the finish
    };

    // The port owner the exchange talks through (null: none; nothing is sent).
    void UsePort(ExchangePort* port) { port_ = port; }
    ExchangePort* PortOwner() const { return port_; }

    // BeginCommOperation: false (and nothing changes) while an exchange runs; otherwise
    // CommOperation := op in a new session, and the exchange asks and tells `questions`
    // everything from here on.
    bool Begin(int32_t op, ExchangeQuestions& questions);
    // The session: the operation taken (0 once the exchange ended) and its transfer plan. Set
    // up afresh when an operation is taken; the session of the last exchange stays until then.
    int32_t CommOperation() const { return session_.CommOperation; }
    const TransferPlan& Plan() const { return session_.plan; }
    // Prepares the addresses for CommOperation, (re)opens the port with "9600,N,8,1" and no
    // handshaking and sets the retry counters. False (after the port message, except for an
    // unknown operation, which gives no message) when the port cannot be opened.
    bool InitComm();
    // After the operation was taken and its port opened (and the user agreed): lays the
    // image's start pattern, packs the configuration for a write (telling each section that
    // fails to the questions) and sets up the plan. False, the operation given up, when the
    // packing failed.
    bool Prepare();
    // Sends the first frame of the prepared operation: the ordinary handshake, or for a write
    // in the factory test-data mode the factory handshake.
    void Start();
    // Gives up an operation that has not sent its first frame (the user cancelled the question,
    // packing failed), or ends one at once (the main window closes): stops the timer, closes
    // the port, the step and CommOperation := 0; no message.
    void Abandon();

    // Every event of the port owner goes through here: the state the exchange waits in takes
    // it (its DoXComplete), and the states it leads to are entered (their DoX, each sending its
    // frame).
    void DoLoop(const LinkEvent& event);
    // An answer settled for a frame before the one the exchange now waits on (it came while the
    // next frame waited to go out, or together with the answer that put it on the line): a
    // read reply of a write still goes to the write's ledger; nothing else is done with it.
    void HearReadReply(const Answer& answer);

    // An exchange runs (CommOperation is an operation).
    bool Running() const;
    // Counts the ends of exchanges: an event settled for one exchange is not handed to the next.
    uint64_t Ends() const { return ends_; }

    // The link's step the exchange stands at.
    CommStep Step() const;
    // A read reply for 0040h while the exchange is at its password step (IsPasswordReply).
    bool IsPasswordBlockReply(const RadioAnswer& reply) const;

    // What the read-back of the last write did: blocks read back equal, blocks written again.
    int BlocksReadBack() const { return session_.ledger.BlocksEqual(); }
    int BlocksRewritten() const { return session_.blocksRewritten; }

private:
    // What the exchange goes on with once the link is open (handshake, identification and
    // password accepted): the operation's blocks (for a write, what its ledger says), or, for a
    // write opened with the factory handshake (FactoryHandshakeSent), the radio's test data.
    // Every opening of the link ends here, so a restart goes on where the exchange stood.
    enum class AfterOpening { Blocks, RadioTestData };
    // How the link is opened: "PROGRAM", or the factory handshake that opens a factory write.
    enum class Opening { Ordinary, Factory };
    // How a state is entered: with a frame of its own, or again with the same frame (a repeat
    // for want of an answer, or on the radio's resend request).
    enum class Entry { New, Repeat };

    // The states, each a pair: DoX enters the state (builds and sends its frame, or chooses the
    // state that follows at once where there is nothing to send); DoXComplete takes an answer of
    // the radio or the time-out of the state's frame and chooses the next state (GoTo), or none
    // to go on waiting.
    void DoIdle();
    void DoIdleComplete(const LinkEvent& e);
    void DoHandshake();
    void DoHandshakeComplete(const LinkEvent& e);
    void DoIdent();
    void DoIdentComplete(const LinkEvent& e);
    void DoPassword();
    void DoPasswordComplete(const LinkEvent& e);
    void DoReadBlock();
    void DoReadBlockComplete(const LinkEvent& e);
    void DoWriteBlock();
    void DoWriteBlockComplete(const LinkEvent& e);
    void DoTestDataRead();
    void DoTestDataReadComplete(const LinkEvent& e);
    void DoTestDataWrite();
    void DoTestDataWriteComplete(const LinkEvent& e);
    void DoRadioTestData();
    void DoRadioTestDataComplete(const LinkEvent& e);
    void DoTestDataReadBack();
    void DoTestDataReadBackComplete(const LinkEvent& e);
    void DoReadBack();
    void DoReadBackComplete(const LinkEvent& e);
    void DoRewrite();
    void DoRewriteComplete(const LinkEvent& e);
    void DoSessionCheck();
    void DoSessionCheckComplete(const LinkEvent& e);
    void DoEndRestart();
    void DoEndRestartComplete(const LinkEvent& e);
    void DoEndFinish();
    void DoEndFinishComplete(const LinkEvent& e);

    // The state the exchange enters next (NextCommStep enters it); Repeat enters the state it
    // waits in again, to send its frame once more.
    void GoTo(State next, Entry entry = Entry::New);
    void Repeat(State state) { GoTo(state, Entry::Repeat); }
    // Enters the states chosen, one after the other, until one waits: the response time-out of
    // the state left stops, and the state's DoX runs. The only place the state changes.
    void NextCommStep();
    // The state being entered sends its frame again.
    bool Repeating() const { return entry_ == Entry::Repeat; }

    // The steps.
    // Once the link is open: the blocks, or the radio's test data.
    void GoOnAfterOpening();
    // A write goes on as its ledger says: the next block, a read, a block written again, the
    // password block, END.
    void GoOnWithTheWrite();
    // CommAddress to the next block of the plan (at 03A0h a read lays the plan of its data
    // part); false past the last block.
    bool ReadNextBlock();
    bool WriteNextBlock();
    void ResetCommRetries();
    void Restart();  // ResetCommRetries, then END before the restart (step 45)
    // `data` is what the write sent for `block`.
    bool IsWrittenData(int32_t block, const QByteArray& data) const;
    // Once every block is written, the bar runs again: the share of the blocks sent that read
    // back equal.
    void ShowReadBackProgress();
    // True for an acknowledge of the write frame on the line; a resend request enters `state`
    // again, within what the radio may ask (MayResendOnRequest).
    bool TakeWriteAnswer(const Answer& answer, State state);
    bool MayResendOnRequest();
    // The retry counter (sends left) of the block at `address`; nullptr for an address outside
    // the operation's blocks.
    int16_t* BlockRetriesOf(int32_t address);
    // The walk's frame went unanswered: sent again while its block's counter allows, else the
    // user is asked.
    void RepeatBlockOrGiveUp(State state);
    // A read of a write's read-back went unanswered: sent again while its sends allow, then it
    // waits on for a late reply before the user is asked.
    void RepeatReadOrWaitOn(State state);
    void GiveUpLinkStep();
    void GiveUpLaterStep();
    void WaitOnOrGiveUp();
    void GiveUpBlock();
    bool AskRetryWithPortOpen();
    bool AskRetry();
    // Asks the user with a prompt of the link open. False when the exchange did not outlive the
    // question: it ended meanwhile, or its port failed meanwhile, which ends it here.
    bool Ask(const std::function<void()>& question);
    bool CheckRadioIdent(const RadioIdent& ident);
    void UpdateCommProgress();
    void EndOnPortFailure();
    // Ends the exchange as successful or failed; the only way out of an exchange.
    void EndComm(bool ok);

    // The senders: each puts one frame on the line, and nothing more.
    void Send(const QByteArray& frame, SentFrame kind);
    void WriteLink();  // "PROGRAM"
    void SendFactoryHandshake();
    void SendIdentRequest();
    void SendPasswordRequest();
    void SendReadRequest(int32_t address);
    void SendWriteFrame(int32_t address);
    void SendEndCommand();
    void SendTestDataReadRequest();
    void SendTestDataWrite();

    SerialPort* Port() const;
    bool EnsurePortOpen();
    // Opens the port; the link then forgets what it knew of the line (ResetLine), so that
    // nothing from before judges an answer after the port was opened again. False when the
    // port cannot be opened.
    bool OpenPort();
    void StopWaitTimer();
    void ClosePort();

    ExchangePort* port_ = nullptr;
    ExchangeQuestions* questions_ = &PlainQuestions();

    // Everything of one operation, made afresh when it is taken (Begin).
    struct Session {
        int32_t CommOperation = kCommNone;  // 0 none, 1 read, 2 write, 3 radio-information read
        int32_t CommStartAddress = 0;       // first block
        int32_t CommEndAddress = 0;         // highest address at which a block may still start
        int32_t CommAddress = 0;            // block in transfer; starts one block before the first
        TransferPlan plan;
        AfterOpening afterOpening = AfterOpening::Blocks;
        // The next handshake: the factory handshake opens a factory write, every other is
        // "PROGRAM".
        Opening opening = Opening::Ordinary;

        // Sends left of the frame of each step (kFrameSends each): the handshake, the
        // identification, the password block, and one counter per block index of the operation.
        int16_t HandshakeRetries = kFrameSends;
        int16_t IdentRetries = kFrameSends;
        int16_t PasswordRetries = kFrameSends;
        std::vector<int16_t> BlockRetries;
        // Sends left of the read on the line of a write's read-back (and of the test data's).
        int16_t readSends = kFrameSends;
        // Resend requests honoured for the frame `resendFrame` (LineKeeper::FrameOnLine).
        int resendRequests = 0;
        uint64_t resendFrame = 0;

        // An identification reply that would refuse the radio: it is refused only when the next
        // reply is the same (one damaged byte must not refuse a radio).
        QByteArray refusedIdent;

        // The read-back of a write: what the radio acknowledged and what the reads showed, and
        // what comes next; the block the read-back reads or writes again; how often each block
        // may still be written again before the user is asked (one counter per block index,
        // kFrameSends - 1 each, afresh when the link opens again); blocks written again.
        ReadBackLedger ledger;
        int32_t readBackBlock = 0;
        std::vector<int16_t> rewritesLeft;
        int blocksRewritten = 0;
        // Reads of the password block since the last acknowledge (or the link's opening): a line
        // that leaves every reply of the last block in doubt ends in the question.
        int passwordChecks = 0;

        // The factory test-data mode: writes of the test data left while they read back
        // different; the test data read back equal after their write.
        int16_t testDataWrites = kFrameSends;
        bool testDataWritten = false;

        // The port failed while a prompt was open.
        std::optional<QString> portFailure;
    };
    Session session_;

    // The state the exchange waits in and how it was entered, and the state chosen to enter
    // next.
    State state_ = State::Idle;
    Entry entry_ = Entry::New;
    struct Transition {
        State state;
        Entry entry;
    };
    std::optional<Transition> next_;

    // Prompts and the end of an exchange.
    uint64_t ends_ = 0;    // counts the ends of exchanges
    bool ending_ = false;  // EndComm is running (its messages and pages are open)
};

// The program's one exchange.
Exchange& TheExchange();

// The operation of the program's exchange: 0 none, 1 read, 2 write, 3 radio-information read.
int32_t CommOperation();
// True while an exchange runs (CommOperation() not 0): Read, Write and the radio-information
// read are refused then.
bool CommBusy();

// The exchange's entry points as the commands call them.
bool BeginCommOperation(int32_t op, ExchangeQuestions& questions);
bool InitComm();
void AbandonComm();

}  // namespace meridant
