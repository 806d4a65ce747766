// Seeded runs of many faulty writes and reads against the radio simulator on an emulated
// 9600-baud line, with the program's own 300 ms response time-out, in simulated time (the
// link's clock is a fake one, so a session of minutes runs in moments and the same way every
// time). Each session draws from its seed:
// - a configuration (which memory channels, FM entries and 5-tone entries are in use, so that
//   the plans differ);
// - the radio: busy (it drops a frame that arrives while it is still answering) or not (it takes
//   every frame and answers in order); its pace: in one session of four slow (every answer
//   20..250 ms after its frame), in one of four a pace of its own for each kind of frame
//   (0..250 ms), which in half of those changes once or twice at a chosen frame; else at once;
// - whether the line hands bytes over every 16 ms (a USB adapter);
// - frame by frame, the radio's faults: a doubled acknowledge 06h 06h for a frame it did not
//   take, the same in two parts 20..120 ms apart, a reply later than the time-out (310..450 ms
//   after its pace), silence, garbage, 0Ah at the radio's pace (0..250 ms after it), a stray 06h
//   besides the reply, a refusal (0Ah) 2..5 ms after a stray 06h, a reply in 2..4 pieces with
//   the program stalled from the first for up to 400 ms; one after the other and on every
//   frame, the read-back and END included;
// - stalls of the program (5..60 ms without running, right after it sent a frame);
// - in one session of four, one block that meets the same fault (silence, a doubled
//   acknowledge, a late reply, 0Ah at the radio's pace) several sends in a row, or for ever;
// - in one session of eight, noise on the line: one FFh at a fixed period (70..300 ms, periods
//   that divide the time-out among them, or any of 40..400 ms) over a stretch of frames;
// - in one write of eight, a reset during the read-back: the radio acknowledges and loses the
//   first write of one block, the read-back writes that block again, and a few read requests
//   later the radio resets, leaves its session and loses the last 1..8 blocks it took, the one
//   written again among them;
// - in one write of four (of the faulty ones), a loss: the radio loses the last 1..16 blocks it
//   acknowledged, in the order it acknowledged them (rewrites and earlier sessions included),
//   staying in its session or, one in four, leaving it; at any frame (before it is taken or up
//   to 400 ms after), between the two sends of a read, or at END; in half of those sessions a
//   second loss later, just after the radio took the read of a block written more than once,
//   or at a read of the walk-back (a block not among the last two written), before it is taken.
// The program's own transmit line is modelled in every session: written bytes leave at 9600
// baud after what was written before, a discard cuts what has not left beyond what a USB adapter
// holds (0, 2 or 16 bytes, drawn per session), and the radio either glues a piece of a frame to
// what follows or drops it after a pause of three characters. One write of eight goes to a
// radio that takes every frame, answers in order at once and acknowledges some write frames
// after the time-out (a fifth 300-350 ms late, or three tenths 250-600 ms): it must be written
// without a question. One session of four (of the rest) meets one fault alone, on a frame drawn
// from its seed, with no stall or noise (in a write, a loss of 1..16 blocks in its session among
// them); it is run again without the fault (its twin), and the fault may cost at most three
// frames more, besides a write again and two reads of each block a loss took.
// One session of eight (of the rest) has no fault, stall or noise at all: only its pace, busy
// or not, with an adapter or not. The question after a frame that stays unanswered is answered
// Retry up to three times, then Cancel.
//
// Every session must either report failure, or end with the radio's memory equal, byte for
// byte, to what SetCommData packed in every block of the write plan (a read: the image equal
// to the radio's memory in every block of the read plan); the radio must never get a write it
// must not get. A loss that came after the last read of a block the radio took, no read could
// show: it is counted apart (unseen), and the write judged by what the radio held before it.
// Besides, it counts, from every frame the program sent (its time on the fake clock, whether the
// radio took it, dropped it or applied a fault to it) and a model of the radio's answers: the radio
// takes a frame up once it has passed the line and the answer before has gone out, and its answer
// is complete the radio's pace, the fault's delays and the reply's wire time later (so a radio that
// takes every frame may fall behind the program):
// - Repeats: frames the radio took more than once since the last handshake it took (the same
//   kind and address; a PROGRAM right after a PROGRAM; the password request is no read of
//   0040h, nor a read-back request a repeat of its block's write frame, nor the read of the
//   walk's first block right after its write frame a send of its read-back). A repeat is needless
//   (sent again with no fault that asked for it) when nothing disturbed the span from the first
//   earlier send of that frame to the repeat: no fault the radio applied, no stall of the
//   program, no noise byte and no frame dropped by a busy radio whose reach meets that span. A
//   fault reaches from the send of its frame until all it makes the radio send has arrived (the
//   answer as modelled, later by a stray's, a held byte's or a stall's time, and a 16 ms
//   hand-over), plus two time-outs; a reset that leaves the session reaches to the next
//   handshake; a stall over its length plus two time-outs; a noise byte two time-outs. A drop
//   counts only within the reach of one of those (it then reaches two time-outs): outside, the
//   program sent into a busy radio on its own. A write frame sent again since the handshake is
//   needless as any repeat; the first since the handshake of a block written before it was
//   asked for when a send of that block met a fault before, or a reset or a loss lost blocks; a
//   read-back request sent again after its block was written again is needless exactly when
//   that write frame was, and so is one sent again after a block written after it was written
//   again (a block written again leaves the blocks written since it to be vouched for by the
//   block written before it, which is read again). So in a session with no fault, stall or
//   noise every repeat is needless.
// - Late questions: the Retry/Cancel question, or a failure message, more than 10 s after the
//   last progress, the latest of: a change of the progress bar's value, the moment the modelled
//   answer to a frame the radio took and answered with no fault and no noise byte meanwhile was
//   complete, the send of a read whose reply the program took (it went on to another frame with
//   no question between), the answer to the question before, the start of the session.
// - Needless failures: failed sessions whose faults each stood alone within their sends: no
//   block stuck, and no question or failure message for which every send of the frame on the
//   line since the last handshake was hit (a PROGRAM: its sends in a row; a read-back request:
//   its sends since its block was last written or its reply last came, or else every write
//   frame of that block since the handshake). A send is hit when the radio applied a fault to
//   it, dropped it within the reach of a fault, stall or noise, when a stall of the program
//   followed it, a noise byte came before its answer was complete, something a fault made the
//   radio send was still to come when it went out (an answer the radio held back behind a
//   faulty one included), or the radio, out of its session after a reset, answered nothing. A
//   reset that leaves the session is allowed once: the sends it leaves unanswered until the link
//   restarts cost one question, answered Retry. Such a session must complete. Questions for
//   which a send of the frame on the line was not hit are counted too (questions no fault asked
//   for).
// - The transmit line: frames cut on the wire, pieces of frames the radio dropped, and the most
//   frames the program was ahead of the radio when it wrote a new frame (frames the radio took
//   and had answered no send of).
// Targets: no session reported complete with data that differ (unseen losses apart), none
// without end, no late question, no needless failure, no frame cut, never more than one frame
// ahead, one fault alone at most three frames more than its twin (a loss's blocks aside), the
// late-acknowledging radio written without a question. One line per session, then a summary; the
// exit code is 1 when a target is missed or a session broke the rule.
//
//   QT_QPA_PLATFORM=offscreen bin/bench_write_faults [--writes 300] [--reads 60] [--seed 1]
//                                                    [--jobs N] [--trace]
//
// Write sessions take the seeds from --seed on, reads from --seed + 100000 on; `--writes 1
// --reads 0 --seed S --trace` runs write session S alone and prints every frame it sent, with
// its time and what met it. Each exchange uses the program's process-wide link state, so
// sessions run one after the other in each of N worker processes (the executable started again
// with --worker).
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QProgressBar>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>

#include "bench/exchange_bench_support.h"
#include "link/dialogs/exchange_start.h"
#include "link/dialogs/progress_window.h"
#include "link/exchange/radio_exchange.h"
#include "link/exchange/serial_frames.h"
#include "link/exchange/transfer_plan.h"
#include "link/image/radio_image.h"
#include "model/band_checks.h"
#include "model/channel_table.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "platform/message_box.h"
#include "platform/modal_service.h"
#include "support/fake_link_clock.h"
#include "support/frame_text.h"
#include "support/radio_simulator.h"
#include "support/temp_program_folder.h"
#include "support/test_environment.h"

using namespace meridant;
using namespace meridant::bench;
using meridant::test::FrameText;
using meridant::test::Hex4;
using meridant::test::RadioSimulator;
using meridant::test::SimulatedSerialPort;

namespace {

using Fault = RadioSimulator::Fault;
using Kind = RadioSimulator::FrameKind;
using Pace = RadioSimulator::Pace;
using Rule = RadioSimulator::FaultRule;

constexpr int kRetries = 3;  // Retry answers before Cancel
// A session that runs longer did not end: three Retries may each begin a read-back of up to
// 961 blocks again, some 4 minutes at a radio's slowest pace.
constexpr int kSessionLimitMs = 1800000;
constexpr int64_t kMsNs = 1000000;
constexpr int64_t kTimeOutNs = int64_t{kWaitTimerInterval} * kMsNs;
constexpr int64_t kLateQuestionNs = int64_t{10000} * kMsNs;
constexpr int kMaxPaceMs = 250;  // every answer of a sound radio reaches the program in time
constexpr int64_t kHandOverNs = 16 * kMsNs;
constexpr int64_t kNever = std::numeric_limits<int64_t>::max() / 4;

int64_t NowMs() { return NowNs() / 1000000; }

// The name of the password request among the frames sent (the read of 0040h in the password
// step).
const QString kPasswordRequest = QStringLiteral("PASSWORD");

// A configuration drawn from the generator: some memory channels, FM entries and 5-tone
// entries in use.
void DrawConfiguration(std::mt19937& rng) {
    NewData();
    std::set<int> present;
    for (int i = 0; i < ChannelCount; ++i) present.insert(Channels[static_cast<size_t>(i)].Number);
    const int channels = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int k = 0; k < channels; ++k) {
        const int n = std::uniform_int_distribution<int>(1, 200)(rng);
        if (present.count(n) != 0) continue;
        present.insert(n);
        AddStoredChannel(n);
    }
    const int fm = std::uniform_int_distribution<int>(0, 20)(rng);
    for (int k = 0; k < fm; ++k) {
        const int i = std::uniform_int_distribution<int>(0, 99)(rng);
        FmRadioChannel& entry = CurData.FmRadioChannels[static_cast<size_t>(i)];
        entry.Used = 1;
        entry.Freq = QStringLiteral("%1").arg(880000 + i * 1000, 8, 10, QLatin1Char('0'));
    }
    const int five = std::uniform_int_distribution<int>(0, 10)(rng);
    for (int k = 0; k < five; ++k) {
        const int i = std::uniform_int_distribution<int>(0, 99)(rng);
        FiveToneEntry& e = CurData.SettingsData.FiveTone.Entries[static_cast<size_t>(i)];
        e.Empty = 0;
        e.CodeLen = 5;
        e.Duration = 70;
        e.Code = QStringLiteral("%1").arg(10000 + i * 7, 5, 10, QLatin1Char('0'));
        e.Name = "FIVE";
    }
}

