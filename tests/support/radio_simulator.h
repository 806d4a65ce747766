#pragma once
// A radio for the tests: it plays the radio's side of the serial protocol byte by byte on its
// own 16 KB memory. It answers the handshake (and, once the test sets it, the factory
// handshake), the identification request (model, band, version, killed and stunned flags as
// the test sets them), block reads (the password block and the test bytes at 0000h among them)
// and block writes with their acknowledge or resend request, and "END". Scripted faults change
// or drop its replies, or faults drawn at random frame by frame; the replies can be timed as a
// 9600-baud line delivers them, at the radio's own pace for each kind of frame (a pace that may
// change at a chosen frame), and a busy radio drops a frame that arrives while it is still
// answering. It can also reset and lose the blocks it took last (and the session with them), lose
// the last blocks it acknowledged at any moment (staying in its session or leaving it), or lose
// its cable, after which the line delivers nothing but noise until the cable is back. It
// records every frame and what a real radio would suffer: a write into the information area, a
// write of the test bytes outside a factory session that has read them first, or a write past
// the end of the transferred area.
//
// It stands behind the serial port interface in the test process (SimulatedSerialPort), or on
// the far side of a real pseudo-terminal (PtyRadio), reached by the real serial port class
// through MERIDANT_SERIAL_PORTS.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "link/transport/serial_port.h"

class QSocketNotifier;

namespace meridant::test {

class FakeLinkClock;

inline constexpr int kSimMemorySize = 16384;

class RadioSimulator {
public:
    // Any matches every frame in a fault rule; no frame is of that kind.
    enum class FrameKind { Handshake, Ident, Read, Write, End, Extra, Garbage, Factory, Any };

    // A frame the simulator received.
    struct Frame {
        FrameKind kind;
        int address = -1;  // read and write frames
        QByteArray bytes;
    };

    // How the reply to a frame is changed. A resend request in place of the acknowledge of END
    // leaves the radio in the session: it did not take END.
    enum class Fault {
        Silence,  // no reply at all
        Garbage,  // bytes of the reply's length that form no reply
        Short,    // the reply without its last byte
        Long,     // the reply followed by one more byte
        // The reply in `pieces` parts (at least two), each `gapMs` after the one before (0: a
        // few ms); with `stallMs` the program stalls for so long from the moment it got the
        // first part, and handles the others at the end of the stall (SimulatedSerialPort on a
        // fake clock).
        Split,
        BadChecksum,  // read reply with a wrong checksum
        OtherBlock,   // read reply for the block before the one asked for (correct checksum)
        // 0Ah in place of the reply to a write frame (the frame is not stored), `delayMs` after
        // the radio's pace.
        ResendRequest,
        Delay,     // the reply `delayMs` later than the radio's pace
        ReplyFor,  // read reply for `replyAddress` in place of the one asked for
        // A write frame the radio did not take, answered 06h 06h, the second byte one byte-time
        // (1.04 ms at 9600 baud) after the first, as a real line delivers them, or held back by
        // the line for `gapMs` (a reply delivered in two parts); any other frame: its reply
        // followed by its last byte once more.
        DoubledAck,
        // A stray 06h `strayMs` after the frame arrived, besides the reply, which comes after
        // `delayMs`; with `refuse`, a write frame is not taken and answered 0Ah. With
        // `holdUntilNextFrame` the line holds that reply back until the program's next frame
        // reaches the radio: it arrives while that frame is on the line.
        StrayAck,
        // The radio resets as this frame reaches it: the last `lostBlocks` write frames it took
        // since the handshake revert to what it held before them (a write cache that never
        // reached its memory). It then takes and answers the frame as usual; the session goes
        // on. With `leaveSession` the reset (a power dip) also ends the session: the frame is
        // lost with it, and until the next handshake the radio answers no identification, read
        // or write frame (a write frame meanwhile is ignored: the program cannot know); END it
        // acknowledges, as it does out of a session.
        Reset,
        // A write frame acknowledged (06h) and not stored: the radio lost it. Any other frame:
        // answered as usual.
        LostWrite,
        // The cable comes off the radio while this frame is on the line: the radio gets nothing
        // more, this frame included, and answers nothing more; the line delivers what a floating
        // receive line gives (`chatter`) for ever, also after the port was opened again (in the
        // test process, SimulatedSerialPort). The transcript ends with the frame it met.
        CableOff,
        // The reply with its byte `byteAt` changed by `byteXor` (a byte damaged on the line).
        DamagedByte,
        // The radio loses the last `lostBlocks` blocks it acknowledged (LoseLastAcknowledged),
        // `lossAfterMs` after this frame has arrived whole: at 0 before it takes the frame (a
        // read then shows what the loss left, and with `leaveSession` the frame is lost with
        // the session), later once it has taken it (a read then shows what it held before the
        // loss, which comes between this frame and the next, or while a reply is on its way).
        // The frame is answered as usual otherwise.
        Loss,
        // ---- Answers judged against the frames that went out ----
        // A read reply that names `replyAddress` and carries the data of the block asked for,
        // with a right checksum: a radio that labels a reply wrongly.
        Mislabel,
    };

