// Times the channel grid's full refill (ShowListByData, with the FM and AM lists) and its
// redraw from the channel table (ReShowListByData) with all 206 channels in use. The target is
// well under one frame (16 ms) in a release build.
//
//   QT_QPA_PLATFORM=offscreen bin/bench_grids [rounds]
#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "mainwin/channel_grid.h"
#include "mainwin/list_grids.h"
#include "model/band_checks.h"
#include "model/channel_table.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "platform/app_paths.h"

using namespace meridant;

namespace {

// Every channel number in use, with a spread of settings so that every cell rule runs.
void FillAllChannels() {
    // The count doubles as the next write index below, so it must start at zero. After the loop it
    // equals kMaxChannels, and slot n - 1 holds channel n.
    ChannelCount = 0;
    for (int n = 1; n <= kMaxChannels; ++n) {
        ChannelRec c = NewChannelRec(static_cast<int16_t>(n));
        c.Stored = 1;
        // Steps of 125 kHz from 400 MHz. Channel 1 gives 400125, which times 100 and padded to
        // nine digits becomes "040012500".
        const int khz = 400000 + (n * 125) % 80000;
        c.RxFreq = QStringLiteral("%1").arg(khz * 100, 9, 10, QLatin1Char('0'));
        c.TxOffset = QStringLiteral("000500000");
        c.OffsetDirection = static_cast<int16_t>(n % 3);
        c.Name = QStringLiteral("CH%1").arg(n);
        c.StepIndex = static_cast<int16_t>(n % 9);
        c.Bandwidth = static_cast<int16_t>(n % 2);
        c.PowerIndex = static_cast<int16_t>(n % 2);
        c.DeToneType = static_cast<int16_t>(n % 3);
        c.DeCtcssIndex = static_cast<int16_t>(n % 52);
        c.DeDcsCode = static_cast<int16_t>(n % 512);
        // One ahead of DeToneType modulo 3, so the two types differ on every row: channel 3 gets 0
        // and 1.
        c.EnToneType = static_cast<int16_t>((n + 1) % 3);
        // The factor 7 shares no divisor with 52, so all 52 indexes still occur, but mostly unlike
        // the decode side: channel 10 has 10 there and 70 % 52 = 18 here.
        c.EnCtcssIndex = static_cast<int16_t>((n * 7) % 52);
        c.EnDcsCode = static_cast<int16_t>((n * 13) % 512);
        c.EnDcsInverted = static_cast<int16_t>(n % 2);
        c.SignalType = static_cast<int16_t>(n % 5);
        Channels[static_cast<size_t>(ChannelCount)] = c;
        ++ChannelCount;
    }
}

struct Timing {
    double mean = 0;
    double best = 0;
    double worst = 0;
};

// Needs at least one round, since the mean divides by the number of samples and the extremes are
// read from the list. main clamps its argument for this.
Timing Measure(int rounds, const std::function<void()>& work) {
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(rounds));
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        // The time is read before the event loop runs, so work the call only queued is left out of
        // the sample. Processing it here keeps it from piling up over the rounds.
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    Timing t;
    for (const double v : ms) t.mean += v;
    t.mean /= static_cast<double>(ms.size());
    t.best = *std::min_element(ms.begin(), ms.end());
    t.worst = *std::max_element(ms.begin(), ms.end());
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin when constructed. A value the
    // user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi yields 0 for text that is no number, which is raised to 1. Without an argument 50
    // rounds run.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 50;

    // The language files lie beside the executable, as in the program folder.
    SetAppPath(QCoreApplication::applicationDirPath());
    ParseBandLimits();
    NewData();
    FillAllChannels();

    QWidget window;
    auto* box = new QVBoxLayout(&window);
    QWidget* places[3];
    for (QWidget*& place : places) {
        place = new QWidget(&window);
        // A layout built with a widget as parent installs itself on it, so no pointer is kept.
        new QVBoxLayout(place);
        box->addWidget(place);
    }
    auto* channels = new ChannelGridController(places[0]);
    new ListGridsController(places[1], places[2], channels);
    window.resize(1200, 800);
    window.show();
    // This first fill and the event pass after it keep the cost of the first showing out of the
    // samples.
    channels->ShowListByData();
    QCoreApplication::processEvents();

    const Timing full = Measure(rounds, [channels] { channels->ShowListByData(); });
    // The redraw after a wholesale change: every cell text changes once and back again.
    bool flip = false;
    const Timing redraw = Measure(rounds, [channels, &flip] {
        // The first round writes 1 and "Z", the second 0 and "Y", so each round differs from the
        // one before. Writing the table is part of the timed work.
        flip = !flip;
        for (int i = 0; i < ChannelCount; ++i) {
            Channels[static_cast<size_t>(i)].PowerIndex = static_cast<int16_t>(flip ? 1 : 0);
            Channels[static_cast<size_t>(i)].Name =
                flip ? QStringLiteral("Z") : QStringLiteral("Y");
        }
        channels->ReShowListByData();
    });
    // The table stays as the last redraw round left it, so these calls meet the same data each
    // time.
    const Timing unchanged = Measure(rounds, [channels] { channels->ReShowListByData(); });

    std::printf("channels: %d, rounds: %d (times in ms: mean / best / worst)\n", ChannelCount,
                rounds);
    std::printf("ShowListByData:                 %8.3f / %8.3f / %8.3f\n", full.mean, full.best,
                full.worst);
    std::printf("ReShowListByData (rows change): %8.3f / %8.3f / %8.3f\n", redraw.mean, redraw.best,
                redraw.worst);
    std::printf("ReShowListByData (unchanged):   %8.3f / %8.3f / %8.3f\n", unchanged.mean,
                unchanged.best, unchanged.worst);
    return 0;
}