// "12" when every kind of frame is answered alike, else "h12/i12/r40/w0/e0" (handshake,
// identification, read, write, END).
QString PaceText(const Pace& p) {
    if (p.handshakeMs == p.identMs && p.identMs == p.readMs && p.readMs == p.writeMs &&
        p.writeMs == p.endMs)
        return QString::number(p.handshakeMs);
    return QStringLiteral("h%1/i%2/r%3/w%4/e%5")
        .arg(p.handshakeMs)
        .arg(p.identMs)
        .arg(p.readMs)
        .arg(p.writeMs)
        .arg(p.endMs);
}

// The bytes of the radio's answer to a frame, and its pace for it.
int ReplyBytes(const QString& frame) {
    if (frame == "PROGRAM") return 3;
    if (frame == "ID") return 16;
    if (frame.startsWith("R ") || frame == kPasswordRequest) return 22;
    return 1;
}

Kind KindOf(const QString& frame) {
    if (frame == "PROGRAM") return Kind::Handshake;
    if (frame == "ID") return Kind::Ident;
    if (frame == "END") return Kind::End;
    if (frame.startsWith("R ") || frame == kPasswordRequest) return Kind::Read;
    if (frame.startsWith("W ")) return Kind::Write;
    return Kind::Garbage;
}

// What a session is made of, drawn from its seed before it starts.
struct Plan {
    bool clean = false;  // no fault, stall or noise
    // The program's transmit line: what a USB adapter holds (0, 2 or 16 bytes), and whether
    // the radio drops a piece of a frame after a pause (else it glues it to what follows).
    int adapterBytes = 0;
    bool dropsPieces = false;
    // A radio that takes every frame, answers in order at once and acknowledges some write
    // frames late: lateShare of them lateMinMs..lateMaxMs (0: no such radio).
    double lateShare = 0;
    int lateMinMs = 0;
    int lateMaxMs = 0;
    // One fault alone, at the `loneAt`th frame the radio takes (-1: none), with no stall or
    // noise: its cost is compared with the same session without it (its twin).
    int loneAt = -1;
    Rule lone{Kind::Any, -1, Fault::Silence};
    bool busy = false;
    bool adapter = false;
    int slowMs = 0;  // every answer so late (0: see `pace`)
    Pace pace;
    struct Change {
        Pace next;
        int afterFrames = 0;
    };
    std::vector<Change> changes;
    // One block that meets the same fault `stuck.times` sends (-1: for ever); picked from the
    // plan by `stuckPick`.
    Rule stuck{Kind::Any, -1, Fault::Silence, 0};
    size_t stuckPick = 0;
    int noisePeriodMs = 0;  // 0: no noise
    int noiseFrom = 0;      // noise from the program's send number `noiseFrom` to `noiseTo`
    int noiseTo = 0;
    bool reset = false;  // a reset during the read-back (writes)
    size_t resetPick = 0;
    int resetAfterReads = 0;
    int resetLost = 0;
    // Losses of the last blocks the radio acknowledged (writes), one after the other: each at
    // the first frame of its moment once the radio has taken `from` thousandths of the frames of
    // the session without faults (a little past its END at most).
    enum class Moment {
        AnyFrame,          // the frame itself, `afterMs` after it arrived
        SecondSend,        // a read sent again, before the radio takes the second send
        WrittenAgainRead,  // the read of a block written more than once, `afterMs` after it
        WalkBack,          // a read of a block not among the last two written, before it is taken
        End,               // END, before it is taken: after the last read, no read shows it
    };
    struct Loss {
        Moment moment = Moment::AnyFrame;
        int from = 0;
        int blocks = 1;
        int afterMs = 0;
        bool leave = false;
    };
    std::vector<Loss> losses;
};

Pace DrawPace(std::mt19937& rng) {
    auto ms = [&] { return std::uniform_int_distribution<int>(0, kMaxPaceMs)(rng); };
    if (std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
        const int replies = ms();
        return Pace::RepliesAndAcks(replies, ms());
    }
    Pace p;
    p.handshakeMs = ms();
    p.identMs = ms();
    p.readMs = ms();
    p.writeMs = ms();
    p.endMs = ms();
    return p;
}

// A loss of 1..16 blocks at a moment drawn from the generator.
Plan::Loss DrawLoss(std::mt19937& rng, Plan::Moment moment, int from, bool mayLeave) {
    auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    Plan::Loss loss;
    loss.moment = moment;
    loss.from = from;
    loss.blocks = between(1, 16);
    switch (moment) {
        case Plan::Moment::AnyFrame:
            loss.afterMs = between(0, 1) == 0 ? 0 : between(1, 400);
            break;
        case Plan::Moment::WrittenAgainRead:
            loss.afterMs = between(1, 60);
            break;
        case Plan::Moment::SecondSend:
        case Plan::Moment::WalkBack:
        case Plan::Moment::End:
            break;
    }
    loss.leave = mayLeave && between(0, 3) == 0;
    return loss;
}

Plan DrawPlan(std::mt19937& rng, bool write) {
    Plan plan;
    auto oneIn = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng) == 0; };
    auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    plan.busy = oneIn(2);
    plan.adapter = oneIn(4);
    const int pace = between(0, 3);
    if (pace == 0) {
        plan.slowMs = between(20, kMaxPaceMs);
        plan.pace = Pace::Every(plan.slowMs);
    } else if (pace == 1) {
        plan.pace = DrawPace(rng);
        if (oneIn(2)) {
            const int changes = between(1, 2);
            for (int i = 0; i < changes; ++i)
                plan.changes.push_back({DrawPace(rng), between(0, 700)});
        }
    }
    const int adapters[] = {0, 2, 16};
    plan.adapterBytes = adapters[between(0, 2)];
    plan.dropsPieces = oneIn(2);
    if (write && oneIn(8)) {
        // The radio that acknowledges late now and then.
        plan.busy = false;
        plan.slowMs = 0;
        plan.pace = Pace{};
        plan.changes.clear();
        const bool fifth = oneIn(2);
        plan.lateShare = fifth ? 0.2 : 0.3;
        plan.lateMinMs = fifth ? 300 : 250;
        plan.lateMaxMs = fifth ? 350 : 600;
        return plan;
    }
    if (oneIn(4)) {
        // One fault alone, on any frame of the session.
        plan.loneAt = between(0, write ? 700 : 1000);
        const Fault faults[] = {Fault::DoubledAck, Fault::Delay,         Fault::Silence,
                                Fault::Garbage,    Fault::ResendRequest, Fault::StrayAck,
                                Fault::Split,      Fault::Loss};
        plan.lone.fault = faults[between(0, write ? 7 : 6)];
        switch (plan.lone.fault) {
            case Fault::DoubledAck:
                plan.lone.gapMs = oneIn(2) ? 0 : between(5, 120);
                break;
            case Fault::Delay:
                plan.lone.delayMs = between(kWaitTimerInterval - 30, kWaitTimerInterval + 150);
                break;
            case Fault::ResendRequest:
                plan.lone.delayMs = between(0, kMaxPaceMs);
                break;
            case Fault::StrayAck:
                plan.lone.strayMs = between(0, 90);
                plan.lone.refuse = oneIn(3);
                if (plan.lone.refuse) plan.lone.delayMs = between(2, 5);
                break;
            case Fault::Split:
                plan.lone.pieces = between(2, 4);
                plan.lone.gapMs = between(0, 20);
                break;
            case Fault::Loss: {
                // The radio stays in its session: one that leaves it asks a question. At any
                // frame of the session, END included: loneAt in thousandths of its frames.
                plan.loneAt = between(0, 1010);
                const Plan::Loss loss = DrawLoss(rng, Plan::Moment::AnyFrame, 0, false);
                plan.lone.lostBlocks = loss.blocks;
                plan.lone.lossAfterMs = loss.afterMs;
                break;
            }
            default:
                break;
        }
        return plan;
    }
    plan.clean = oneIn(8);
    if (plan.clean) return plan;
    if (oneIn(4)) {
        const Fault stuckFaults[] = {Fault::Silence, Fault::DoubledAck, Fault::Delay,
                                     Fault::ResendRequest};
        plan.stuck.kind = write ? Kind::Write : Kind::Read;
        plan.stuck.fault = stuckFaults[between(0, 3)];
        plan.stuck.times = oneIn(2) ? -1 : between(3, 7);
        plan.stuck.delayMs =
            plan.stuck.fault == Fault::ResendRequest ? between(0, kMaxPaceMs) : 450;
        plan.stuckPick = static_cast<size_t>(between(0, 1 << 20));
    }
    if (oneIn(8)) {
        const int periods[] = {70, 100, 110, 150, 160, 250, 300};
        plan.noisePeriodMs = oneIn(2) ? periods[between(0, 6)] : between(40, 400);
        plan.noiseFrom = between(0, 600);
        plan.noiseTo = plan.noiseFrom + between(20, 600);
    }
    if (write && oneIn(8)) {
        plan.reset = true;
        plan.resetPick = static_cast<size_t>(between(0, 1 << 20));
        plan.resetAfterReads = between(1, 30);
        plan.resetLost = between(1, 8);
    }
    if (write && oneIn(4)) {
        // A loss at any frame, between the two sends of a read, or at END; in one of two
        // sessions a second one later, where the read-back has written blocks again or walks
        // back.
        const int from = between(0, 1010);
        const int pick = between(0, 4);
        const Plan::Moment first = pick < 2   ? Plan::Moment::AnyFrame
                                   : pick < 4 ? Plan::Moment::SecondSend
                                              : Plan::Moment::End;
        plan.losses.push_back(DrawLoss(rng, first, from, true));
        if (oneIn(2))
            plan.losses.push_back(
                DrawLoss(rng, oneIn(2) ? Plan::Moment::WrittenAgainRead : Plan::Moment::WalkBack,
                         from + between(0, 50), true));
    }
    return plan;
}