    // One scripted fault: applies to the next `times` frames of `kind` (and `address`, when
    // not -1); `times` -1 applies it for ever. A rule with `afterWriteOf` or `afterFrames`
    // waits: it applies only to frames that come after the `afterWriteTimes`th write frame for
    // `afterWriteOf` (when not -1; a block written again) and after the first `afterFrames`
    // frames the radio took once the rule was added.
    struct FaultRule {
        FrameKind kind;
        int address = -1;
        Fault fault;
        int times = 1;
        int delayMs = 0;
        int replyAddress = -1;            // ReplyFor
        int gapMs = 0;                    // DoubledAck, Split
        int pieces = 2;                   // Split
        int stallMs = 0;                  // Split
        int strayMs = 0;                  // StrayAck
        bool refuse = false;              // StrayAck
        bool holdUntilNextFrame = false;  // StrayAck
        int lostBlocks = 0;               // Reset
        bool leaveSession = false;        // Reset
        int byteAt = 0;                   // DamagedByte
        uint8_t byteXor = 0;              // DamagedByte
        int afterWriteOf = -1;
        int afterWriteTimes = 1;
        int afterFrames = 0;
        int lossAfterMs = 0;  // Loss (with lostBlocks and leaveSession)
        // ---- Answers judged against the frames that went out ----
        // Split: the first part so much later than the radio's pace (the others after it).
        int splitAfterMs = 0;
    };

    // A reply part and the time (ms after the frame arrived) at which it goes out.
    struct ReplyPart {
        QByteArray bytes;
        int afterMs = 0;
        // Goes out no sooner than one byte-time after the part before (the radio's own line).
        bool paced = false;
        // The radio sends it with the part before; the line holds it back for `afterMs`.
        bool heldByLine = false;
        // When its last byte reaches the program (steady clock, ns); set by FeedAt.
        int64_t dueNs = 0;
        // The program stalls for so long once it has got this part (Fault::Split).
        int stallMs = 0;
    };

    // How long after a frame has arrived the radio answers it, by the kind of the frame: the
    // radio's own pace. Faults that delay a reply delay it on top of the pace; a radio that
    // takes every frame answers them in order, each its pace after it took it up.
    struct Pace {
        int handshakeMs = 0;  // "PROGRAM" and the factory handshake
        int identMs = 0;
        int readMs = 0;   // read requests, the password block and the test bytes among them
        int writeMs = 0;  // write frames: the acknowledge or the resend request
        int endMs = 0;
        // Every answer `ms` after its frame.
        static Pace Every(int ms) { return {ms, ms, ms, ms, ms}; }
        // The link replies (handshake, identification, read replies) `replyMs` after their
        // frame, the acknowledges (write frames, END) `ackMs` after theirs.
        static Pace RepliesAndAcks(int replyMs, int ackMs) {
            return {replyMs, replyMs, replyMs, ackMs, ackMs};
        }
        // The pace for a frame of `kind` (0 for frames of no kind above).
        int For(FrameKind kind) const;
    };
    // The radio's pace from now on.
    Pace pace;
    // The radio changes its pace to `next` from a chosen frame on: once it has taken
    // `afterFrames` frames since this call and, when `afterWriteOf` is not -1, a write frame for
    // that block. Changes wait in the order given.
    void ChangePace(const Pace& next, int afterFrames, int afterWriteOf = -1);

