// Seeded runs of many faulty writes and reads against the radio simulator on an emulated
// 9600-baud line, with the program's own 300 ms response time-out, in simulated time (the
// link's clock is a fake one, so a session of minutes runs in moments and the same way every
// time). Each session draws from its seed a configuration (which memory channels, FM entries
// and 5-tone entries are in use, so that the plans differ), whether the radio drops a frame
// that arrives while it is still answering, whether the line hands bytes over every 16 ms (a
// USB adapter), and, frame by frame, the radio's faults: a doubled acknowledge 06h 06h
// delivered byte by byte for a frame it did not take, the same "not understood" in two parts
// 20..120 ms apart, a reply later than the time-out (310..450 ms), silence, garbage, a resend
// request, a stray 06h besides the reply, a refusal (0Ah) that comes 2..5 ms after a stray
// 06h, one after the other and on every frame, the read-back and END included; a slow radio
// in one session of four (every answer 20..250 ms late, what arrives meanwhile dropped); and
// stalls of the program (5..60 ms without running, right after it sent a frame). In
// some sessions one block meets the same fault several sends in a row, or for ever. The
// question after a frame that stays unanswered is answered Retry up to three times, then
// Cancel.
//
// Every session must either report failure, or end with the radio's memory equal, byte for
// byte, to what SetCommData packed in every block of the write plan (a read: the image equal
// to the radio's memory in every block of the read plan); the radio must never get a write it
// must not get. One line per session, then a summary; the exit code is 1 when a session broke
// the rule or did not end.
//
//   QT_QPA_PLATFORM=offscreen bin/bench_write_faults [--writes 300] [--reads 60] [--seed 1]
//                                                    [--jobs N]
//
// Each exchange uses the program's process-wide link state, so sessions run one after the
// other in each of N worker processes (the executable started again with --worker).
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <utility>

#include "bench/exchange_bench_support.h"
#include "link/dialogs/progress_window.h"
#include "link/dialogs/exchange_start.h"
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
#include "support/radio_simulator.h"
#include "support/temp_program_folder.h"
#include "support/test_environment.h"

using namespace meridant;
using namespace meridant::bench;
using meridant::test::RadioSimulator;
using meridant::test::SimulatedSerialPort;

namespace {

constexpr int kRetries = 3;              // Retry answers before Cancel
constexpr int kSessionLimitMs = 600000;  // a session that runs longer did not end

int64_t NowMs() { return NowNs() / 1000000; }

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
    std::map<RadioSimulator::Fault, int> faults;

    bool Sound() const { return ended && violations == 0 && (!complete || differing == 0); }
};