// One frame the program sent, and what met it.
struct Send {
    int64_t ns = 0;
    QString frame;
    bool taken = false;         // the radio took it
    bool dropped = false;       // the busy radio dropped it
    bool faulted = false;       // the radio applied a fault to it
    int64_t tightNs = 0;        // faulted: when all the fault makes the radio send has arrived
    int64_t reachNs = 0;        // faulted: until when the fault reaches (two time-outs more)
    int64_t waitedNs = 0;       // how long the radio held it before taking it up
    bool leftSession = false;   // its fault was a reset or a loss that left the session
    bool lostBlocks = false;    // its fault was a loss of the blocks acknowledged last
    bool unanswered = false;    // the radio, out of its session, answered nothing
    int64_t stallNs = 0;        // the program stalled so long right after it
    int64_t answerNs = 0;       // when its answer is complete (the radio's pace, the wire)
    bool noised = false;        // a noise byte came before its answer was complete
    bool pendingFault = false;  // something a fault made the radio send was still to come
    bool Hit(bool dropCovered) const {
        return faulted || stallNs > 0 || noised || unanswered || pendingFault ||
               (dropped && dropCovered) || (!taken && !dropped);
    }
};

// Everything a session recorded, for the counts.
struct Watch {
    int64_t startNs = 0;
    int64_t endNs = 0;
    std::vector<Send> sends;
    std::vector<int64_t> progressNs;  // changes of the progress bar
    int barValue = -1;
    struct Message {
        int64_t ns;
        QString text;
        size_t sentBefore;  // frames sent before it was shown
    };
    std::vector<Message> messages;
    int64_t noiseStartNs = -1;
    int64_t noiseStopNs = -1;
    int noisePeriodMs = 0;
    // The fault the radio applied to the frame it is taking, for the send that follows.
    std::optional<Rule> pending;
    // The radio answers one frame after the other: it is busy until then.
    int64_t radioBusyUntilNs = 0;
    size_t framesSeen = 0;
    int droppedSeen = 0;
    size_t faultsSeen = 0;
};

struct Outcome {
    uint32_t seed = 0;
    bool write = true;
    bool ended = false;
    bool complete = false;  // the program reported success
    int blocks = 0;         // blocks of the plan
    int differing = 0;      // blocks of the plan that differ
    int frames = 0;         // frames the radio took
    int dropped = 0;        // frames the busy radio dropped
    int questions = 0;      // Retry/Cancel questions
    bool busy = false;
    int stuck = 0;      // sends of one block that meet the same fault (-1: all)
    int stalls = 0;     // stalls of the program
    int readBacks = 0;  // blocks the write read back equal
    int rewrites = 0;   // blocks the write wrote again after their read-back differed
    int slowMs = 0;     // the radio takes so long to answer every frame (0: at once)
    int violations = 0;
    int64_t ms = 0;
    std::map<Fault, int> faults;
    // The counts of the header.
    int repeats = 0;
    int needless = 0;
    int needlessQuestions = 0;  // questions while the frame on the line had a send no fault hit
    int late = 0;
    int64_t maxWaitMs = 0;  // the longest from the last progress to a question or a failure
    bool alone = false;     // the faults each stood alone within their sends
    bool clean = false;     // no fault, stall or noise
    int mostSends = 0;      // the most sends of one frame in a row
    int64_t backlogMs = 0;  // the longest a radio taking every frame held a frame
    QString pace = "0";
    QString noise = "-";
    QString reset = "-";
    bool resetApplied = false;
    // The transmit line.
    int adapterBytes = 0;
    bool dropsPieces = false;
    int framesCut = 0;       // frames cut on the wire
    int piecesDropped = 0;   // pieces of frames the radio dropped
    int mostAhead = 0;       // the most frames the program was ahead of the radio
    bool lateRadio = false;  // the radio that acknowledges late now and then
    int lone = -1;           // one fault alone: frames more than its twin (-1: no such session)
    bool loneReset = false;
    // Losses of the last blocks acknowledged: how many came, how many blocks they lost, how many
    // came after the last read of a block (unseen: no read could show them), and the blocks
    // that differ at the end though they were whole when the radio took that read.
    int losses = 0;
    int lossesLeaving = 0;  // of them, losses that took the radio out of its session
    int lostBlocks = 0;
    int unseen = 0;
    int unseenDiffering = 0;

    // "Complete" with blocks that differ when the radio took the last read of a block.
    bool Lie() const { return complete && differing > 0; }
    bool Sound() const { return ended && violations == 0 && !Lie(); }
    bool NeedlessFailure() const { return alone && ended && !complete; }
    // One fault alone that cost more than three frames, besides what the blocks a loss took cost
    // (each written again and read twice).
    bool CostlyLoneFault() const { return lone > 3 + 3 * lostBlocks; }
    // The radio that acknowledges late now and then must be written without a question.
    bool LateRadioAsked() const { return lateRadio && (questions > 0 || !complete); }
    bool MissedTarget() const {
        return !Sound() || late > 0 || NeedlessFailure() || framesCut > 0 || mostAhead > 1 ||
               CostlyLoneFault() || LateRadioAsked();
    }
};

// A span of simulated time something disturbed.
struct Span {
    int64_t from;
    int64_t to;
};

bool Meets(const std::vector<Span>& spans, int64_t from, int64_t to) {
    return std::any_of(spans.begin(), spans.end(),
                       [&](const Span& s) { return s.from < to && s.to >= from; });
}

