// Times a full read and a full write against the radio simulator with the wire time of 9600
// baud emulated (10 bits a byte, the reply of each frame arriving once the frame and the reply
// have passed the line). Reports the program's own time (from each reply to the next frame,
// plus the start of the transfer up to its first frame and the end after its last reply) per
// frame and in total, and the wall clock, against the wire-time bound: bytes on the wire x 10 /
// 9600 s. A sound exchange reads nothing back, and the program must add less than 0.5% to the
// wire time.
//
// Every list entry of the configuration is in use (all 200 memory channels, the whole FM
// list, every 2-tone and 5-tone entry), so that the plan skips nothing: the read moves 976
// blocks, the write 961.
//
// Then, in simulated time (the link's clock a fake one, so the line's timing is exact), a read
// and a write over a line that drops every fifth frame, for that configuration and for a new
// document. A write reads back every block it sent: over the clean line and over the lossy one
// it may take at most 2.0 times as long as a read of the same radio.
//
// Last, the same comparisons in real time through the program's real serial port class: the
// radio simulator on the far side of a pseudo-terminal whose line it emulates at 9600 baud,
// answering the handshake, the identification and read requests 40 ms later than it
// acknowledges a write frame or END. A clean line and one that drops every fifth frame, for
// every list in use and for a new document: each write at most 2.0 times the read of the same
// radio. The radio the write goes to holds other data first, and the write must leave what was
// packed in every block of its plan. A question after an unanswered frame is answered Retry
// (three times at most, then Cancel); it counts as a failed run. Each comparison prints the
// frames the radio took, the seconds from the command to the result and the ratio; `--runs N`
// repeats them N times (a run of both configurations and both lines takes about 12 minutes) and
// sums up each comparison over the runs.
//
//   QT_QPA_PLATFORM=offscreen bin/bench_exchange [--runs 1]
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <set>

#include "bench/exchange_bench_support.h"
#include "link/dialogs/progress_window.h"
#include "link/exchange/radio_exchange.h"
#include "link/exchange/serial_frames.h"
#include "link/exchange/transfer_plan.h"
#include "link/image/radio_image.h"
#include "link/transport/serial_port.h"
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

constexpr double kLimitPercent = 0.5;
constexpr double kLossyRatioLimit = 2.0;

struct Result {
    const char* name = "";
    bool ok = false;
    int frames = 0;
    int blocks = 0;  // data blocks moved
    int64_t wireBytes = 0;
    double wireMs = 0;
    double programMs = 0;
    double perFrameUs = 0;
    double maxFrameUs = 0;
    double wallMs = 0;
};

// Runs one operation from its command to the result message.
Result Run(int32_t op, SimulatedSerialPort* port, RadioSimulator* radio) {
    Result r;
    r.name = op == kCommRead ? "read" : "write";
    radio->ClearLog();
    port->ResetTimings();
    int64_t resultNs = 0;
    QString resultText;
    SetMsgBoxHook([&](const QString& text, MsgButtons, MsgIcon) {
        if (resultNs == 0) resultNs = NowNs();
        if (resultText.isEmpty()) resultText = text;
        return MsgResult::OK;
    });

    const int64_t startNs = NowNs();
    if (!StartExchange(op)) return r;
    RunUntilIdle();
    r.blocks = static_cast<int>(
        (op == kCommRead ? radio->ReadAddresses().size() - 1 : radio->WriteAddresses().size()));

    const SimulatedSerialPort::Timing& t = port->Timings();
    // A radio that answers every frame once and in time: nothing is ever in doubt.
    r.ok = resultText == LangText(op == kCommRead ? 2004 : 2005) && radio->Violations().isEmpty() &&
           TheExchange().BlocksRewritten() == 0;
    r.frames = t.frames + 1;  // the first frame has no reply before it
    r.wireBytes = t.wireBytes;
    r.wireMs = static_cast<double>(t.wireBytes) * 10 * 1000 / kBaud;
    const int64_t programNs =
        (t.firstWriteNs - startNs) + t.programNs + (resultNs - port->LastDeliveryNs());
    r.programMs = static_cast<double>(programNs) / 1e6;
    r.perFrameUs = static_cast<double>(t.programNs) / 1e3 / std::max(t.frames, 1);
    r.maxFrameUs = static_cast<double>(t.maxFrameNs) / 1e3;
    r.wallMs = static_cast<double>(resultNs - startNs) / 1e6;
    SetMsgBoxHook({});
    return r;
}

bool Report(const Result& r) {
    const double share = r.programMs / r.wireMs * 100;
    std::printf(
        "%-5s %s: %d frames (%d data blocks), %lld bytes on the wire\n"
        "      wire-time bound   %10.1f ms\n"
        "      program's own time %9.1f ms (%.3f%% of the wire time; limit %.1f%%)\n"
        "        per frame        %9.1f us mean, %.1f us at most\n"
        "      wall clock        %10.1f ms (%.3f%% over the bound, timer latency included)\n",
        r.name, r.ok ? "ok" : "FAILED", r.frames, r.blocks, static_cast<long long>(r.wireBytes),
        r.wireMs, r.programMs, share, kLimitPercent, r.perFrameUs, r.maxFrameUs, r.wallMs,
        (r.wallMs - r.wireMs) / r.wireMs * 100);
    return r.ok && share < kLimitPercent;
}