Outcome RunSession(uint32_t seed, bool write) {
    Outcome o;
    o.seed = seed;
    o.write = write;
    std::mt19937 rng(seed);
    DrawConfiguration(rng);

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
    o.busy = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    radio.dropWhileAnswering = o.busy;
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
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) port->SetHandOverEveryNs(16000000);
    RadioLink link(port, nullptr, &clock);
    // The program stalls now and then, right after it sent a frame, so that what arrives
    // meanwhile is handled late.
    std::mt19937 stallRng(seed * 104729u + 3u);
    port->onWrite = [&](const QByteArray&) {
        if (std::uniform_real_distribution<double>(0, 1)(stallRng) >= 0.02) return;
        ++o.stalls;
        const int ms = std::uniform_int_distribution<int>(5, 60)(stallRng);
        clock.StallUntil(clock.NowNs() + int64_t{ms} * 1000000);
    };
    QString result;
    SetMsgBoxHook([&](const QString& text, MsgButtons, MsgIcon) {
        if (text == LangText(2003))
            return ++o.questions <= kRetries ? MsgResult::Retry : MsgResult::Cancel;
        if (result.isEmpty()) result = text;
        return MsgResult::OK;
    });

    const int64_t start = clock.NowNs() / 1000000;
    const int32_t op = write ? kCommWrite : kCommRead;
    if (!StartExchange(op)) return o;
    const std::array<uint8_t, kRadioImageSize> packed = RadioImage;
    std::vector<int32_t> plan = PlannedBlocks(kWriteFirstBlock, kLastBlock);
    // In one session of four, one block of the plan meets the same fault several sends in a
    // row (the question comes, Retry restarts the link), in one of eight for ever.
    RadioSimulator::FaultRule stuck{RadioSimulator::FrameKind::Any, -1,
                                    RadioSimulator::Fault::Silence, 0};
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0 && !plan.empty()) {
        const RadioSimulator::Fault stuckFaults[] = {RadioSimulator::Fault::Silence,
                                                     RadioSimulator::Fault::DoubledAck,
                                                     RadioSimulator::Fault::Delay};
        stuck.kind = write ? RadioSimulator::FrameKind::Write : RadioSimulator::FrameKind::Read;
        stuck.address = plan[std::uniform_int_distribution<size_t>(0, plan.size() - 1)(rng)];
        stuck.fault = stuckFaults[std::uniform_int_distribution<int>(0, 2)(rng)];
        stuck.times = std::uniform_int_distribution<int>(0, 1)(rng) == 0
                          ? -1
                          : std::uniform_int_distribution<int>(3, 7)(rng);
        stuck.delayMs = mix.lateMaxMs;
        o.stuck = stuck.times;
    }
    // In one session of four the radio is slow: it answers every frame 20..250 ms after it came
    // (inside the time-out) and drops what arrives meanwhile.
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
        o.slowMs = std::uniform_int_distribution<int>(20, 250)(rng);
        radio.dropWhileAnswering = o.busy = true;
    }
    // Faults may follow each other, and strike every frame: the read-back and END among them.
    // The stuck block meets its fault on every send of its kind.
    radio.chooseFault = [stuck, slowMs = o.slowMs,
                         random = test::RandomFaults(seed * 7919u + 17u, mix)](
                            const RadioSimulator::Frame& frame) mutable
        -> std::optional<RadioSimulator::FaultRule> {
        if (stuck.times != 0 && frame.kind == stuck.kind && frame.address == stuck.address) {
            if (stuck.times > 0) --stuck.times;
            return stuck;
        }
        if (std::optional<RadioSimulator::FaultRule> rule = random(frame)) {
            if (rule->fault != RadioSimulator::Fault::Delay)
                rule->delayMs = std::max(rule->delayMs, slowMs);
            return rule;
        }
        if (slowMs == 0) return std::nullopt;
        RadioSimulator::FaultRule slow{frame.kind, -1, RadioSimulator::Fault::Delay};
        slow.delayMs = slowMs;
        return slow;
    };
    clock.RunUntil([] { return !CommBusy(); }, int64_t{kSessionLimitMs} * 1000000);
    o.ms = clock.NowNs() / 1000000 - start;
    o.ended = !CommBusy();
    if (!o.ended) AbandonComm();
    o.readBacks = TheExchange().blocksReadBack;
    o.rewrites = TheExchange().blocksRewritten;

    if (write) {
        o.complete = result == LangText(2005);
    } else {
        o.complete = result == LangText(2004);
        // The read plan: 0010h..0390h, then the data blocks the radio's bitmaps leave.
        plan.clear();
        for (int32_t a = kReadFirstBlock; a <= kReadBitmapsLastBlock; a += 16) plan.push_back(a);
        InitReadPlan(1);
        for (int32_t a : PlannedBlocks(kReadDataFirstBlock, kLastBlock)) plan.push_back(a);
    }
    o.blocks = static_cast<int>(plan.size());
    QStringList differing;
    for (const int32_t block : plan) {
        for (int i = 0; i < 16; ++i) {
            const uint8_t want = write ? packed[block + i] : radio.memory[block + i];
            const uint8_t have = write ? radio.memory[block + i] : RadioImage[block + i];
            if (want != have) {
                ++o.differing;
                differing << QStringLiteral("%1").arg(block, 4, 16, QLatin1Char('0')).toUpper();
                break;
            }
        }
    }
    o.frames = static_cast<int>(radio.Frames().size());
    o.dropped = radio.DroppedFrames();
    o.violations = static_cast<int>(radio.Violations().size());
    for (const RadioSimulator::AppliedFault& f : radio.AppliedFaults()) ++o.faults[f.fault];
    SetMsgBoxHook({});
    if (!o.Sound()) {
        // What the radio saw and met, for the session that broke the rule.
        std::fprintf(stderr, "seed %u: blocks that differ: %s\n", seed,
                     differing.join(' ').toLatin1().constData());
        QStringList faults;
        for (const RadioSimulator::AppliedFault& f : radio.AppliedFaults())
            faults << QStringLiteral("%1@%2").arg(test::FaultName(f.fault)).arg(f.address, 0, 16);
        std::fprintf(stderr, "seed %u: faults: %s\nseed %u: frames: %s\n", seed,
                     faults.join(' ').toLatin1().constData(), seed,
                     radio.Transcript().join(' ').toLatin1().constData());
    }
    return o;
}