    // A further frame the radio understands (factory frames): recognised by its first bytes
    // `prefix` and `length` bytes long in all; the handler gives the reply.
    using ExtraHandler = std::function<QByteArray(const QByteArray& frame)>;
    void AddExtraFrame(const QByteArray& prefix, int length, ExtraHandler handler);

    // One byte on the radio's 9600-baud line (10 bits), in ns.
    static constexpr int64_t kByteNs = int64_t{10} * 1000000000 / 9600;

    RadioSimulator();

    // The radio's memory and identity.
    std::array<uint8_t, kSimMemorySize> memory{};
    QByteArray model = "RIDANT";  // up to 7 bytes; shorter codes are followed by 00h
    uint8_t band = 0;
    QByteArray version = "V100";  // up to 4 bytes; shorter ones followed by 00h
    bool killed = false;
    bool stunned = false;
    // When not empty, sent in place of the identification reply built from the fields above.
    QByteArray identOverride;
    // The factory handshake (seven bytes) the radio answers like "PROGRAM", opening a factory
    // session in which the test bytes at 0000h may be written once they have been read. Empty:
    // the radio knows no factory handshake.
    QByteArray factoryHandshake;

    // Writes the programming password into 004Ch..004Fh (FFh after its end; empty: none).
    void SetPassword(const QByteArray& password);
    // Fills the memory with a recognisable pattern (address-dependent bytes).
    void FillPattern(uint8_t seed);

    // Scripted faults, applied in the order added; the first rule that matches a frame wins.
    void AddFault(const FaultRule& rule);
    void ClearFaults() { faults_.clear(); }

    // What a floating receive line delivers once the cable is off (Fault::CableOff): a byte
    // every `everyNs`, the bytes of `bytes` in turn, or with `random` bytes drawn from `seed`.
    struct LineChatter {
        int64_t everyNs = 20000000;
        QByteArray bytes = QByteArray(1, char(0xFF));
        bool random = false;
        uint32_t seed = 1;
    };
    LineChatter chatter;
    // When the cable came off (the arrival of the first byte of the frame it met, on the clock
    // of FeedAt); nothing while the cable is on.
    std::optional<int64_t> CableOffSinceNs() const { return cableOffSinceNs_; }
    // The cable is plugged in again: the chatter stops and the radio takes frames again, in the
    // state it was in when the cable came off.
    void CableOn() { cableOffSinceNs_.reset(); }
    // The `n`th byte (from 0) the line delivers once the cable is off.
    char ChatterByte(int64_t n) const;

    // Takes bytes from the program and gives the reply parts in the order they go out.
    std::vector<ReplyPart> Feed(const QByteArray& bytes);
    // The same for bytes the program wrote at `sentNs` (steady clock) onto a line that takes
    // `byteNs` a byte (0: no time): each reply part gets the time its last byte reaches the
    // program (dueNs), from the moment the frame has passed the line.
    std::vector<ReplyPart> FeedAt(const QByteArray& bytes, int64_t sentNs, int64_t byteNs);

    // The radio takes one frame at a time and answers in the order frames arrive: a frame that
    // arrives while it is still answering an earlier one (until the last byte of that reply, a
    // late one included, has gone out) is answered after it; a busy radio drops it whole.
    bool dropWhileAnswering = false;
    // Frames dropped so.
    int DroppedFrames() const { return dropped_; }