// The counts of the header, from what the session recorded.
void Count(const Watch& w, Outcome& o, QStringList* notes) {
    auto at = [&](int64_t ns) {
        return QStringLiteral("%1 s").arg(static_cast<double>(ns - w.startNs) / 1e9, 0, 'f', 3);
    };
    const std::vector<Send>& sends = w.sends;
    std::vector<Span> spans;
    // The noise bytes: the first a period after the noise started, until it stopped.
    std::vector<int64_t> noise;
    if (w.noiseStartNs >= 0) {
        const int64_t stop = w.noiseStopNs >= 0 ? w.noiseStopNs : w.endNs;
        const int64_t period = int64_t{w.noisePeriodMs} * kMsNs;
        for (int64_t n = w.noiseStartNs + period; n < stop; n += period) noise.push_back(n);
    }
    for (size_t i = 0; i < sends.size(); ++i) {
        const Send& s = sends[i];
        if (s.faulted) {
            int64_t to = s.reachNs;
            if (s.leftSession) {
                // Until the next handshake.
                to = kNever;
                for (size_t k = i + 1; k < sends.size(); ++k)
                    if (sends[k].frame == "PROGRAM") {
                        to = sends[k].ns + 2 * kTimeOutNs;
                        break;
                    }
            }
            spans.push_back({s.ns, to});
        }
        if (s.stallNs > 0) spans.push_back({s.ns, s.ns + s.stallNs + 2 * kTimeOutNs});
    }
    for (const int64_t n : noise) spans.push_back({n, n + 2 * kTimeOutNs});
    // A drop within the reach of something else reaches on; in time order.
    std::vector<bool> dropCovered(sends.size(), false);
    for (size_t i = 0; i < sends.size(); ++i) {
        if (!sends[i].dropped || !Meets(spans, sends[i].ns, sends[i].ns + 1)) continue;
        dropCovered[i] = true;
        spans.push_back({sends[i].ns, sends[i].ns + 2 * kTimeOutNs});
    }

    // Noise before an answer was complete, a fault's answer still to come, how far behind the
    // radio was.
    // A fault's answer still to come.
    std::vector<Send> marked = sends;
    int64_t faultPendingUntil = 0;
    for (Send& s : marked) {
        const int64_t until = s.answerNs > 0 ? s.answerNs + kHandOverNs : s.ns;
        const auto n = std::lower_bound(noise.begin(), noise.end(), s.ns);
        s.noised = n != noise.end() && *n <= until;
        s.pendingFault = faultPendingUntil > s.ns;
        if (s.faulted) faultPendingUntil = std::max(faultPendingUntil, s.tightNs);
        o.backlogMs = std::max<int64_t>(o.backlogMs, s.waitedNs / kMsNs);
    }

    // Repeats.
    std::map<QString, size_t> first, last;
    // Whether the last write frame of a block was asked for: a repeat since the handshake that
    // something disturbed, or the first since then of a block whose write frames met a fault
    // before, or after a reset that lost blocks.
    std::map<QString, bool> rewriteAsked;
    std::set<QString> everHit;  // write frames one send of which was hit
    // The first block the walk wrote.
    QString firstBlock;
    for (const Send& s : sends)
        if (s.frame.startsWith("W ")) {
            firstBlock = s.frame.mid(2);
            break;
        }
    // The write frames sent, in order (across handshakes, as the program keeps them, whether or
    // not the radio took them): a block written again has the block written before it read
    // again (what the blocks written since stood on falls back to it).
    std::vector<std::pair<size_t, QString>> writesSent;
    std::map<QString, size_t> lastWriteSent;
    // A block written after the last write of `block` (before `to`) was written again between
    // `from` and `to`, as something asked for.
    const auto writtenAfterAgain = [&](const QString& block, size_t from, size_t to) {
        const auto lastWrite = lastWriteSent.find(block);
        std::set<QString> after;
        for (const auto& [k, written] : writesSent) {
            if (k >= to) break;
            if (lastWrite != lastWriteSent.end() && k <= lastWrite->second) continue;
            const QString write = "W " + written;
            if (k > from && written != block && after.count(written) != 0 &&
                rewriteAsked.count(write) != 0 && rewriteAsked[write])
                return true;
            after.insert(written);
        }
        return false;
    };
    bool resetSeen = false;
    size_t lastTaken = sends.size();
    for (size_t j = 0; j < sends.size(); ++j) {
        const Send& s = marked[j];
        resetSeen = resetSeen || s.leftSession || s.lostBlocks;
        const bool writeFrame = s.frame.startsWith("W ");
        if (writeFrame && s.Hit(dropCovered[j])) everHit.insert(s.frame);
        if (writeFrame) {
            writesSent.emplace_back(j, s.frame.mid(2));
            lastWriteSent[s.frame.mid(2)] = j;
        }
        if (!s.taken) continue;
        if (s.frame == "PROGRAM") {
            if (lastTaken < sends.size() && sends[lastTaken].frame == "PROGRAM") {
                ++o.repeats;
                if (!Meets(spans, sends[lastTaken].ns, s.ns)) {
                    ++o.needless;
                    if (notes) *notes << "needless repeat: PROGRAM at " + at(s.ns);
                }
            }
            first.clear();
            last.clear();
            lastTaken = j;
            continue;
        }
        if (writeFrame && first.count(s.frame) == 0)
            rewriteAsked[s.frame] = everHit.count(s.frame) != 0 || resetSeen;
        // The read right after the walk's first write frame brings the program in step; that
        // block is read back for good after the second: it is read twice by design.
        if (!firstBlock.isEmpty() && s.frame == "R " + firstBlock && j > 0 &&
            sends[j - 1].frame == "W " + firstBlock && first.count(s.frame) == 0) {
            last[s.frame] = j;
            lastTaken = j;
            continue;
        }
        const auto earlier = first.find(s.frame);
        if (earlier != first.end()) {
            ++o.repeats;
            bool asked = Meets(spans, sends[earlier->second].ns, s.ns);
            if (s.frame.startsWith("R ")) {
                // A read-back request after its block was written again.
                const QString write = "W " + s.frame.mid(2);
                const auto written = last.find(write);
                if (!asked && written != last.end() && written->second > last[s.frame])
                    asked = rewriteAsked.count(write) != 0 && rewriteAsked[write];
                // A block written after it read back different and was written again since.
                if (!asked) asked = writtenAfterAgain(s.frame.mid(2), last[s.frame], j);
            }
            if (s.frame.startsWith("W ")) rewriteAsked[s.frame] = asked;
            if (!asked) {
                ++o.needless;
                if (notes)
                    *notes << QStringLiteral("needless repeat: %1 at %2, first at %3")
                                  .arg(s.frame, at(s.ns), at(sends[earlier->second].ns));
            }
        } else {
            first[s.frame] = j;
        }
        last[s.frame] = j;
        lastTaken = j;
    }

    // Late questions: every message but the result of a sound exchange.
    std::vector<int64_t> progress = w.progressNs;
    for (const Send& s : marked)
        if (s.answerNs > 0 && !s.noised) progress.push_back(s.answerNs);
    // A read whose reply the program took, as it shows by going on to another frame with no
    // question between (a read reply names its block and carries a checksum: noise cannot make
    // one), however near noise came to it: dated at that read's send, before its reply.
    std::vector<bool> askedBefore(sends.size() + 1, false);
    for (const Watch::Message& m : w.messages)
        if (m.sentBefore <= sends.size()) askedBefore[m.sentBefore] = true;
    for (size_t j = 1; j < sends.size(); ++j) {
        const QString& read = sends[j - 1].frame;
        if ((read.startsWith("R ") || read == kPasswordRequest) && sends[j].frame != read &&
            !askedBefore[j])
            progress.push_back(sends[j - 1].ns);
    }
    progress.push_back(w.startNs);
    std::sort(progress.begin(), progress.end());
    int64_t answeredNs = w.startNs;  // the last question answered
    for (const Watch::Message& m : w.messages) {
        if (m.text == LangText(2004) || m.text == LangText(2005)) continue;
        const auto after = std::upper_bound(progress.begin(), progress.end(), m.ns);
        const int64_t lastProgress =
            std::max(after == progress.begin() ? w.startNs : *(after - 1), answeredNs);
        const int64_t wait = m.ns - lastProgress;
        o.maxWaitMs = std::max(o.maxWaitMs, wait / kMsNs);
        if (wait > kLateQuestionNs) ++o.late;
        if (m.text == LangText(2003)) answeredNs = m.ns;
    }

    // What each question or failure was asked for by: the sends of the frame on the line since
    // the last handshake (a PROGRAM: in a row; a read-back request: since its block was last
    // written or its reply last came), and of a block read back, its write frames since the
    // handshake too.
    struct Group {
        int clean = 0;
        bool resetOnly = true;  // every hit came of a reset that left the session
    };
    std::map<QString, Group> groups;
    std::map<QString, int64_t> answered;  // when a send of each frame was last answered
    int asked = 0, askedByReset = 0;
    size_t next = 0;
    auto take = [&](size_t upTo) {
        for (; next < upTo; ++next) {
            const Send& s = marked[next];
            const QString previous = next > 0 ? marked[next - 1].frame : QString();
            if (s.frame == "PROGRAM" && previous != "PROGRAM") groups.clear();
            if (s.frame != "PROGRAM" && previous == "PROGRAM") groups.erase("PROGRAM");
            // A block written again is read back within fresh sends, and so is a block read
            // again once its reply had come.
            if (s.frame.startsWith("W ")) groups.erase("R " + s.frame.mid(2));
            if (s.frame.startsWith("R ") && answered.count(s.frame) != 0 &&
                answered[s.frame] <= s.ns)
                groups.erase(s.frame);
            if (s.answerNs > 0 && s.taken) answered[s.frame] = s.answerNs;
            Group& g = groups[s.frame];
            if (!s.Hit(dropCovered[next]))
                ++g.clean;
            else if (!s.leftSession && !s.unanswered)
                g.resetOnly = false;
        }
    };
    for (const Watch::Message& m : w.messages) {
        take(m.sentBefore);
        if (m.text == LangText(2004) || m.text == LangText(2005) || m.sentBefore == 0) continue;
        const QString frame = marked[m.sentBefore - 1].frame;
        const Group g = groups[frame];
        Group written{1, false};
        if (frame.startsWith("R ") && groups.count("W " + frame.mid(2)) != 0)
            written = groups["W " + frame.mid(2)];
        const Group& hit = g.clean == 0 ? g : written;
        const bool byFaults = hit.clean == 0;
        if (byFaults && hit.resetOnly)
            ++askedByReset;
        else if (byFaults)
            ++asked;
        else if (m.text == LangText(2003))
            ++o.needlessQuestions;
        if (notes)
            *notes << QStringLiteral("%1 at %2 on %3: %4")
                          .arg(m.text == LangText(2003) ? "question" : "message", at(m.ns), frame,
                               byFaults
                                   ? (hit.resetOnly ? "every send met the reset" : "every send hit")
                                   : "no fault asked for it");
    }
    o.alone = o.stuck == 0 && asked == 0 && askedByReset <= 1;

    int run = 0;
    for (size_t i = 0; i < sends.size(); ++i) {
        run = i > 0 && sends[i].frame == sends[i - 1].frame ? run + 1 : 1;
        o.mostSends = std::max(o.mostSends, run);
    }
}

void Trace(uint32_t seed, const Watch& w) {
    for (const Send& s : w.sends) {
        std::fprintf(
            stderr, "seed %u: %10.3f %-8s%s%s%s%s%s%s\n", seed,
            static_cast<double>(s.ns - w.startNs) / 1e9, s.frame.toLatin1().constData(),
            s.taken     ? ""
            : s.dropped ? " dropped"
                        : " lost",
            s.faulted ? " fault" : "", s.leftSession ? " (left the session)" : "",
            s.unanswered ? " unanswered" : "",
            s.stallNs > 0
                ? QStringLiteral(" stall %1 ms").arg(s.stallNs / kMsNs).toLatin1().constData()
                : "",
            s.answerNs > 0 ? "" : " -");
    }
    for (const Watch::Message& m : w.messages)
        std::fprintf(stderr, "seed %u: %10.3f message: %s\n", seed,
                     static_cast<double>(m.ns - w.startNs) / 1e9,
                     m.text.left(60).toLocal8Bit().constData());
    for (const int64_t ns : w.progressNs)
        std::fprintf(stderr, "seed %u: %10.3f progress\n", seed,
                     static_cast<double>(ns - w.startNs) / 1e9);
}

