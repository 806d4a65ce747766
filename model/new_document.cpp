#include "model/new_document.h"

#include "model/data_files.h"
#include "model/program_settings.h"
#include "model/record_defaults.h"
#include "model/records.h"
#include "model/value_texts.h"
#include "platform/app_paths.h"
#include "platform/numbers.h"

namespace meridant {

QString DataFileName = QStringLiteral("new.dat");
QString BookFileName = QStringLiteral("new.cb");
bool IsUntitled = true;
bool PasteReady[3] = {false, false, false};

namespace {

std::function<void()>& RadioFlagsReset() {
    static std::function<void()> reset;
    return reset;
}

constexpr int kUhf = 0;
constexpr int kVhf = 1;

}  // namespace

void SetRadioFlagsReset(std::function<void()> reset) { RadioFlagsReset() = std::move(reset); }

void NewData() {
    if (RadioFlagsReset()) RadioFlagsReset()();
    for (bool& ready : PasteReady) ready = false;
    IsUntitled = true;
    DataFileName = QStringLiteral("new.dat");
    BookFileName = QStringLiteral("new.cb");

    // Start from a blank record and a blank table, so that nothing the defaults do not set
    // (entry names, the 5-tone Bot and Eot codes, unused channel slots) is carried over from
    // the previous document.
    CurData = RadioData{};
    Channels.fill(ChannelRec{});
    InitDefaultData();

    ChannelCount = 0;
    InitFmRadioDefaults();
    CreateDefaultChannels();

    if (NoFactoryFile) {
        CopyDataToFileImage();
    } else {
        LoadFactoryDefaults();
    }
}

void InitDefaultData() {
    InitDtmfDefaults();
    InitTwoToneDefaults();
    InitFiveToneDefaults();
    InitOptionDefaults();
    InitScanDefaults();
    InitAlarmDefaults();
    InitCommBookDefaults();
    InitAmDefaults();
    InitMskDefaults();
    ResetWorkModeData();
}

QString MidBandFreqText(int band) {
    const int b = band == kVhf ? kVhf : kUhf;
    const double middle = (static_cast<double>(RoundHalfEven(BandHigh[b])) + BandLow[b]) / 2.0;
    return FormatNumber(middle, QStringLiteral("000.0000"));
}

void CreateDefaultChannels() {
    const int16_t numbers[] = {1, 2, 201, 202, 203, 204, 205, 206};
    const int bands[] = {kUhf, kVhf, kUhf, kVhf, kUhf, kVhf, kUhf, kVhf};
    for (int i = 0; i < 8; ++i) AppendChannel(numbers[i], MidBandFreqText(bands[i]));
}

bool AppendMidBandChannel(int16_t number) {
    if (ChannelCount < 0 || ChannelCount >= kMaxChannels) return false;
    // A fresh record: the slot's former contents (a deleted channel's reserved words) are
    // not carried into the new channel.
    ChannelRec channel;
    channel.Number = number;
    channel.Stored = 1;
    channel.ScanSkip = 0;
    channel.StepIndex = 0;
    channel.Name = QString();
    channel.RxFreq = FreqTextToStored(
        FormatNumber((BandHigh[kUhf] + BandLow[kUhf]) / 2.0, QStringLiteral("000.0000")));
    channel.OffsetDirection = kOffsetNone;
    channel.TxOffset = QStringLiteral("000000000");
    channel.CustomCtcss = kDefaultCustomCtcss;
    channel.PttIdCode = QStringLiteral("00000");
    Channels[static_cast<size_t>(ChannelCount)] = channel;
    ChannelCount = static_cast<int16_t>(ChannelCount + 1);
    return true;
}

QString FactoryFileName(const QString& modelName, int bandIndex) {
    return AppFile(QStringLiteral("\\Init\\") + modelName + QStringLiteral("_") +
                   IntText(bandIndex) + QStringLiteral(".dat"));
}

void LoadFactoryDefaults() {
    const QString own = FactoryFileName(ModelName, BandIndex);
    if (FileExists(own)) {
        LoadFactoryFile(own);
        return;
    }
    const QString fallback = FactoryFileName(QStringLiteral("RIDANT"), 0);
    if (FileExists(fallback)) {
        LoadFactoryFileNewChannels(fallback);
        return;
    }
    // No factory file at all: the defaults stand, as their own snapshot.
    CopyDataToFileImage();
}

}  // namespace meridant