// A read or a write over a line that drops every fifth frame, in simulated time: ms taken.
double LossyRun(int32_t op, const RadioSimulator& source, int* frames, int* readBacks) {
    // A radio of its own, whose time is the fake clock's.
    RadioSimulator radio;
    radio.memory = source.memory;
    test::FakeLinkClock clock;
    auto* port = new SimulatedSerialPort(&radio);
    port->SetWireBaud(kBaud);
    port->UseClock(&clock);
    RadioLink link(port, nullptr, &clock);
    link.Serve(TheExchange());
    radio.chooseFault = test::FaultsByTurn({5, 0, 0});
    QString resultText;
    SetMsgBoxHook([&](const QString& text, MsgButtons, MsgIcon) {
        if (resultText.isEmpty()) resultText = text;
        return text == LangText(2003) ? MsgResult::Cancel : MsgResult::OK;
    });
    const int64_t start = clock.NowNs();
    double ms = -1;
    if (StartExchange(op) &&
        clock.RunUntil([] { return !CommBusy(); }, int64_t{3600} * 1000000000) &&
        resultText == LangText(op == kCommRead ? 2004 : 2005))
        ms = static_cast<double>(clock.NowNs() - start) / 1e6;
    *frames = static_cast<int>(radio.Frames().size());
    *readBacks = TheExchange().BlocksRewritten();
    SetMsgBoxHook({});
    return ms;
}

bool ReportLossy(const char* what, const RadioSimulator& radio) {
    int readFrames = 0, writeFrames = 0, readBacks = 0, none = 0;
    const double readMs = LossyRun(kCommRead, radio, &readFrames, &none);
    const double writeMs = LossyRun(kCommWrite, radio, &writeFrames, &readBacks);
    const bool ok = readMs > 0 && writeMs > 0 && writeMs <= kLossyRatioLimit * readMs;
    std::printf(
        "lossy line, %s: read %.1f s (%d frames), write %.1f s (%d frames, %d blocks written "
        "again): write/read %.2f (limit %.1f) %s\n",
        what, readMs / 1000, readFrames, writeMs / 1000, writeFrames, readBacks,
        readMs > 0 ? writeMs / readMs : 0.0, kLossyRatioLimit, ok ? "ok" : "FAILED");
    return ok;
}

// ---- Through the real serial port over a pseudo-terminal, in real time ----------------------

constexpr int kPtyPort = 9;  // the port the pseudo-terminal is listed as
constexpr int kRepliesLaterMs = 40;
constexpr int kPtyRunLimitS = 1800;  // a transfer that runs longer did not end

struct PtyResult {
    bool ok = false;
    int frames = 0;
    int questions = 0;
    double seconds = 0;
};

// One read or write of the configuration packed now, through the real serial port on the slave
// of a pseudo-terminal with the radio simulator on its master.
PtyResult PtyRun(int32_t op, const RadioSimulator& source, bool lossy) {
    PtyResult r;
    RadioSimulator radio;
    radio.memory = source.memory;
    if (op == kCommWrite) radio.FillPattern(0x5A);  // what the write must replace
    radio.pace = RadioSimulator::Pace::RepliesAndAcks(kRepliesLaterMs, 0);
    if (lossy) radio.chooseFault = test::FaultsByTurn({.dropEvery = 5});
    test::PtyRadio pty(&radio);
    if (!pty.IsOk()) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", pty.ErrorText().toLocal8Bit().constData());
        return r;
    }
    pty.SetWireBaud(kBaud);
    test::SerialPortsOverride ports(kPtyPort, pty.SlavePath());
    const int savedPort = ComPort;
    ComPort = kPtyPort;
    QString resultText;
    int64_t resultNs = 0;
    {
        RadioLink link;  // the real serial port
        link.Serve(TheExchange());
        SetMsgBoxHook([&](const QString& text, MsgButtons, MsgIcon) {
            if (text == LangText(2003))
                return ++r.questions <= 3 ? MsgResult::Retry : MsgResult::Cancel;
            if (resultNs == 0) resultNs = NowNs();
            if (resultText.isEmpty()) resultText = text;
            return MsgResult::OK;
        });
        const int64_t startNs = NowNs();
        if (StartExchange(op)) {
            RunUntilIdle(startNs + int64_t{kPtyRunLimitS} * 1000000000);
            if (CommBusy()) AbandonComm();
        }
        r.seconds = resultNs > 0 ? static_cast<double>(resultNs - startNs) / 1e9 : 0;
        SetMsgBoxHook({});
    }
    ComPort = savedPort;
    r.frames = static_cast<int>(radio.Frames().size());
    r.ok = resultText == LangText(op == kCommRead ? 2004 : 2005) && r.questions == 0 &&
           radio.Violations().isEmpty();
    if (r.ok && op == kCommWrite) {
        for (const int32_t block : TheExchange().Plan().PlannedBlocks(kWriteFirstBlock, kLastBlock))
            for (int i = 0; i < 16; ++i)
                if (radio.memory[static_cast<size_t>(block + i)] != RadioImage[block + i])
                    r.ok = false;
    } else if (r.ok) {
        for (const int a : radio.ReadAddresses())
            for (int i = 0; i < 16 && a + i < kRadioImageSize; ++i)
                if (RadioImage[a + i] != radio.memory[static_cast<size_t>(a + i)]) r.ok = false;
    }
    return r;
}

