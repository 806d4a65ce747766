// What the low-latency request on open is worth: a full read and a full write against the radio
// simulator at 9600 baud, once with the replies handed over as soon as they have passed the
// line, and once through a USB serial adapter whose latency timer holds them back: such an
// adapter passes what it has received from the line to the computer only when its timer runs
// out, every 16 ms (the usual default), or every 1 ms once the driver has honoured the
// low-latency request. The program cannot set an adapter's timer in a test; this shows what the
// user gains where the driver honours the request.
//
// The adapter is modelled as a timer ticking every `latency` ms from the moment the port opens;
// at each tick the bytes received so far go to the computer (a reply of at most 22 bytes never
// fills the adapter's buffer, which would send at once). Frames to the radio are not held.
//
// Prints, for each run, the wall-clock time of the transfer (from the command to the result
// message) against its wire time (bytes on the wire x 10 / 9600 s), as a ratio. The exit code
// is 1 when a transfer did not end as it should.
//
//   QT_QPA_PLATFORM=offscreen bin/bench_adapter_latency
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
#include "support/radio_simulator.h"
#include "support/temp_program_folder.h"
#include "support/test_environment.h"

using namespace meridant;
using namespace meridant::bench;
using meridant::test::RadioSimulator;
using meridant::test::SimulatedSerialPort;

namespace {

// The USB serial adapter between the program and the line (the simulated port with the wire
// emulated). With a latency of 0 it hands every byte over at once.
class LatencyAdapter : public SerialPort {
public:
    LatencyAdapter(SimulatedSerialPort* line, QObject* parent = nullptr)
        : SerialPort(parent), line_(line) {
        line_->setParent(this);
        connect(line_, &SerialPort::OnComm, this, [this] { FromLine(); });
    }

    void SetLatencyMs(int ms) { latencyNs_ = int64_t{ms} * 1000000; }

protected:
    bool OpenDevice(int port, const QString& settings, int, QString* error) override {
        line_->SetCommPort(port);
        line_->SetSettings(settings);
        if (!line_->SetPortOpen(true)) {
            *error = line_->ErrorText();
            return false;
        }
        line_->SetRThreshold(1);
        originNs_ = NowNs();
        ++generation_;
        return true;
    }
    void CloseDevice() override {
        held_.clear();
        ++generation_;
        line_->SetPortOpen(false);
    }
    bool IsDeviceOpen() const override { return line_->PortOpen(); }
    bool WriteDevice(const QByteArray& bytes) override { return line_->Output(bytes); }
    void DiscardDeviceOutput() override { line_->ClearOutput(); }

private:
    void FromLine() {
        held_.append(line_->Input());
        if (latencyNs_ <= 0) {
            Received(std::exchange(held_, QByteArray()));
            return;
        }
        if (flushPending_) return;
        // The next tick of the adapter's timer.
        const int64_t now = NowNs();
        const int64_t tickNs = originNs_ + ((now - originNs_) / latencyNs_ + 1) * latencyNs_;
        const int waitMs = static_cast<int>(std::max<int64_t>((tickNs - now) / 1000000 - 1, 0));
        flushPending_ = true;
        QTimer::singleShot(waitMs, Qt::PreciseTimer, this,
                           [this, tickNs, generation = generation_] { Flush(tickNs, generation); });
    }

    void Flush(int64_t tickNs, uint64_t generation) {
        while (NowNs() < tickNs) {
        }
        flushPending_ = false;
        if (generation != generation_ || held_.isEmpty()) return;
        Received(std::exchange(held_, QByteArray()));
    }

    SimulatedSerialPort* line_;
    int64_t latencyNs_ = 0;
    int64_t originNs_ = 0;
    uint64_t generation_ = 0;
    bool flushPending_ = false;
    QByteArray held_;
};

struct Result {
    bool ok = false;
    int frames = 0;
    double wireMs = 0;
    double wallMs = 0;
    double Ratio() const { return wireMs > 0 ? wallMs / wireMs : 0; }
};

// Runs one operation from its command to the result message.
Result Run(int32_t op, SimulatedSerialPort* line, RadioSimulator* radio) {
    Result r;
    radio->ClearLog();
    line->ResetTimings();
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
    SetMsgBoxHook({});

    r.ok = resultText == LangText(op == kCommRead ? 2004 : 2005) && radio->Violations().isEmpty();
    r.frames = static_cast<int>(radio->Frames().size());
    r.wireMs = static_cast<double>(line->Timings().wireBytes) * 10 * 1000 / kBaud;
    r.wallMs = static_cast<double>(resultNs - startNs) / 1e6;
    return r;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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

    auto* line = new SimulatedSerialPort(&radio);
    line->SetWireBaud(kBaud);
    auto* adapter = new LatencyAdapter(line);
    RadioLink link(adapter);
    link.Serve(TheExchange());
    // The progress window is loaded (its load sends the first frame) but not shown.
    SetModalHook([](QDialog*) { return 0; });

    struct Setting {
        int latencyMs;
        const char* what;
    };
    const Setting settings[] = {
        {0, "replies handed over at once"},
        {16, "adapter latency timer 16 ms (low latency not honoured)"},
        {1, "adapter latency timer 1 ms (low latency honoured)"},
    };
    bool pass = true;
    std::printf("Full transfers at %d baud; ratio = wall-clock time / wire time\n", kBaud);
    for (const Setting& s : settings) {
        adapter->SetLatencyMs(s.latencyMs);
        std::printf("%s\n", s.what);
        for (int32_t op : {kCommRead, kCommWrite}) {
            const Result r = Run(op, line, &radio);
            pass = pass && r.ok;
            std::printf("  %-5s %s: %4d frames, wire %8.1f ms, wall %8.1f ms, ratio %.3f\n",
                        op == kCommRead ? "read" : "write", r.ok ? "ok" : "FAILED", r.frames,
                        r.wireMs, r.wallMs, r.Ratio());
            std::fflush(stdout);
        }
    }
    SetModalHook({});
    return pass ? 0 : 1;
}