// `twin`: the session without its lone fault.
Outcome RunSession(uint32_t seed, bool write, bool trace, bool twin = false) {
    Outcome o;
    o.seed = seed;
    o.write = write;
    std::mt19937 rng(seed);
    DrawConfiguration(rng);
    const Plan plan = DrawPlan(rng, write);
    o.adapterBytes = plan.adapterBytes;
    o.dropsPieces = plan.dropsPieces;
    o.lateRadio = plan.lateShare > 0;

    RadioSimulator radio;
    InitCommData();
    PackOk = true;
    SetCommData();
    if (!PackOk) return o;
    const auto packedConfiguration = RadioImage;
    if (write) {
        radio.FillPattern(static_cast<uint8_t>(seed));  // what the write must replace
    } else {
        for (int a = 0; a < test::kSimMemorySize; ++a)
            radio.memory[static_cast<size_t>(a)] = packedConfiguration[a];
        for (int a = 0x0010; a < 0x0100; ++a)
            radio.memory[static_cast<size_t>(a)] = static_cast<uint8_t>(a * 5 + seed);
        radio.SetPassword({});
    }
    o.busy = plan.busy;
    o.slowMs = plan.slowMs;
    o.clean = plan.clean;
    o.stuck = plan.stuck.times;
    radio.dropWhileAnswering = plan.busy;
    radio.dropPartialAfterNs = plan.dropsPieces ? 3 * RadioSimulator::kByteNs : 0;
    radio.pace = plan.pace;
    o.pace = PaceText(plan.pace);
    for (const Plan::Change& change : plan.changes) {
        radio.ChangePace(change.next, change.afterFrames);
        o.pace += QStringLiteral(">@%1:%2").arg(change.afterFrames).arg(PaceText(change.next));
    }
    if (plan.noisePeriodMs > 0)
        o.noise = QStringLiteral("%1@%2-%3")
                      .arg(plan.noisePeriodMs)
                      .arg(plan.noiseFrom)
                      .arg(plan.noiseTo);

    test::RandomFaultMix mix;
    mix.doubledAck = 0.03;
    mix.late = 0.015;
    mix.silence = 0.015;
    mix.garbage = 0.01;
    mix.resendRequest = 0.01;
    mix.splitReject = 0.01;
    mix.strayAck = 0.01;
    mix.strayRefusal = 0.01;
    mix.lateMinMs = kWaitTimerInterval + 10;
    mix.lateMaxMs = kWaitTimerInterval + 150;

    test::FakeLinkClock clock;
    auto* port = new SimulatedSerialPort(&radio);
    port->SetWireBaud(kBaud);
    port->UseClock(&clock);
    if (plan.adapter) port->SetHandOverEveryNs(kHandOverNs);
    port->SetAdapterBuffer(plan.adapterBytes);
    Watch w;
    // Traced: every hand-over of bytes to the program, before the link takes them.
    QStringList received;
    if (trace)
        QObject::connect(port, &SerialPort::OnComm, port, [&] {
            received << QStringLiteral("%1 received %2 bytes")
                            .arg(static_cast<double>(clock.NowNs() - w.startNs) / 1e9, 10, 'f', 3)
                            .arg(port->InBufferCount());
        });
    RadioLink link(port, nullptr, &clock);
    link.Serve(TheExchange());
    w.noisePeriodMs = plan.noisePeriodMs;
    auto pollProgress = [&] {
        // The window goes when the exchange ends: that is no progress.
        const FrmProgress* window = LoadedProgressWindow();
        if (window == nullptr) return;
        const int value = window->ProgressBar1->value();
        if (value == w.barValue) return;
        w.barValue = value;
        w.progressNs.push_back(clock.NowNs());
    };
    // The program stalls now and then, right after it sent a frame, so that what arrives
    // meanwhile is handled late.
    std::mt19937 stallRng(seed * 104729u + 3u);
    // What met each frame is known once it has reached the radio: the frames arrive in the order
    // written, each once the one before has left the port.
    size_t arrived = 0;
    port->onArrive = [&](const QByteArray& bytes) {
        if (arrived >= w.sends.size()) return;
        Send& s = w.sends[arrived++];
        s.taken = radio.Frames().size() > w.framesSeen;
        s.dropped = radio.DroppedFrames() > w.droppedSeen;
        s.faulted = radio.AppliedFaults().size() > w.faultsSeen;
        w.framesSeen = radio.Frames().size();
        w.droppedSeen = radio.DroppedFrames();
        w.faultsSeen = radio.AppliedFaults().size();
        // The fault met (Silence with no delays when none).
        const bool faultRule = s.faulted && w.pending.has_value();
        const Rule rule = faultRule ? *w.pending : Rule{Kind::Any, -1, Fault::Silence, 0};
        w.pending.reset();
        const bool lossOrReset = rule.fault == Fault::Reset || rule.fault == Fault::Loss;
        s.leftSession = faultRule && lossOrReset && rule.leaveSession;
        s.lostBlocks = faultRule && rule.fault == Fault::Loss;
        const Kind kind = KindOf(s.frame);
        s.unanswered = s.taken && !s.faulted &&
                       (kind == Kind::Ident || kind == Kind::Read || kind == Kind::Write) &&
                       !radio.InSession();
        if (s.taken) {
            // When the radio's answer is complete: it takes the frame up once the frame has
            // passed the line and its answer to the frame before has gone out, and answers at its
            // pace, later by the fault's delays.
            const int64_t start = std::max<int64_t>(clock.NowNs(), w.radioBusyUntilNs);
            // A frame a loss meets after it was taken is answered; the radio leaves its session
            // after it.
            const bool lostWithTheSession =
                s.leftSession && (rule.fault == Fault::Reset || rule.lossAfterMs == 0);
            const bool silent =
                s.unanswered || lostWithTheSession || (faultRule && rule.fault == Fault::Silence);
            int64_t laterMs = 0, heldMs = 0;
            if (faultRule) {
                laterMs = rule.delayMs;
                if (rule.fault == Fault::Split)
                    laterMs = int64_t{rule.gapMs > 0 ? rule.gapMs : 5} * (rule.pieces - 1);
                if (rule.fault == Fault::DoubledAck) heldMs = rule.gapMs;
                if (rule.fault == Fault::Loss) heldMs = rule.lossAfterMs;
                heldMs = std::max<int64_t>(heldMs, rule.strayMs) + rule.stallMs;
            }
            const int64_t end = silent ? start
                                       : start + (radio.pace.For(kind) + laterMs) * kMsNs +
                                             ReplyBytes(s.frame) * RadioSimulator::kByteNs;
            w.radioBusyUntilNs = std::max(w.radioBusyUntilNs, end);
            if (!s.faulted && !s.unanswered) s.answerNs = end;
            s.waitedNs = start - clock.NowNs();
            if (s.faulted) {
                s.tightNs = end + heldMs * kMsNs + kHandOverNs;
                s.reachNs = s.tightNs + 2 * kTimeOutNs;
            }
        }
        (void)bytes;
    };
    port->onWrite = [&](const QByteArray& bytes) {
        Send s;
        s.ns = clock.NowNs();
        s.frame = FrameText(bytes);
        // The password request is no read of block 0040h.
        if (s.frame == "R 0040" && TheExchange().Step() == CommStep::Password)
            s.frame = kPasswordRequest;
        const int number = static_cast<int>(w.sends.size());
        if (plan.noisePeriodMs > 0 && number == plan.noiseFrom) {
            port->StartNoise(int64_t{plan.noisePeriodMs} * kMsNs);
            w.noiseStartNs = s.ns;
        }
        if (plan.noisePeriodMs > 0 && number == plan.noiseTo && w.noiseStartNs >= 0) {
            port->StopNoise();
            w.noiseStopNs = s.ns;
        }
        if (!plan.clean && plan.loneAt < 0 && plan.lateShare == 0 &&
            std::uniform_real_distribution<double>(0, 1)(stallRng) < 0.02) {
            ++o.stalls;
            const int ms = std::uniform_int_distribution<int>(5, 60)(stallRng);
            s.stallNs = int64_t{ms} * kMsNs;
            clock.StallUntil(s.ns + s.stallNs);
        }
        pollProgress();
        w.sends.push_back(s);
    };
    QString result;
    SetMsgBoxHook([&](const QString& text, MsgButtons, MsgIcon) {
        pollProgress();
        w.messages.push_back({clock.NowNs(), text, w.sends.size()});
        if (text == LangText(2003))
            return ++o.questions <= kRetries ? MsgResult::Retry : MsgResult::Cancel;
        if (result.isEmpty()) result = text;
        return MsgResult::OK;
    });

    w.startNs = clock.NowNs();
    const int32_t op = write ? kCommWrite : kCommRead;
    if (!StartExchange(op)) return o;
    const std::array<uint8_t, kRadioImageSize> packed = RadioImage;
    std::vector<int32_t> blocks = TheExchange().Plan().PlannedBlocks(kWriteFirstBlock, kLastBlock);
    Rule stuck = plan.stuck;
    if (stuck.times != 0 && !blocks.empty()) stuck.address = blocks[plan.stuckPick % blocks.size()];
    if (blocks.empty()) stuck.times = 0;
    o.stuck = stuck.times;
    // The reset: the first write of `resetBlock` is acknowledged and lost, the read-back writes
    // it again, and `resetAfterReads` read requests after that the radio resets.
    struct ResetState {
        int block = -1;
        bool lost = false;
        bool readingBack = false;
        bool rewritten = false;
        int reads = 0;
        bool done = false;
    } reset;
    if (plan.reset && !blocks.empty()) {
        reset.block = blocks[plan.resetPick % blocks.size()];
        o.reset = QStringLiteral("%1x%2@%3")
                      .arg(Hex4(reset.block))
                      .arg(plan.resetLost)
                      .arg(plan.resetAfterReads);
    }

    // The radio's faults, frame by frame; each notes how far it reaches.
    auto random = test::RandomFaults(seed * 7919u + 17u, mix);
    std::mt19937 faultRng(seed * 6151u + 5u);
    int framesChosen = 0;
    // The frames of the session without faults: the handshake, the identification, the password
    // block, a write frame and a read of each block, the read of the first block, END.
    const int soundFrames = 2 * static_cast<int>(blocks.size()) + 5;
    const int loneAt =
        plan.lone.fault == Fault::Loss ? plan.loneAt * soundFrames / 1000 : plan.loneAt;
    std::mt19937 lateRng(seed * 4099u + 11u);
    // The losses, each at the first frame of its moment once the radio has taken `from` frames;
    // what the radio took so far tells the moments.
    struct LossWatch {
        size_t next = 0;
        int frames = 0;
        Kind lastKind = Kind::Any;
        int lastAddress = -1;
        std::map<int, int> writes;
        int lastWritten = -1;
        int writtenBefore = -1;
    } lossWatch;
    auto lossAt = [&](const RadioSimulator::Frame& frame) -> std::optional<Rule> {
        LossWatch& lw = lossWatch;
        std::optional<Rule> rule;
        if (lw.next < plan.losses.size() &&
            lw.frames >= plan.losses[lw.next].from * soundFrames / 1000) {
            const Plan::Loss& loss = plan.losses[lw.next];
            const bool read = frame.kind == Kind::Read && frame.address >= kWriteFirstBlock;
            const auto written = lw.writes.find(frame.address);
            bool now = false;
            switch (loss.moment) {
                case Plan::Moment::AnyFrame:
                    now = true;
                    break;
                case Plan::Moment::SecondSend:
                    now = read && lw.lastKind == Kind::Read && lw.lastAddress == frame.address;
                    break;
                case Plan::Moment::WrittenAgainRead:
                    now = read && written != lw.writes.end() && written->second >= 2;
                    break;
                case Plan::Moment::WalkBack:
                    now = read && frame.address != lw.lastWritten &&
                          frame.address != lw.writtenBefore;
                    break;
                case Plan::Moment::End:
                    now = frame.kind == Kind::End;
                    break;
            }
            if (now) {
                Rule r{frame.kind, frame.address, Fault::Loss};
                r.lostBlocks = loss.blocks;
                r.lossAfterMs = loss.afterMs;
                r.leaveSession = loss.leave;
                rule = r;
                ++lw.next;
            }
        }
        ++lw.frames;
        if (frame.kind == Kind::Write) {
            if (frame.address != lw.lastWritten) {
                lw.writtenBefore = lw.lastWritten;
                lw.lastWritten = frame.address;
            }
            ++lw.writes[frame.address];
        }
        lw.lastKind = frame.kind;
        lw.lastAddress = frame.address;
        return rule;
    };
    auto choose = [&](const RadioSimulator::Frame& frame) -> std::optional<Rule> {
        if (plan.clean) return std::nullopt;
        if (plan.loneAt >= 0) {
            if (twin || framesChosen++ != loneAt) return std::nullopt;
            Rule rule = plan.lone;
            rule.kind = frame.kind;
            return rule;
        }
        if (plan.lateShare > 0) {
            if (frame.kind != Kind::Write ||
                std::uniform_real_distribution<double>(0, 1)(lateRng) >= plan.lateShare)
                return std::nullopt;
            Rule rule{Kind::Write, -1, Fault::Delay};
            rule.delayMs =
                std::uniform_int_distribution<int>(plan.lateMinMs, plan.lateMaxMs)(lateRng);
            return rule;
        }
        if (std::optional<Rule> loss = lossAt(frame)) return loss;
        if (reset.block >= 0) {
            if (frame.kind == Kind::Read && frame.address >= kWriteFirstBlock)
                reset.readingBack = true;
            if (frame.kind == Kind::Write && frame.address == reset.block) {
                if (!reset.lost) {
                    reset.lost = true;
                    return Rule{Kind::Write, frame.address, Fault::LostWrite};
                }
                if (reset.readingBack) reset.rewritten = true;
            }
            if (frame.kind == Kind::Read && reset.rewritten && !reset.done &&
                ++reset.reads >= plan.resetAfterReads) {
                reset.done = true;
                Rule rule{Kind::Read, frame.address, Fault::Reset};
                rule.lostBlocks = plan.resetLost;
                rule.leaveSession = true;
                return rule;
            }
        }
        if (stuck.times != 0 && frame.kind == stuck.kind && frame.address == stuck.address) {
            if (stuck.times > 0) --stuck.times;
            return stuck;
        }
        std::uniform_real_distribution<double> chance(0, 1);
        if (chance(faultRng) < 0.005) {
            Rule rule{frame.kind, -1, Fault::Split};
            rule.pieces = std::uniform_int_distribution<int>(2, 4)(faultRng);
            rule.gapMs = std::uniform_int_distribution<int>(0, 20)(faultRng);
            const int stall = std::uniform_int_distribution<int>(0, 2)(faultRng);
            rule.stallMs = stall == 0   ? 0
                           : stall == 1 ? std::uniform_int_distribution<int>(1, 299)(faultRng)
                                        : std::uniform_int_distribution<int>(300, 400)(faultRng);
            return rule;
        }
        std::optional<Rule> rule = random(frame);
        // 0Ah comes at the radio's pace, and up to 250 ms after it.
        if (rule && rule->fault == Fault::ResendRequest)
            rule->delayMs = std::uniform_int_distribution<int>(0, kMaxPaceMs)(faultRng);
        return rule;
    };
    radio.chooseFault = [&](const RadioSimulator::Frame& frame) -> std::optional<Rule> {
        w.pending = choose(frame);
        return w.pending;
    };
    // What the radio held just before each loss.
    std::vector<std::array<uint8_t, test::kSimMemorySize>> beforeLoss;
    radio.beforeLoss = [&](const RadioSimulator::LossRecord&) {
        beforeLoss.push_back(radio.memory);
    };

    clock.RunUntil([] { return !CommBusy(); }, int64_t{kSessionLimitMs} * 1000000);
    w.endNs = clock.NowNs();
    o.ms = (w.endNs - w.startNs) / 1000000;
    o.ended = !CommBusy();
    if (!o.ended) AbandonComm();
    o.readBacks = TheExchange().BlocksReadBack();
    o.rewrites = TheExchange().BlocksRewritten();

    if (write) {
        o.complete = result == LangText(2005);
    } else {
        o.complete = result == LangText(2004);
        // The read plan: 0010h..0390h, then the data blocks the radio's bitmaps leave.
        blocks.clear();
        for (int32_t a = kReadFirstBlock; a <= kReadBitmapsLastBlock; a += 16) blocks.push_back(a);
        TransferPlan fromImage;
        fromImage.InitReadPlan(1);
        for (int32_t a : fromImage.PlannedBlocks(kReadDataFirstBlock, kLastBlock))
            blocks.push_back(a);
    }
    o.blocks = static_cast<int>(blocks.size());
    // A loss after the last read of a block the radio took, no read could show: "complete" is
    // judged by what the radio held before the first such loss, and the loss counted apart.
    size_t reads = 0;  // frames the radio took up to its last read of a block
    for (size_t i = 0; i < radio.Frames().size(); ++i)
        if (radio.Frames()[i].kind == Kind::Read && radio.Frames()[i].address >= kWriteFirstBlock)
            reads = i + 1;
    const std::array<uint8_t, test::kSimMemorySize>* atLastRead = &radio.memory;
    for (size_t i = 0; i < radio.Losses().size(); ++i) {
        const RadioSimulator::LossRecord& loss = radio.Losses()[i];
        ++o.losses;
        o.lossesLeaving += loss.leftSession ? 1 : 0;
        o.lostBlocks += loss.lost;
        if (loss.framesBefore < reads) continue;
        ++o.unseen;
        if (atLastRead == &radio.memory && i < beforeLoss.size()) atLastRead = &beforeLoss[i];
    }
    QStringList differing;
    for (const int32_t block : blocks) {
        for (int i = 0; i < 16; ++i) {
            const uint8_t want = write ? packed[block + i] : radio.memory[block + i];
            const uint8_t have = write ? (*atLastRead)[block + i] : RadioImage[block + i];
            if (want != have) {
                ++o.differing;
                differing << Hex4(block);
                break;
            }
        }
        if (write && o.unseen > 0 && std::memcmp(&radio.memory[block], &packed[block], 16) != 0)
            ++o.unseenDiffering;
    }
    o.frames = static_cast<int>(radio.Frames().size());
    o.dropped = radio.DroppedFrames();
    o.violations = static_cast<int>(radio.Violations().size());
    o.framesCut = port->FramesCut();
    o.piecesDropped = radio.PartialFramesDropped();
    o.mostAhead = port->MostFramesAhead();
    if (plan.loneAt >= 0 && !twin && !radio.AppliedFaults().empty()) o.lone = 0;
    for (const RadioSimulator::AppliedFault& f : radio.AppliedFaults()) ++o.faults[f.fault];
    o.resetApplied = o.faults.count(Fault::Reset) != 0;
    if (o.resetApplied) o.reset += QStringLiteral(":met");
    SetMsgBoxHook({});
    QStringList notes;
    Count(w, o, trace ? &notes : nullptr);
    for (const QString& note : notes)
        std::fprintf(stderr, "seed %u: %s\n", seed, note.toLatin1().constData());
    if (o.MissedTarget() || trace) {
        // What the radio saw and met, for the session that missed a target.
        std::fprintf(stderr, "seed %u: blocks that differ: %s\n", seed,
                     differing.join(' ').toLatin1().constData());
        QStringList faults;
        for (const RadioSimulator::AppliedFault& f : radio.AppliedFaults())
            faults << QStringLiteral("%1@%2").arg(test::FaultName(f.fault)).arg(f.address, 0, 16);
        std::fprintf(stderr, "seed %u: faults: %s\nseed %u: frames: %s\n", seed,
                     faults.join(' ').toLatin1().constData(), seed,
                     radio.Transcript().join(' ').toLatin1().constData());
    }
    if (trace) {
        Trace(seed, w);
        for (const QString& line : received)
            std::fprintf(stderr, "seed %u: %s\n", seed, line.toLatin1().constData());
    }
    return o;
}