    // How the radio takes a frame that reaches it in pieces (a frame cut on the wire): 0, it
    // glues bytes together with no time-out between them, so that a piece swallows the bytes
    // of the frames after it; else it drops the bytes of a frame not yet complete when the next
    // byte comes more than so long after the last (a pause of a few character times).
    int64_t dropPartialAfterNs = 0;
    // Pieces of frames dropped so.
    int PartialFramesDropped() const { return partialDropped_; }
    // How many frames the program is ahead of the radio when it begins to write `next` at
    // `ns`: frames (by their bytes, other than `next`) the radio has taken and of which no send
    // has been answered whole by then (an answer still on the line is not yet one). A frame one
    // send of which was answered is not one the program ran ahead of, though the radio may
    // still be answering another send of it.
    int FramesAheadAt(int64_t ns, const QByteArray& next);

    // Chooses a fault for a frame that no scripted rule matches (randomized runs); the rule
    // returned applies to that frame alone; nothing: the radio answers as it should.
    using FaultChooser = std::function<std::optional<FaultRule>(const Frame& frame)>;
    FaultChooser chooseFault;
    // Every fault applied, scripted or chosen, in order.
    struct AppliedFault {
        Fault fault;
        FrameKind kind;
        int address = -1;
    };
    const std::vector<AppliedFault>& AppliedFaults() const { return applied_; }

    // What the radio saw.
    const std::vector<Frame>& Frames() const { return frames_; }
    int CountOf(FrameKind kind) const;
    // Addresses of the read and write frames, in order (0040h password requests included).
    std::vector<int> ReadAddresses() const;
    std::vector<int> WriteAddresses() const;
    // The frames in the order received as short texts ("PROGRAM", "FACTORY", "ID", "R 0010",
    // "W 0100", "END"), for checking sequences.
    QStringList Transcript() const;
    // Everything a real radio would suffer, one line each; empty when the program behaved.
    const QStringList& Violations() const { return violations_; }
    void ClearLog();

    // The radio loses the last `blocks` blocks it acknowledged, newest first, in the order it
    // acknowledged them: a block written twice is two of them, and blocks acknowledged before
    // the last handshake count too (a block lost this way is no longer one it acknowledged, so
    // the next loss reaches further back). Each gets back what it held before that write. With
    // `leaveSession` the radio leaves its session as well: until the next handshake it answers
    // no identification, read or write frame. `atNs` is when (on the clock of FeedAt), for the
    // record.
    void LoseLastAcknowledged(int blocks, bool leaveSession = false, int64_t atNs = 0);
    // A loss that happened: when, how many blocks it was to lose and how many it lost (fewer
    // when the radio had acknowledged fewer), and how many frames the radio had taken before
    // it (Frames()).
    struct LossRecord {
        int64_t atNs = 0;
        int blocks = 0;
        int lost = 0;
        bool leftSession = false;
        size_t framesBefore = 0;
    };
    const std::vector<LossRecord>& Losses() const { return losses_; }
    // Called just before a loss changes the memory.
    std::function<void(const LossRecord& loss)> beforeLoss;
    // Losses that a rule (Fault::Loss) put off until a later moment: the moments not yet
    // handed out (the port applies each at its moment, ApplyLossesDue), and the losses due by
    // `nowNs` applied. A loss due by the time a frame has arrived whole comes before the radio
    // takes that frame.
    std::vector<int64_t> TakeLossMoments();
    void ApplyLossesDue(int64_t nowNs);

    // True between an acknowledged handshake and "END".
    bool InSession() const { return inSession_; }
    // True while the session was opened with the factory handshake.
    bool InFactorySession() const { return inSession_ && factorySession_; }

    // The identification reply the radio sends.
    QByteArray IdentReply() const;
    // The read reply for `address`.
    QByteArray ReadReply(int address) const;

private:
    struct Extra {
        QByteArray prefix;
        int length;
        ExtraHandler handler;
    };