// The ratios of one comparison over the runs.
struct PtyComparison {
    const char* what = "";
    int runs = 0;
    int within = 0;
    double lowest = 1e9;
    double highest = 0;
};

bool ReportPty(PtyComparison& c, int run, const RadioSimulator& radio, bool lossy) {
    const PtyResult read = PtyRun(kCommRead, radio, lossy);
    // The write packs the configuration again: the plan and the image are those of this document.
    const PtyResult write = PtyRun(kCommWrite, radio, lossy);
    const double ratio = read.seconds > 0 ? write.seconds / read.seconds : 0;
    const bool ok = read.ok && write.ok && ratio > 0 && ratio <= kLossyRatioLimit;
    ++c.runs;
    c.within += ok ? 1 : 0;
    if (read.ok && write.ok) {
        c.lowest = std::min(c.lowest, ratio);
        c.highest = std::max(c.highest, ratio);
    }
    std::printf(
        "pty run %d, %s: read %.1f s (%d frames%s), write %.1f s (%d frames%s): write/read %.2f "
        "(limit %.1f) %s\n",
        run, c.what, read.seconds, read.frames, read.ok ? "" : ", FAILED", write.seconds,
        write.frames, write.ok ? "" : ", FAILED", ratio, kLossyRatioLimit, ok ? "ok" : "FAILED");
    if (read.questions + write.questions > 0)
        std::printf("      questions: %d in the read, %d in the write\n", read.questions,
                    write.questions);
    std::fflush(stdout);
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int runs = 1;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--runs" && i + 1 < argc) runs = std::max(1, atoi(argv[++i]));
    meridant::test::PrepareTestEnvironment();
    QApplication app(argc, argv);
    TempProgramFolder folder(true);

    PrepareExchangeDocument();
    NewData();
    UseEveryList();

    RadioSimulator radio;
    if (!LoadPackedConfiguration(radio)) {
        std::fprintf(stderr, "the configuration does not pack\n");
        return 2;
    }

    auto* port = new SimulatedSerialPort(&radio);
    port->SetWireBaud(kBaud);
    RadioLink link(port);
    link.Serve(TheExchange());
    // The progress window is loaded (its load sends the first frame) but not shown.
    SetModalHook([](QDialog*) { return 0; });

    bool pass = true;
    const Result read = Run(kCommRead, port, &radio);
    const Result write = Run(kCommWrite, port, &radio);
    pass = Report(read) && pass;
    pass = Report(write) && pass;
    const bool cleanOk = write.wallMs <= kLossyRatioLimit * read.wallMs;
    std::printf("clean line, every list in use: write/read %.2f (limit %.1f) %s\n",
                read.wallMs > 0 ? write.wallMs / read.wallMs : 0.0, kLossyRatioLimit,
                cleanOk ? "ok" : "FAILED");
    pass = cleanOk && pass;

    pass = ReportLossy("every list in use", radio) && pass;
    NewData();
    if (!LoadPackedConfiguration(radio)) return 2;
    pass = ReportLossy("a new document", radio) && pass;

    // Through the real serial port, in real time.
    PtyComparison comparisons[] = {{"every list in use, clean line"},
                                   {"every list in use, every fifth frame dropped"},
                                   {"a new document, clean line"},
                                   {"a new document, every fifth frame dropped"}};
    bool ptyPass = true;
    for (int run = 1; run <= runs; ++run) {
        for (int document = 0; document < 2; ++document) {
            NewData();
            if (document == 0) UseEveryList();
            if (!LoadPackedConfiguration(radio)) return 2;
            for (int lossy = 0; lossy < 2; ++lossy)
                ptyPass =
                    ReportPty(comparisons[document * 2 + lossy], run, radio, lossy == 1) && ptyPass;
        }
    }
    for (const PtyComparison& c : comparisons)
        std::printf("pty, %s: %d of %d runs within %.1f x (write/read %.2f..%.2f)\n", c.what,
                    c.within, c.runs, kLossyRatioLimit, c.lowest > c.highest ? 0.0 : c.lowest,
                    c.highest);
    pass = ptyPass && pass;
    SetModalHook({});
    std::printf("%s\n", pass ? "PASS: the program adds less than 0.5% to the wire time, and over "
                               "a clean or a lossy line, in process and through the real serial "
                               "port, a write takes at most 2.0 times a read"
                             : "FAIL");
    return pass ? 0 : 1;
}