const Fault kFaultOrder[] = {
    Fault::DoubledAck, Fault::Delay, Fault::Silence,   Fault::Garbage, Fault::ResendRequest,
    Fault::StrayAck,   Fault::Split, Fault::LostWrite, Fault::Reset,   Fault::Loss};
constexpr int kFaultKinds = static_cast<int>(std::size(kFaultOrder));
constexpr int kLeadFields = 18;  // "S" and the fields before the faults

// One line per session, read back by the parent:
// S seed op ended complete blocks differing frames dropped questions busy stuck stalls
// read-backs violations ms rewrites slow-ms, the count of each fault of kFaultOrder, "|", then
// repeats needless-repeats needless-questions late-questions longest-wait-ms alone clean
// most-sends-in-a-row backlog-ms pace noise reset.
QString Line(const Outcome& o) {
    QStringList f;
    for (const Fault fault : kFaultOrder)
        f << QString::number(o.faults.count(fault) != 0 ? o.faults.at(fault) : 0);
    return QStringLiteral("S %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14 %15 %16 %17 ")
               .arg(o.seed)
               .arg(o.write ? "write" : "read")
               .arg(int(o.ended))
               .arg(int(o.complete))
               .arg(o.blocks)
               .arg(o.differing)
               .arg(o.frames)
               .arg(o.dropped)
               .arg(o.questions)
               .arg(int(o.busy))
               .arg(o.stuck)
               .arg(o.stalls)
               .arg(o.readBacks)
               .arg(o.violations)
               .arg(o.ms)
               .arg(o.rewrites)
               .arg(o.slowMs) +
           f.join(' ') +
           QStringLiteral(" | %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 ")
               .arg(o.repeats)
               .arg(o.needless)
               .arg(o.needlessQuestions)
               .arg(o.late)
               .arg(o.maxWaitMs)
               .arg(int(o.alone))
               .arg(int(o.clean))
               .arg(o.mostSends)
               .arg(o.backlogMs)
               .arg(o.pace, o.noise, o.reset) +
           QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
               .arg(o.adapterBytes)
               .arg(int(o.dropsPieces))
               .arg(o.framesCut)
               .arg(o.piecesDropped)
               .arg(o.mostAhead)
               .arg(int(o.lateRadio))
               .arg(o.lone)
               .arg(o.losses)
               .arg(o.lostBlocks)
               .arg(o.unseen)
               .arg(o.unseenDiffering) +
           QStringLiteral(" %1").arg(o.lossesLeaving);
}

