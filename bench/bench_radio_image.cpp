// Times packing a full configuration into the radio image (SetCommData over a fresh start
// pattern) and unpacking the image back (GetCommData). Every list is full: 206 channels, 101
// FM and 100 AM entries, 32 2-tone and MSK entries, 100 5-tone entries and a book of 128.
// The machine is shared, so each figure is the best of several batches.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "link/image/radio_image.h"
#include "model/band_checks.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/record_defaults.h"
#include "model/records.h"
#include "platform/app_paths.h"
#include "platform/message_box.h"

using namespace meridant;

namespace {

// Starts from a new document and then overwrites its lists. The channel count is reset first
// because the name is set at index n - 1, which relies on the nth append landing there.
void FullConfiguration() {
    NewData();
    ChannelCount = 0;
    for (int n = 1; n <= kMaxChannels; ++n) {
        AppendChannel(static_cast<int16_t>(n),
                      n % 2 == 0 ? QStringLiteral("145.5") : QStringLiteral("435.125"));
        Channels[n - 1].Name = QStringLiteral("CH%1").arg(n);
    }
    RadioData& d = CurData;
    for (int i = 0; i < kFmRadioChannelCount; ++i) {
        // Both the flag and a frequency are set for each entry. The number is padded to seven
        // digits behind a fixed zero: entry 0 becomes "00880000" and entry 100 "00980000".
        d.FmRadioChannels[i].Used = 1;
        d.FmRadioChannels[i].Freq =
            QStringLiteral("0%1").arg(880000 + 1000 * i, 7, 10, QChar(u'0'));
    }
    // Runs from "118.0000" to "135.0000" and then starts over, so entry 18 repeats entry 0.
    for (int i = 0; i < kAmChannelCount; ++i)
        d.AmChannelFreqs[i] = QStringLiteral("1%1.0000").arg(18 + i % 18);
    for (auto& e : d.SettingsData.TwoTone.Entries) {
        e.Empty = 0;
        e.Name = "TWO";
    }
    for (auto& e : d.SettingsData.FiveTone.Entries) {
        e.Empty = 0;
        // Kept equal to the number of digits in Code.
        e.CodeLen = 5;
        e.Code = "12345";
        e.Name = "FIVE";
    }
    for (auto& e : d.Msk.Entries) {
        e.Valid = 1;
        e.IndividualId = "1234";
        e.GroupId = "ABCD";
        e.MessageCode = "HELLO";
        e.Name = "MSK";
    }
    for (int i = 0; i < kCommBookCount; ++i) {
        // Ids run from 10000 to 10127, so each has five digits and none repeats.
        d.CommBook[i].CallId = QStringLiteral("%1").arg(10000 + i);
        d.CommBook[i].Name = QStringLiteral("B%1").arg(i);
    }
}

template <typename Step>
double BestMicroseconds(int batches, int rounds, Step step) {
    double best = 1e300;
    for (int b = 0; b < batches; ++b) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i) step();
        // Nanoseconds become microseconds for a single step: a batch of 200 rounds taking
        // 2,000,000 ns counts as 10 us.
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e3 / rounds);
    }
    return best;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    SetAppPath(dir.path());  // no factory files
    int messages = 0;
    // Answers each message at once, so the run does not wait for a user, and counts it so that
    // main can give up after packing.
    SetMsgBoxHook([&messages](const QString& text, MsgButtons, MsgIcon) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++messages;
        return MsgResult::OK;
    });
    InitMessageTexts();
    BandIndex = 0;
    BandText = BandTextOf(0);
    ParseBandLimits();
    FullConfiguration();

    const int rounds = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 200;
    const int batches = 7;
    // Unpacking writes into the global document, so both parts are saved here and put back before
    // each unpack round.
    const RadioData configuration = CurData;
    const ChannelTable channels = Channels;

    const double packUs = BestMicroseconds(batches, rounds, [] {
        InitCommData();
        // Set again each round, so the check below speaks for the last round, while the message
        // count covers them all.
        PackOk = true;
        SetCommData();
    });
    if (!PackOk || messages > 0) return 2;
    const auto packed = RadioImage;

    const double unpackUs = BestMicroseconds(batches, rounds, [&] {
        CurData = configuration;
        Channels = channels;
        GetCommData();
    });
    // Unpacking must leave the image as packed and end with the full channel count, or the timing
    // is not reported.
    if (RadioImage != packed || ChannelCount != kMaxChannels) return 3;

    // Times the restoring of the document alone. The unpack figure includes the same two copies,
    // so this is subtracted when printing: 50 us measured with 5 us of copying is shown as 45.
    const double copyUs = BestMicroseconds(batches, rounds, [&] {
        CurData = configuration;
        Channels = channels;
    });

    std::printf("radio image of a full configuration, best of %d batches of %d rounds\n", batches,
                rounds);
    std::printf("pack (start pattern and SetCommData): %8.1f us\n", packUs);
    std::printf("unpack (GetCommData):                 %8.1f us\n", unpackUs - copyUs);
    return 0;
}