    // Frame parsing: the number of bytes the frame at the buffer's start needs, 0 when the
    // first byte starts no frame, -1 when more bytes are needed.
    int FrameLength(const QByteArray& buffer, const Extra** extra) const;
    std::vector<ReplyPart> Answer(const Frame& frame, const QByteArray& reply, bool* store,
                                  int paceMs);
    QByteArray Respond(const Frame& frame, bool* store);

    // A scripted rule and how far it has come towards applying.
    struct ScriptedFault {
        FaultRule rule;
        int writesSeen = 0;   // write frames for rule.afterWriteOf taken
        int framesTaken = 0;  // frames taken since the rule was added
    };
    // A change of pace waiting for its frame.
    struct PaceChange {
        Pace next;
        int afterFrames = 0;
        int afterWriteOf = -1;
        bool sawWrite = false;
        int framesTaken = 0;
    };
    // The content a stored write frame replaced.
    struct CachedWrite {
        int address;
        QByteArray before;
    };

    QByteArray buffer_;
    std::vector<Frame> frames_;
    QStringList violations_;
    std::vector<ScriptedFault> faults_;
    std::vector<PaceChange> paceChanges_;
    bool resetOutOfSession_ = false;       // out of the session since a reset, until a handshake
    std::vector<CachedWrite> writeCache_;  // since the handshake, oldest first
    QByteArray heldReply_;                 // held by the line until the next frame arrives
    std::optional<int64_t> cableOffSinceNs_;
    bool sessionBefore_ = false;  // the session flags before the frame being answered
    bool factorySessionBefore_ = false;
    int64_t frameStartNs_ = 0;  // when the first byte of the frame being answered arrived
    int64_t frameEndNs_ = 0;    // and when it had arrived whole
    std::vector<Extra> extras_;
    bool inSession_ = false;
    bool factorySession_ = false;
    bool testBytesRead_ = false;  // the factory session has read 0000h
    int64_t bufferStartNs_ = 0;   // when the first byte waiting in buffer_ arrived
    int64_t busyUntilNs_ = 0;     // the radio answers until then
    int64_t lineUntilNs_ = 0;     // the line hands over what the radio sent until then
    int64_t lastArrivalNs_ = 0;   // when the last byte from the program arrived
    int dropped_ = 0;
    int partialDropped_ = 0;
    // Frames taken and when their answer has reached the program whole.
    struct Answering {
        QByteArray bytes;
        int64_t dueNs;
    };
    std::vector<Answering> answering_;
    std::vector<AppliedFault> applied_;
    // Every write the radio took and acknowledged, oldest first, with what it replaced; the
    // write cache above is the part of it since the handshake.
    std::vector<CachedWrite> acknowledged_;
    struct PendingLoss {
        int64_t dueNs;
        int blocks;
        bool leaveSession;
    };
    std::vector<PendingLoss> pendingLosses_;
    std::vector<int64_t> lossMoments_;  // not yet handed out
    std::vector<LossRecord> losses_;
    // Undoes the newest write the radio acknowledged; false when there is none.
    bool UndoNewestWrite();
    void Lose(int blocks, bool leaveSession, int64_t atNs, size_t framesBefore);
};

// Faults drawn at random, frame by frame, for seeded runs of many faulty exchanges: each frame
// the radio takes meets at most one of them, with these chances.
struct RandomFaultMix {
    double doubledAck = 0.0;     // DoubledAck
    double late = 0.0;           // Delay of lateMinMs..lateMaxMs
    double silence = 0.0;        // Silence
    double garbage = 0.0;        // Garbage
    double resendRequest = 0.0;  // ResendRequest
    double splitReject = 0.0;    // DoubledAck with its second byte 20..120 ms later
    double strayAck = 0.0;       // StrayAck: a stray 06h 0..90 ms after the frame
    double strayRefusal = 0.0;   // StrayAck refusing a write frame, the 0Ah 2..5 ms after it
    int lateMinMs = 350;
    int lateMaxMs = 350;
};
// A fault chooser (RadioSimulator::chooseFault) that draws from `mix` with a generator seeded
// with `seed`: the same seed gives the same faults for the same frames.
RadioSimulator::FaultChooser RandomFaults(uint32_t seed, const RandomFaultMix& mix);
// The faults `inner` chooses, each standing alone: the frame after a faulted one is answered as
// it should be. (A 06h the line held back, or a stray, can arrive just when the next frame's
// lost answer would have: two such faults cancel out on the line, and only reading every block
// back could find them.)
RadioSimulator::FaultChooser FaultsStandAlone(RadioSimulator::FaultChooser inner);
// The name of a fault, for reports.
const char* FaultName(RadioSimulator::Fault fault);

// Faults by turn: the radio drops every `dropEvery`th frame (Silence), answers every
// `resendEvery`th write frame with 0Ah, answers every `garbageEvery`th frame with garbage (a
// write frame is taken all the same), and delays every other reply by `delayMs` (0: none); 0
// turns a fault off. Frames are counted as the radio takes them, repeats included.
struct PeriodicFaults {
    int dropEvery = 0;
    int resendEvery = 0;
    int delayMs = 0;
    int garbageEvery = 0;
};
RadioSimulator::FaultChooser FaultsByTurn(const PeriodicFaults& faults);

// The simulator behind the serial port interface, in the test process. Replies are delivered
// through the event loop (never from inside Output), each part at its time. Bytes due after
// the port was closed are lost, as on a real line.
class SimulatedSerialPort : public SerialPort {
    Q_OBJECT

public:
    explicit SimulatedSerialPort(RadioSimulator* radio, QObject* parent = nullptr);