Outcome Parse(const QString& line) {
    const QStringList p = line.split(' ', Qt::SkipEmptyParts);
    Outcome o;
    constexpr int kTail = 24;
    if (p.size() != kLeadFields + kFaultKinds + 1 + kTail || p[0] != "S" ||
        p[kLeadFields + kFaultKinds] != "|")
        return o;
    o.seed = p[1].toUInt();
    o.write = p[2] == "write";
    o.ended = p[3] == "1";
    o.complete = p[4] == "1";
    o.blocks = p[5].toInt();
    o.differing = p[6].toInt();
    o.frames = p[7].toInt();
    o.dropped = p[8].toInt();
    o.questions = p[9].toInt();
    o.busy = p[10] == "1";
    o.stuck = p[11].toInt();
    o.stalls = p[12].toInt();
    o.readBacks = p[13].toInt();
    o.violations = p[14].toInt();
    o.ms = p[15].toLongLong();
    o.rewrites = p[16].toInt();
    o.slowMs = p[17].toInt();
    for (int i = 0; i < kFaultKinds; ++i) o.faults[kFaultOrder[i]] = p[kLeadFields + i].toInt();
    const int t = kLeadFields + kFaultKinds + 1;
    o.repeats = p[t].toInt();
    o.needless = p[t + 1].toInt();
    o.needlessQuestions = p[t + 2].toInt();
    o.late = p[t + 3].toInt();
    o.maxWaitMs = p[t + 4].toLongLong();
    o.alone = p[t + 5] == "1";
    o.clean = p[t + 6] == "1";
    o.mostSends = p[t + 7].toInt();
    o.backlogMs = p[t + 8].toLongLong();
    o.pace = p[t + 9];
    o.noise = p[t + 10];
    o.reset = p[t + 11];
    o.resetApplied = o.reset.endsWith(":met");
    o.adapterBytes = p[t + 12].toInt();
    o.dropsPieces = p[t + 13] == "1";
    o.framesCut = p[t + 14].toInt();
    o.piecesDropped = p[t + 15].toInt();
    o.mostAhead = p[t + 16].toInt();
    o.lateRadio = p[t + 17] == "1";
    o.lone = p[t + 18].toInt();
    o.losses = p[t + 19].toInt();
    o.lostBlocks = p[t + 20].toInt();
    o.unseen = p[t + 21].toInt();
    o.unseenDiffering = p[t + 22].toInt();
    o.lossesLeaving = p[t + 23].toInt();
    return o;
}

int Worker(int argc, char* argv[], uint32_t first, int count, bool write, bool trace) {
    meridant::test::PrepareTestEnvironment();
    QApplication app(argc, argv);
    TempProgramFolder folder(true);
    PrepareExchangeDocument();
    // The progress window is loaded (its load sends the first frame) but not shown.
    SetModalHook([](QDialog*) { return 0; });
    for (int i = 0; i < count; ++i) {
        Outcome o = RunSession(first + static_cast<uint32_t>(i), write, trace);
        if (o.lone == 0) {
            // The same session without its lone fault: what the fault cost.
            const Outcome twin = RunSession(first + static_cast<uint32_t>(i), write, false, true);
            o.lone = std::max(o.frames - twin.frames, 0);
        }
        std::printf("%s\n", Line(o).toLatin1().constData());
        std::fflush(stdout);
    }
    SetModalHook({});
    return 0;
}

struct Totals {
    int sessions = 0, complete = 0, failed = 0, unsound = 0, notEnded = 0, falseSuccess = 0;
    int violations = 0, busy = 0, dropped = 0, questions = 0, frames = 0;
    int stalls = 0, readBacks = 0, readingBack = 0, rewrites = 0, rewriting = 0;
    int slow = 0, slowTakingAll = 0, perKind = 0, paceChanging = 0;
    int stuck = 0, stuckForEver = 0, noisy = 0, resets = 0, resetsComplete = 0;
    int64_t ms = 0;
    int64_t maxMs = 0;
    std::map<Fault, int> faults;
    int failedIntact = 0;  // failed writes whose radio nevertheless holds every block
    int repeats = 0, needless = 0, needlessSessions = 0, needlessQuestions = 0;
    int clean = 0, cleanRepeats = 0, cleanWithRepeats = 0;
    int late = 0, lateSessions = 0;
    int64_t maxWaitMs = 0;
    int alone = 0, aloneComplete = 0, needlessFailures = 0;
    int mostSends = 0;
    int64_t backlogMs = 0;
    int behind = 0;  // sessions whose radio fell more than a second behind
    int framesCut = 0, cutSessions = 0, piecesDropped = 0, mostAhead = 0, aheadSessions = 0;
    int byAdapter[3] = {0, 0, 0};
    int dropsPieces = 0;
    int lateRadio = 0, lateRadioComplete = 0, lateRadioQuestions = 0, lateRadioMostAhead = 0;
    int lone = 0, loneMost = 0, loneCostly = 0;
    // One loss alone: sessions, and the most frames more than its twin.
    int loneLoss = 0, loneLossMost = 0;
    int losses = 0, lossSessions = 0, lossesLeaving = 0, lostBlocks = 0, lossComplete = 0;
    int unseen = 0, unseenSessions = 0, unseenComplete = 0;
};

void Add(Totals& t, const Outcome& o) {
    ++t.sessions;
    t.complete += o.complete ? 1 : 0;
    t.failed += o.ended && !o.complete ? 1 : 0;
    t.notEnded += o.ended ? 0 : 1;
    t.falseSuccess += o.Lie() ? 1 : 0;
    t.unsound += o.Sound() ? 0 : 1;
    t.violations += o.violations;
    t.stalls += o.stalls;
    t.readBacks += o.readBacks;
    t.rewrites += o.rewrites;
    t.rewriting += o.rewrites > 0 ? 1 : 0;
    t.slow += o.slowMs > 0 ? 1 : 0;
    t.slowTakingAll += o.slowMs > 0 && !o.busy ? 1 : 0;
    t.perKind += o.pace.contains('/') || o.pace.contains('>') ? 1 : 0;
    t.paceChanging += o.pace.contains('>') ? 1 : 0;
    t.readingBack += o.readBacks > 0 ? 1 : 0;
    t.busy += o.busy ? 1 : 0;
    t.stuck += o.stuck > 0 ? 1 : 0;
    t.stuckForEver += o.stuck < 0 ? 1 : 0;
    t.noisy += o.noise != "-" ? 1 : 0;
    t.resets += o.resetApplied ? 1 : 0;
    t.resetsComplete += o.resetApplied && o.complete ? 1 : 0;
    t.dropped += o.dropped;
    t.questions += o.questions;
    t.frames += o.frames;
    t.ms += o.ms;
    t.maxMs = std::max(t.maxMs, o.ms);
    t.failedIntact += o.ended && !o.complete && o.differing == 0 ? 1 : 0;
    for (const auto& [fault, n] : o.faults) t.faults[fault] += n;
    t.repeats += o.repeats;
    t.needless += o.needless;
    t.needlessSessions += o.needless > 0 ? 1 : 0;
    t.needlessQuestions += o.needlessQuestions;
    t.clean += o.clean ? 1 : 0;
    t.cleanRepeats += o.clean ? o.repeats : 0;
    t.cleanWithRepeats += o.clean && o.repeats > 0 ? 1 : 0;
    t.late += o.late;
    t.lateSessions += o.late > 0 ? 1 : 0;
    t.maxWaitMs = std::max(t.maxWaitMs, o.maxWaitMs);
    t.alone += o.alone ? 1 : 0;
    t.aloneComplete += o.alone && o.complete ? 1 : 0;
    t.needlessFailures += o.NeedlessFailure() ? 1 : 0;
    t.mostSends = std::max(t.mostSends, o.mostSends);
    t.backlogMs = std::max(t.backlogMs, o.backlogMs);
    t.behind += o.backlogMs > 1000 ? 1 : 0;
    t.framesCut += o.framesCut;
    t.cutSessions += o.framesCut > 0 ? 1 : 0;
    t.piecesDropped += o.piecesDropped;
    t.mostAhead = std::max(t.mostAhead, o.mostAhead);
    t.aheadSessions += o.mostAhead > 1 ? 1 : 0;
    t.byAdapter[o.adapterBytes == 0 ? 0 : o.adapterBytes == 2 ? 1 : 2] += 1;
    t.dropsPieces += o.dropsPieces ? 1 : 0;
    if (o.lateRadio) {
        ++t.lateRadio;
        t.lateRadioComplete += o.complete ? 1 : 0;
        t.lateRadioQuestions += o.questions;
        t.lateRadioMostAhead = std::max(t.lateRadioMostAhead, o.mostAhead);
    }
    if (o.lone >= 0) {
        ++t.lone;
        t.loneCostly += o.CostlyLoneFault() ? 1 : 0;
        if (o.losses > 0) {
            ++t.loneLoss;
            t.loneLossMost = std::max(t.loneLossMost, o.lone);
        }
        // Beyond what the blocks a loss took cost.
        t.loneMost = std::max(t.loneMost, o.lone - 3 * o.lostBlocks);
    }
    t.losses += o.losses;
    t.lossSessions += o.losses > 0 ? 1 : 0;
    t.lossesLeaving += o.lossesLeaving;
    t.lostBlocks += o.lostBlocks;
    t.lossComplete += o.losses > 0 && o.complete ? 1 : 0;
    t.unseen += o.unseen;
    t.unseenSessions += o.unseen > 0 ? 1 : 0;
    t.unseenComplete += o.complete && o.unseenDiffering > 0 ? 1 : 0;
}

