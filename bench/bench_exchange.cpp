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
//   QT_QPA_PLATFORM=offscreen bin/bench_exchange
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
           TheExchange().blocksRewritten == 0;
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
    *readBacks = TheExchange().blocksRewritten;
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

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    meridant::test::PrepareTestEnvironment();
    QApplication app(argc, argv);
    TempProgramFolder folder(true);

    PrepareExchangeDocument();
    NewData();
    FillConfiguration();

    RadioSimulator radio;
    if (!LoadPackedConfiguration(radio)) {
        std::fprintf(stderr, "the configuration does not pack\n");
        return 2;
    }

    auto* port = new SimulatedSerialPort(&radio);
    port->SetWireBaud(kBaud);
    RadioLink link(port);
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
    SetModalHook({});
    std::printf("%s\n", pass ? "PASS: the program adds less than 0.5% to the wire time, and over "
                               "a clean or a lossy line a write takes at most 2.0 times a read"
                             : "FAIL");
    return pass ? 0 : 1;
}