    RadioSimulator* Radio() const { return radio_; }
    // Opening fails while set (a missing or busy port), with this reason and cause.
    void SetOpenFailure(const QString& reason, PortOpenCause cause = PortOpenCause::Other) {
        openFailure_ = reason;
        openFailureCause_ = cause;
    }
    // Simulates the adapter being pulled out: the port fails and closes, and what had not yet
    // reached the radio never does.
    void Unplug();
    // Emulates the wire at `baud` (0: replies come at once): a reply goes out once the frame
    // and the reply have passed the wire. The program's transmit line is emulated with it:
    // written bytes leave one after the other at the line's speed, after what was written
    // before, and reach the radio as they arrive; a frame reaches it once its last byte has.
    void SetWireBaud(int baud) { wireBaud_ = baud; }
    // A USB serial adapter that holds up to `bytes` written bytes (0..16) that the system no
    // longer counts as queued; a discard of the output keeps them, and the byte in progress.
    void SetAdapterBuffer(int bytes) { adapterBytes_ = std::max(bytes, 0); }
    // Frames the program had written that a discard of the output cut on the wire.
    int FramesCut() const { return framesCut_; }
    // The most frames the program was ahead of the radio when it wrote a new frame
    // (RadioSimulator::FramesAheadAt).
    int MostFramesAhead() const { return mostAhead_; }
    // Called when bytes written have reached the radio (after it has taken them).
    std::function<void(const QByteArray& bytes)> onArrive;
    // Replies are delivered in the simulated time of `clock` (not owned) instead of the steady
    // clock's.
    void UseClock(FakeLinkClock* clock) { fakeClock_ = clock; }
    // A USB serial adapter that hands what it received over every `ns` (its latency timer,
    // counted from the opening of the port); 0: at once.
    void SetHandOverEveryNs(int64_t ns) { handOverNs_ = ns; }

    // ---- Answers judged against the frames that went out ----
    // A port that hands every byte over on its own, as it arrives on the emulated wire (each
    // byte of a reply one character time after the one before it), instead of each reply part
    // whole.
    void SetHandOverByteByByte(bool on) { byteByByte_ = on; }
    // Called with the bytes of every hand-over of the radio's replies to the open port, before
    // the program takes them.
    std::function<void(const QByteArray& bytes)> onDeliver;