const RadioSimulator::Fault kFaultOrder[] = {
    RadioSimulator::Fault::DoubledAck,    RadioSimulator::Fault::Delay,
    RadioSimulator::Fault::Silence,       RadioSimulator::Fault::Garbage,
    RadioSimulator::Fault::ResendRequest, RadioSimulator::Fault::StrayAck};
constexpr int kFaultKinds = static_cast<int>(std::size(kFaultOrder));

// One line per session, read back by the parent:
// seed op ended complete blocks differing frames dropped questions busy stuck stalls read-backs
// violations ms rewrites slow-ms, then the count of each fault of kFaultOrder.
QString Line(const Outcome& o) {
    QStringList f;
    for (const RadioSimulator::Fault fault : kFaultOrder)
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
           f.join(' ');
}

Outcome Parse(const QString& line) {
    const QStringList p = line.split(' ', Qt::SkipEmptyParts);
    Outcome o;
    if (p.size() < 18 + kFaultKinds || p[0] != "S") return o;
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
    for (int i = 0; i < kFaultKinds; ++i) o.faults[kFaultOrder[i]] = p[18 + i].toInt();
    return o;
}

int Worker(int argc, char* argv[], uint32_t first, int count, bool write) {
    meridant::test::PrepareTestEnvironment();
    QApplication app(argc, argv);
    TempProgramFolder folder(true);
    PrepareExchangeDocument();
    // The progress window is loaded (its load sends the first frame) but not shown.
    SetModalHook([](QDialog*) { return 0; });
    for (int i = 0; i < count; ++i) {
        const Outcome o = RunSession(first + static_cast<uint32_t>(i), write);
        std::printf("%s\n", Line(o).toLatin1().constData());
        std::fflush(stdout);
    }
    SetModalHook({});
    return 0;
}

struct Totals {
    int sessions = 0, complete = 0, failed = 0, unsound = 0, notEnded = 0, falseSuccess = 0;
    int violations = 0, busy = 0, dropped = 0, questions = 0, frames = 0;
    int stalls = 0, readBacks = 0, readingBack = 0, rewrites = 0, rewriting = 0, slow = 0;
    int stuck = 0, stuckForEver = 0;
    int64_t ms = 0;
    int64_t maxMs = 0;
    std::map<RadioSimulator::Fault, int> faults;
    int failedIntact = 0;  // failed writes whose radio nevertheless holds every block
};

