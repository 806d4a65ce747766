#pragma once
// Documents for transfers: memory channels on their own frequencies, and every list in use, so
// that the transfer plan skips nothing.
#include <QString>
#include <set>

#include "model/channel_table.h"
#include "model/records.h"

namespace meridant::test {

// Appends memory channel `n` (1..200), stored, on its own UHF frequency.
inline void AddStoredChannel(int n) {
    ChannelRec c = NewChannelRec(static_cast<int16_t>(n));
    c.Stored = 1;
    c.RxFreq = QStringLiteral("%1").arg(40000000 + n * 12500, 9, 10, QLatin1Char('0'));
    c.TxOffset = QStringLiteral("000000000");
    c.Name = QStringLiteral("CH%1").arg(n);
    Channels[static_cast<size_t>(ChannelCount)] = c;
    ++ChannelCount;
}

// Every memory channel, FM entry, 2-tone and 5-tone entry of the document in use.
inline void UseEveryList() {
    std::set<int> present;
    for (int i = 0; i < ChannelCount; ++i) present.insert(Channels[static_cast<size_t>(i)].Number);
    for (int n = 1; n <= 200; ++n) {
        if (present.count(n) != 0) continue;
        AddStoredChannel(n);
    }
    for (int i = 0; i < 100; ++i) {
        FmRadioChannel& fm = CurData.FmRadioChannels[static_cast<size_t>(i)];
        fm.Used = 1;
        fm.Freq = QStringLiteral("%1").arg(880000 + i * 1000, 8, 10, QLatin1Char('0'));
    }
    SettingsBlock& settings = CurData.SettingsData;
    for (TwoToneDecodeEntry& e : settings.TwoTone.Entries) {
        e.Empty = 0;
        e.Tone1Freq = 10000;
        e.Name = "TWO";
    }
    for (FiveToneEntry& e : settings.FiveTone.Entries) {
        e.Empty = 0;
        e.CodeLen = 5;
        e.Duration = 70;
        e.Code = "12345";
        e.Name = "FIVE";
    }
}

}  // namespace meridant::test