    // Bytes arriving on the line now, outside the radio's replies (noise, a late reply).
    void Inject(const QByteArray& bytes) {
        if (open_) Received(bytes);
    }
    // Bytes the line delivered once the radio's cable came off (Fault::CableOff), the port
    // open or not.
    int64_t ChatterBytes() const { return chatterBytes_; }
    // Noise on the line besides the radio's answers, whatever they are: one byte every
    // `everyNs`, the bytes of `bytes` in turn, the first at `firstNs` (-1: `everyNs` from now),
    // until StopNoise. Only the open port gets it. On a fake clock or the steady clock.
    void StartNoise(int64_t everyNs, const QByteArray& bytes = QByteArray(1, char(0xFF)),
                    int64_t firstNs = -1);
    void StopNoise() { ++noiseSerial_; }
    // Noise bytes the line delivered, the port open or not.
    int64_t NoiseBytes() const { return noiseBytes_; }
    // Called with every frame the program writes, as it writes it (on an emulated wire the
    // radio has it only later: onArrive).
    std::function<void(const QByteArray& frame)> onWrite;

    int OpenCount() const { return openCount_; }

    // Every frame written, in order.
    const std::vector<QByteArray>& Written() const { return written_; }

    // Program time measurement: the time from the delivery of a reply to the next Output.
    struct Timing {
        int64_t programNs = 0;   // sum over frames
        int64_t maxFrameNs = 0;  // the longest single frame
        int frames = 0;
        int64_t wireBytes = 0;     // bytes sent and received
        int64_t firstWriteNs = 0;  // time of the first frame written (steady clock, ns)
    };
    const Timing& Timings() const { return timing_; }
    void ResetTimings() {
        timing_ = Timing{};
        awaitingSend_ = false;
    }
    // Time of the last delivery (steady clock, ns), for measuring the end of an exchange.
    int64_t LastDeliveryNs() const { return lastDeliveryNs_; }

protected:
    bool OpenDevice(int port, const QString& settings, int handshaking, QString* error) override;
    void CloseDevice() override;
    bool IsDeviceOpen() const override { return open_; }
    bool WriteDevice(const QByteArray& bytes) override;
    // Cuts what has not begun to leave, beyond what the adapter holds.
    void DiscardDeviceOutput() override;
    int DevicePendingInput() const override;
    // Bytes on the transmit line that have not begun to leave, less what the adapter holds.
    int DeviceOutputQueued() const override;
    // A line without an emulated wire takes no time.
    bool DeviceTakesNoTime() const override { return wireBaud_ == 0; }

private:
    int64_t Now() const;
    int64_t WireByteNs() const { return wireBaud_ > 0 ? int64_t{10} * 1000000000 / wireBaud_ : 0; }
    // A frame written and not yet wholly arrived at the radio: its bytes leave from `startNs`.
    struct WireFrame {
        uint64_t id;
        QByteArray bytes;
        int64_t writtenNs;
        int64_t startNs;
        uint64_t version;  // a cut frame arrives at its new end
    };
    // Bytes of `f` that have begun to leave by `ns`.
    qsizetype BegunBy(const WireFrame& f, int64_t ns) const;
    void ScheduleArrival(const WireFrame& f);
    void Arrive(uint64_t id, uint64_t version);
    // The radio takes `bytes` that left the port from `startNs`, and its answers are scheduled.
    void FeedRadio(const QByteArray& bytes, int64_t startNs, int64_t byteNs);
    // Hands `bytes` to the program unless the line was closed meanwhile (false then); with the
    // wire emulated, not before `dueNs`.
    bool Deliver(const QByteArray& bytes, uint64_t generation, int64_t dueNs);
    // The line's chatter once the cable is off: its next byte at `dueNs`, and so on until the
    // cable is back (`serial` names the run of chatter).
    void ChatterAt(int64_t dueNs, uint64_t serial);
    // The next noise byte at `dueNs`, while the noise of `serial` lasts.
    void NoiseAt(int64_t dueNs, uint64_t serial);
    // Runs `action` at `dueNs` on the fake clock, or on a timer of the steady clock, while the
    // port exists.
    void RunAt(int64_t dueNs, std::function<void()> action);
    // The reply parts as a port that hands every byte over on its own delivers them.
    std::vector<RadioSimulator::ReplyPart> OneByteEach(
        const std::vector<RadioSimulator::ReplyPart>& parts);