void Add(Totals& t, const Outcome& o) {
    ++t.sessions;
    t.complete += o.complete ? 1 : 0;
    t.failed += o.ended && !o.complete ? 1 : 0;
    t.notEnded += o.ended ? 0 : 1;
    t.falseSuccess += o.complete && o.differing > 0 ? 1 : 0;
    t.unsound += o.Sound() ? 0 : 1;
    t.violations += o.violations;
    t.stalls += o.stalls;
    t.readBacks += o.readBacks;
    t.rewrites += o.rewrites;
    t.rewriting += o.rewrites > 0 ? 1 : 0;
    t.slow += o.slowMs > 0 ? 1 : 0;
    t.readingBack += o.readBacks > 0 ? 1 : 0;
    t.busy += o.busy ? 1 : 0;
    t.stuck += o.stuck > 0 ? 1 : 0;
    t.stuckForEver += o.stuck < 0 ? 1 : 0;
    t.dropped += o.dropped;
    t.questions += o.questions;
    t.frames += o.frames;
    t.ms += o.ms;
    t.maxMs = std::max(t.maxMs, o.ms);
    t.failedIntact += o.ended && !o.complete && o.differing == 0 ? 1 : 0;
    for (const auto& [fault, n] : o.faults) t.faults[fault] += n;
}

void Print(const char* what, const Totals& t) {
    if (t.sessions == 0) return;
    std::printf(
        "%-6s %d sessions (%d with a busy radio; %d with one block stuck for 3..7 sends, %d "
        "with one stuck for ever), %d frames taken by the radio\n"
        "       faults:",
        what, t.sessions, t.busy, t.stuck, t.stuckForEver, t.frames);
    for (const RadioSimulator::Fault fault : kFaultOrder)
        std::printf(" %s %d,", test::FaultName(fault),
                    t.faults.count(fault) != 0 ? t.faults.at(fault) : 0);
    std::printf(
        " frames dropped by the busy radio %d; %d stalls of the program\n"
        "       %d blocks read back in %d sessions, %d written again in %d sessions; %d sessions "
        "with a slow radio; %d Retry/Cancel questions\n"
        "       outcome: %d complete with the data whole, %d reported failed (%d of them with "
        "the data whole all the same), %d reported complete with data that differ, %d did not "
        "end, %d writes the radio must not get\n"
        "       simulated time: %.1f s per session on average, %.1f s at most\n",
        t.dropped, t.stalls, t.readBacks, t.readingBack, t.rewrites, t.rewriting, t.slow,
        t.questions, t.complete - t.falseSuccess,
        t.failed, t.failedIntact, t.falseSuccess, t.notEnded, t.violations,
        t.ms / 1000.0 / t.sessions, t.maxMs / 1000.0);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int writes = 300;
    int reads = 60;
    uint32_t seed = 1;
    // The sessions mostly wait for the emulated line: twice as many workers as processors.
    int jobs = std::max(1, 2 * QThread::idealThreadCount());
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        auto next = [&]() -> QByteArray { return i + 1 < argc ? QByteArray(argv[++i]) : ""; };
        if (a == "--worker" && i + 3 < argc) {
            const uint32_t first = QByteArray(argv[i + 1]).toUInt();
            const int count = QByteArray(argv[i + 2]).toInt();
            const bool write = QByteArray(argv[i + 3]) == "write";
            return Worker(argc, argv, first, count, write);
        }
        if (a == "--writes") writes = next().toInt();
        if (a == "--reads") reads = next().toInt();
        if (a == "--seed") seed = next().toUInt();
        if (a == "--jobs") jobs = std::max(1, next().toInt());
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
    std::vector<Outcome> unsound;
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
                    if (!o.Sound()) unsound.push_back(o);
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
                            QString::fromLatin1(s.kind)});
        }
    };
    std::printf(
        "# seed op ended complete blocks differing frames dropped questions busy "
        "stuck stalls read-backs violations ms | doubled late silence garbage resend stray\n");
    const int64_t start = NowMs();
    startMore();
    if (running > 0) loop.exec();

    std::printf("\n");
    Print("writes", writeTotals);
    Print("reads", readTotals);
    std::printf("wall clock %.0f s with %d jobs\n", (NowMs() - start) / 1000.0, jobs);
    const bool pass =
        unsound.empty() && writeTotals.sessions + readTotals.sessions == writes + reads;
    for (const Outcome& o : unsound)
        std::printf("UNSOUND: %s seed %u\n", o.write ? "write" : "read", o.seed);
    std::printf("%s\n",
                pass ? "PASS: every session reported failure or left the data whole" : "FAIL");
    return pass ? 0 : 1;
}
