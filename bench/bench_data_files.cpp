// Times saving and opening a full data file pair (206 channels).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "model/band_checks.h"
#include "model/data_files.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/record_defaults.h"
#include "model/records.h"
#include "platform/app_paths.h"
#include "platform/message_box.h"

using namespace meridant;

// Exit codes tell the failures apart: 1 when there is no temporary folder, 2 when a save fails, 3
// when an open fails. The folder and its files are removed when dir goes out of scope.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    SetAppPath(dir.path());  // no factory files
    // Answers each message with OK and prints it, so a run never waits for a user.
    SetMsgBoxHook([](const QString& text, MsgButtons, MsgIcon) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return MsgResult::OK;
    });
    InitMessageTexts();
    BandIndex = 0;
    BandText = BandTextOf(0);
    ParseBandLimits();
    NewData();

    // A full table: the 200 memory channels and the six special channels.
    ChannelCount = 0;
    // Channel numbers start at 1 and rows at 0. With the count reset first, channel n lands in row
    // n - 1: channel 1 gets 435.125 and the name CH1 in row 0.
    for (int n = 1; n <= kMaxChannels; ++n) {
        AppendChannel(static_cast<int16_t>(n),
                      n % 2 == 0 ? QStringLiteral("145.5") : QStringLiteral("435.125"));
        Channels[n - 1].Name = QStringLiteral("CH%1").arg(n);
    }

    const int rounds = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 200;
    const QString path = dir.filePath(QStringLiteral("bench.dat"));

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        if (!SaveDataFile(path)) return 2;
    }
    const double saveMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / rounds;

    timer.restart();
    // Reads back the pair the save loop left at the same path, so the saves must run first.
    for (int i = 0; i < rounds; ++i) {
        if (!OpenDataFile(path)) return 3;
    }
    // Nanoseconds to milliseconds per round: 400,000,000 ns over 200 rounds gives 2 ms.
    const double openMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / rounds;

    timer.restart();
    bool modified = false;
    for (int i = 0; i < rounds; ++i) modified |= IsDataModified();
    const double checkMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / rounds;

    std::printf("data file pair of %d channels, %d rounds\n", static_cast<int>(ChannelCount),
                rounds);
    std::printf("save:           %8.3f ms\n", saveMs);
    std::printf("open:           %8.3f ms\n", openMs);
    std::printf("modified check: %8.3f ms (modified: %s)\n", checkMs, modified ? "yes" : "no");
    return 0;
}