    RadioSimulator* radio_;
    bool open_ = false;
    uint64_t generation_ = 0;
    QString openFailure_;
    PortOpenCause openFailureCause_ = PortOpenCause::Other;
    int openCount_ = 0;
    int wireBaud_ = 0;
    FakeLinkClock* fakeClock_ = nullptr;
    int64_t handOverNs_ = 0;
    bool byteByByte_ = false;
    int64_t lastByteDueNs_ = 0;  // handed over one at a time: when the last byte is due
    int64_t openedNs_ = 0;
    // Deliveries scheduled and not yet made: due time and size.
    std::vector<std::pair<int64_t, qsizetype>> scheduled_;
    std::vector<QByteArray> written_;
    Timing timing_;
    int64_t lastDeliveryNs_ = 0;
    bool awaitingSend_ = false;
    bool chattering_ = false;
    uint64_t chatterSerial_ = 0;
    int64_t chatterBytes_ = 0;
    uint64_t noiseSerial_ = 0;
    int64_t noiseEveryNs_ = 0;
    QByteArray noise_;
    int64_t noiseBytes_ = 0;
    std::vector<WireFrame> wire_;
    uint64_t wireSerial_ = 0;
    int64_t wireFreeNs_ = 0;
    int adapterBytes_ = 0;
    int framesCut_ = 0;
    int mostAhead_ = 0;
    // Goes with the port: chatter and noise still due on a fake clock then stop.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The simulator on the master side of a pseudo-terminal; the program opens the slave side
// through the real serial port class. Runs on the thread that creates it (socket notifier).
class PtyRadio : public QObject {
    Q_OBJECT

public:
    explicit PtyRadio(RadioSimulator* radio, QObject* parent = nullptr);
    ~PtyRadio() override;

    bool IsOk() const { return master_ >= 0; }
    QString ErrorText() const { return error_; }
    // The slave device path the program opens.
    QString SlavePath() const { return slavePath_; }
    RadioSimulator* Radio() const { return radio_; }
    // The line settings the program gave the terminal, as "9600,N,8,1" (flow control, when
    // on, added as ",RTS/CTS" or ",XON/XOFF"); empty when they cannot be read.
    QString SlaveLineSettings() const;
    // Ends the line as a removed adapter does: the far side goes away and the terminal the
    // program holds reports errors from then on.
    void HangUp();
    // Emulates the wire at `baud` (0, the default: replies go out at once): a frame counts
    // as arrived once it has passed the line, and each reply reaches the program once it has
    // passed it too.
    void SetWireBaud(int baud) { byteNs_ = baud > 0 ? int64_t{10} * 1000000000 / baud : 0; }

private:
    void OnReadable();
    void Send(const QByteArray& bytes);
    // Sends `bytes` at `dueNs` (steady clock), at once when that has passed.
    void SendAt(const QByteArray& bytes, int64_t dueNs);

    RadioSimulator* radio_;
    int master_ = -1;
    int slaveKeep_ = -1;  // keeps the slave open so the master never reads end-of-file
    QString slavePath_;
    QString error_;
    QSocketNotifier* notifier_ = nullptr;
    int64_t byteNs_ = 0;
};

// Points the port list at `path` as port `port` (MERIDANT_SERIAL_PORTS) for the object's
// lifetime; the variable's former value is restored afterwards.
class SerialPortsOverride {
public:
    SerialPortsOverride(int port, const QString& path);
    explicit SerialPortsOverride(const QString& value);
    ~SerialPortsOverride();
    SerialPortsOverride(const SerialPortsOverride&) = delete;
    SerialPortsOverride& operator=(const SerialPortsOverride&) = delete;

private:
    QByteArray previous_;
    bool hadPrevious_;
};

}  // namespace meridant::test
