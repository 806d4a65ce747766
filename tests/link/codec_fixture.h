#pragma once
// Shared set-up of the radio image tests: a new document of the default model and band, the
// image at its start pattern, and small helpers to look at image bytes.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "link/image/radio_image.h"
#include "model/band_checks.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"

namespace meridant::test {

using Bytes = std::vector<uint8_t>;

inline Bytes ImageBytes(int address, int count) {
    return Bytes(RadioImage.begin() + address, RadioImage.begin() + address + count);
}

inline void SetImageBytes(int address, const Bytes& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) RadioImage[address + i] = bytes[i];
}

// Address of the first byte in [first, last] where two images differ; nothing when equal.
inline std::optional<int> FirstDifference(const std::array<uint8_t, kRadioImageSize>& a,
                                          const std::array<uint8_t, kRadioImageSize>& b,
                                          int first = 0, int last = kRadioImageSize - 1) {
    for (int i = first; i <= last; ++i)
        if (a[i] != b[i]) return i;
    return std::nullopt;
}

inline QString Hex(int address) { return QString::number(address, 16).toUpper(); }

// The messages the section packers report, in order.
struct PackMessages {
    QStringList told;
    PackReport Report() {
        return [this](const QString& message) { told << message; };
    }
};

inline void UseBandVariant(int band) {
    BandIndex = band;
    BandText = BandTextOf(band);
    ParseBandLimits();
}

inline ChannelRec* FindChannel(int number) {
    for (int k = 0; k < ChannelCount; ++k)
        if (Channels[k].Number == number) return &Channels[k];
    return nullptr;
}

class CodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        NoFactoryFile = true;
        LangIndex = 1;
        InitMessageTexts();
        ModelName = QStringLiteral("RIDANT");
        UseBandVariant(0);
        NewData();
        RadioImage.fill(0);
        InitCommData();
        PackOk = true;
    }

    // A configuration with nothing in use: no channels, FM, AM, 2-tone, 5-tone or MSK entry.
    static void ClearLists() {
        ChannelCount = 0;
        for (auto& fm : CurData.FmRadioChannels) fm.Used = 0;
        for (auto& e : CurData.SettingsData.TwoTone.Entries) e.Empty = 1;
        for (auto& e : CurData.SettingsData.FiveTone.Entries) e.Empty = 1;
        for (auto& e : CurData.Msk.Entries) e.Valid = 0;
        for (auto& am : CurData.AmChannelFreqs) am = "";
    }

    // Replaces the channel table by the given channels.
    static void SetChannels(const std::vector<ChannelRec>& channels) {
        for (size_t k = 0; k < channels.size(); ++k) Channels[k] = channels[k];
        ChannelCount = static_cast<int16_t>(channels.size());
    }

    // A stored channel with a receive frequency and otherwise blank fields.
    static ChannelRec Channel(int number, const char* rx = "043512500") {
        ChannelRec c;
        c.Number = static_cast<int16_t>(number);
        c.Stored = 1;
        c.RxFreq = rx;
        c.TxOffset = "000000000";
        c.PttIdCode = "00000";
        c.CustomCtcss = 1511;
        return c;
    }
};

}  // namespace meridant::test