void Print(const char* what, const Totals& t) {
    if (t.sessions == 0) return;
    std::printf(
        "%-6s %d sessions (%d with a busy radio; %d with one block stuck for 3..7 sends, %d "
        "with one stuck for ever), %d frames taken by the radio\n"
        "       radio: %d slow (%d of them taking every frame), %d with a pace per frame kind "
        "(%d changing it mid-session); %d with noise on the line; %d without any fault\n"
        "       faults:",
        what, t.sessions, t.busy, t.stuck, t.stuckForEver, t.frames, t.slow, t.slowTakingAll,
        t.perKind, t.paceChanging, t.noisy, t.clean);
    for (const Fault fault : kFaultOrder)
        std::printf(" %s %d,", test::FaultName(fault),
                    t.faults.count(fault) != 0 ? t.faults.at(fault) : 0);
    std::printf(
        " frames dropped by the busy radio %d; %d stalls of the program\n"
        "       %d blocks read back in %d sessions, %d written again in %d sessions; %d "
        "Retry/Cancel questions; a reset during the read-back in %d sessions (%d complete)\n"
        "       repeats: %d frames the radio took more than once, %d of them with no fault that "
        "asked for it (in %d sessions); in the %d sessions without faults %d repeats (in %d "
        "sessions); at most %d sends of one frame in a row; a radio taking every frame held one "
        "up to %.1f s before taking it up (more than 1 s in %d sessions)\n"
        "       questions no fault asked for (the frame on the line had a send no fault hit): "
        "%d; questions or failures later than 10 s after the last progress: %d (in %d "
        "sessions); the longest wait %.1f s\n"
        "       outcome: %d complete with the data whole (as the radio held it at its last read of "
        "a "
        "block), %d reported failed (%d of them with the data whole all the same), %d reported "
        "complete with data that differ, %d did not end, %d writes the radio must not get\n"
        "       %d sessions whose faults each stood alone within their sends: %d complete, %d "
        "failed (needless failures)\n"
        "       simulated time: %.1f s per session on average, %.1f s at most\n"
        "       transmit line: adapters holding 0/2/16 bytes in %d/%d/%d sessions, a radio "
        "dropping pieces in %d; frames cut on the wire %d (in %d sessions), pieces dropped %d; "
        "the most frames the program was ahead of the radio %d (more than one in %d sessions)\n"
        "       a radio acknowledging late now and then (a fifth 300-350 ms, or three tenths "
        "250-600 ms late): %d sessions, %d complete, %d questions, at most %d frames ahead\n"
        "       one fault alone: %d sessions, at most %d frames more than the same session "
        "without it besides a write again and two reads of each block a loss took, %d costing "
        "more; %d of them one loss, at most %d frames more\n"
        "       losses of the last blocks acknowledged: %d in %d sessions (%d leaving the "
        "session, %d blocks lost), %d of those sessions complete with the data whole as far as a "
        "read could show; %d losses after the last read of a block (unseen) in %d sessions, %d "
        "of them complete with blocks that loss took (counted apart, no lie)\n",
        t.dropped, t.stalls, t.readBacks, t.readingBack, t.rewrites, t.rewriting, t.questions,
        t.resets, t.resetsComplete, t.repeats, t.needless, t.needlessSessions, t.clean,
        t.cleanRepeats, t.cleanWithRepeats, t.mostSends, t.backlogMs / 1000.0, t.behind,
        t.needlessQuestions, t.late, t.lateSessions, t.maxWaitMs / 1000.0,
        t.complete - t.falseSuccess, t.failed, t.failedIntact, t.falseSuccess, t.notEnded,
        t.violations, t.alone, t.aloneComplete, t.needlessFailures, t.ms / 1000.0 / t.sessions,
        t.maxMs / 1000.0, t.byAdapter[0], t.byAdapter[1], t.byAdapter[2], t.dropsPieces,
        t.framesCut, t.cutSessions, t.piecesDropped, t.mostAhead, t.aheadSessions, t.lateRadio,
        t.lateRadioComplete, t.lateRadioQuestions, t.lateRadioMostAhead, t.lone, t.loneMost,
        t.loneCostly, t.loneLoss, t.loneLossMost, t.losses, t.lossSessions, t.lossesLeaving,
        t.lostBlocks, t.lossComplete, t.unseen, t.unseenSessions, t.unseenComplete);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int writes = 300;
    int reads = 60;
    uint32_t seed = 1;
    bool trace = false;
    // The sessions mostly wait for the emulated line: twice as many workers as processors.
    int jobs = std::max(1, 2 * QThread::idealThreadCount());
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        auto next = [&]() -> QByteArray { return i + 1 < argc ? QByteArray(argv[++i]) : ""; };
        if (a == "--worker" && i + 4 < argc) {
            const uint32_t first = QByteArray(argv[i + 1]).toUInt();
            const int count = QByteArray(argv[i + 2]).toInt();
            const bool write = QByteArray(argv[i + 3]) == "write";
            const bool traced = QByteArray(argv[i + 4]) == "trace";
            return Worker(argc, argv, first, count, write, traced);
        }
        if (a == "--writes") writes = next().toInt();
        if (a == "--reads") reads = next().toInt();
        if (a == "--seed") seed = next().toUInt();
        if (a == "--jobs") jobs = std::max(1, next().toInt());
        if (a == "--trace") trace = true;
    }

    QCoreApplication app(argc, argv);
    // Slices of seeds, writes first; each worker runs its slice.
    struct Slice {
        uint32_t first;
        int count;
        const char* kind;
    };
    std::vector<Slice> slices;
    const int per = 2;
    for (int i = 0; i < writes; i += per)
        slices.push_back({seed + static_cast<uint32_t>(i), std::min(per, writes - i), "write"});
    for (int i = 0; i < reads; i += per)
        slices.push_back(
            {seed + 100000u + static_cast<uint32_t>(i), std::min(per, reads - i), "read"});

    Totals writeTotals, readTotals;
    std::vector<Outcome> missed;
    size_t nextSlice = 0;
    int running = 0;
    QEventLoop loop;
    std::function<void()> startMore = [&] {
        while (running < jobs && nextSlice < slices.size()) {
            const Slice s = slices[nextSlice++];
            auto* process = new QProcess(&app);
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QObject::connect(process, &QProcess::readyReadStandardOutput, process, [&, process] {
                while (process->canReadLine()) {
                    const QString line = QString::fromLatin1(process->readLine()).trimmed();
                    const Outcome o = Parse(line);
                    if (o.seed == 0) continue;
                    std::printf("%s\n", line.toLatin1().constData());
                    std::fflush(stdout);
                    Add(o.write ? writeTotals : readTotals, o);
                    if (o.MissedTarget()) missed.push_back(o);
                }
            });
            QObject::connect(process, &QProcess::finished, process,
                             [&, process](int, QProcess::ExitStatus) {
                                 process->deleteLater();
                                 --running;
                                 startMore();
                                 if (running == 0 && nextSlice >= slices.size()) loop.quit();
                             });
            ++running;
            process->start(QCoreApplication::applicationFilePath(),
                           {"--worker", QString::number(s.first), QString::number(s.count),
                            QString::fromLatin1(s.kind), trace ? "trace" : "-"});
        }
    };
    std::printf(
        "# seed op ended complete blocks differing frames dropped questions busy stuck stalls "
        "read-backs violations ms rewrites slow-ms | doubled late silence garbage resend stray "
        "split lost-write reset loss | repeats needless needless-questions late-questions "
        "longest-wait-ms alone clean most-sends backlog-ms pace noise reset adapter-bytes "
        "drops-pieces frames-cut pieces-dropped most-ahead late-radio lone-extra-frames losses "
        "lost-blocks unseen-losses unseen-differing losses-leaving\n");
    const int64_t start = NowMs();
    startMore();
    if (running > 0) loop.exec();

    std::printf("\n");
    Print("writes", writeTotals);
    Print("reads", readTotals);
    std::printf("wall clock %.0f s with %d jobs\n", (NowMs() - start) / 1000.0, jobs);
    const int lies = writeTotals.falseSuccess + readTotals.falseSuccess;
    const int endless = writeTotals.notEnded + readTotals.notEnded;
    const int late = writeTotals.late + readTotals.late;
    const int needlessFailures = writeTotals.needlessFailures + readTotals.needlessFailures;
    const int cut = writeTotals.framesCut + readTotals.framesCut;
    const int ahead = std::max(writeTotals.mostAhead, readTotals.mostAhead);
    const int loneMost = std::max(writeTotals.loneMost, readTotals.loneMost);
    const bool allRan = writeTotals.sessions + readTotals.sessions == writes + reads;
    for (const Outcome& o : missed) {
        QStringList what;
        if (o.Lie()) what << "complete with data that differ";
        if (!o.ended) what << "did not end";
        if (o.violations > 0) what << "a write the radio must not get";
        if (o.late > 0) what << QStringLiteral("%1 late questions").arg(o.late);
        if (o.NeedlessFailure()) what << "needless failure";
        if (o.framesCut > 0) what << QStringLiteral("%1 frames cut").arg(o.framesCut);
        if (o.mostAhead > 1) what << QStringLiteral("%1 frames ahead").arg(o.mostAhead);
        if (o.CostlyLoneFault()) what << QStringLiteral("one fault cost %1 frames").arg(o.lone);
        if (o.LateRadioAsked()) what << "the late-acknowledging radio was asked about";
        std::printf("MISSED: %s seed %u: %s\n", o.write ? "write" : "read", o.seed,
                    what.join(", ").toLatin1().constData());
    }
    const bool pass = missed.empty() && allRan;
    std::printf(
        "targets: 0 reported complete with data that differ (%d; losses after the last read "
        "counted apart: %d), 0 without end (%d), 0 late questions (%d), 0 needless failures (%d), "
        "0 frames cut (%d), never more than one frame ahead (%d), one fault alone at most 3 "
        "frames more than its twin, a loss's blocks aside (%d), the late-acknowledging radio "
        "written without a question (%d questions)%s\n%s\n",
        lies, writeTotals.unseen, endless, late, needlessFailures, cut, ahead, loneMost,
        writeTotals.lateRadioQuestions, allRan ? "" : "; sessions are missing",
        pass ? "PASS: every session reported failure or left the data whole, and every target "
               "was met"
             : "FAIL");
    return pass ? 0 : 1;
}
