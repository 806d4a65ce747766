/*
 * Edits the channel table held in the globals Channels and ChannelCount, and repairs settings that
 * point into it. Rows are found by their Number, not by position, and only the first ChannelCount
 * rows are in use. Grid edits go through SetChannelCell, while cut, copy and paste pass one record
 * through ChannelClipboard. Deleting or pasting does not touch the references elsewhere in
 * CurData; FixChannelRefs mends those to channels, and FixChannelSignalRefs and
 * FixAlarmFiveToneRef those to signalling entries, each as a separate call.
 */
#include "model/channel_table.h"

#include <cmath>
#include <optional>

#include "model/band_checks.h"
#include "model/new_document.h"
#include "model/value_texts.h"
#include "platform/main_window_api.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

namespace meridant {

// Stored tells whether the clipboard is filled: 1 means there is a channel to paste, and with any
// other value PasteChannel deletes its target instead.
ChannelRec ChannelClipboard;

namespace {

// The highest channel number that settings may refer to: the table's upper index minus one.
constexpr int kHighestReferableChannel = kMaxChannels - 2;  // 204
constexpr int kDcsPositions = 2 * kDcsCodeCount;            // codes 0..511, normal then inverted

// Clamps the count to the table size, so that loops over it stay inside the array even when
// ChannelCount holds a bad value.
int UsedCount() {
    return ChannelCount < 0 ? 0 : (ChannelCount > kMaxChannels ? kMaxChannels : ChannelCount);
}

ChannelRec& ChannelAt(int index) { return Channels[static_cast<size_t>(index)]; }

// Returns the row of the first match, so with duplicate numbers the later rows are not reached; -1
// means no such channel.
int IndexOfNumber(int number) {
    for (int i = 0; i < UsedCount(); ++i) {
        if (ChannelAt(i).Number == number) return i;
    }
    return -1;
}

// A grid value as a 16-bit number: a number is rounded (halves to even), a text parsed.
std::optional<int16_t> CellNumber(const QVariant& value) {
    std::optional<int> number;
    const int type = value.typeId();
    if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        number = ToInteger(value.toString());
    } else {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // The range is tested before rounding, so that a huge value is never converted to an
        // integer, and again after it: 32767.5 passes here but rounds to the even 32768 and is
        // refused, while -32768.5 rounds to -32768 and is accepted.
        if (ok && std::isfinite(d) && d >= -32768.5 && d <= 32767.5) {
            const long long rounded = RoundHalfEven(d);
            if (rounded >= -32768 && rounded <= 32767) number = static_cast<int>(rounded);
        }
    }
    if (!number) return std::nullopt;
    return static_cast<int16_t>(*number);
}

void SetWord(int16_t& field, const QVariant& value) {
    // A value that gives no number leaves the field as it was.
    if (const std::optional<int16_t> number = CellNumber(value)) field = *number;
}

void SetTone(int16_t& toneType, int16_t& ctcssIndex, int16_t& dcsCode, int16_t& dcsInverted,
             const QVariant& value, int subKind) {
    switch (subKind) {
        case kToneTypeCell:
            SetWord(toneType, value);
            break;
        case kToneCtcss:
            SetWord(ctcssIndex, value);
            break;
        case kToneDcs:
            if (const std::optional<int16_t> position = CellNumber(value)) {
                // One grid position carries both code and polarity. With 512 codes, position 530
                // is split into code 18 with the inverted flag 1; GetChannelToneField joins them
                // again. A position out of range changes neither field.
                if (*position >= 0 && *position < kDcsPositions) {
                    dcsCode = static_cast<int16_t>(*position % kDcsCodeCount);
                    dcsInverted = static_cast<int16_t>(*position / kDcsCodeCount);
                }
            }
            break;
        default:
            break;
    }
}

// The record keeps no transmit frequency, only a direction and an offset from the receive
// frequency. Receive 450 with 455 typed gives direction plus and offset 5.
void SetTxFreqCell(ChannelRec& channel, QVariant& value) {
    const QString rx = StoredToFreqText(channel.RxFreq.Text());
    const QString tx = CheckFreqInLimits(value.toString(), true);
    QString offset;
    const std::optional<double> rxValue = ParseNumber(rx);
    const std::optional<double> txValue = ParseNumber(tx);
    if (!rx.isEmpty() && !tx.isEmpty() && rxValue && txValue) {
        if (*rxValue == *txValue) {
            channel.OffsetDirection = kOffsetNone;
        } else {
            channel.OffsetDirection = *rxValue > *txValue ? kOffsetMinus : kOffsetPlus;
        }
        offset = FormatNumber(std::fabs(*txValue - *rxValue), QStringLiteral("#0.00000"));
    }
    // The difference passes through CalcTxOffset, which needs the direction set above and checks
    // the sum against the limits once more.
    channel.TxOffset = FreqTextToStored(CalcTxOffset(offset, rx, channel.OffsetDirection, true));
    // Hands the offset text back to the caller in place of the frequency that was typed.
    value = offset;
}

bool TwoToneDefined(int index) {
    return index >= 0 && index < kTwoToneEntryCount &&
           CurData.SettingsData.TwoTone.Entries[static_cast<size_t>(index)].Empty == 0;
}

bool FiveToneDefined(int index) {
    return index >= 0 && index < kFiveToneEntryCount &&
           CurData.SettingsData.FiveTone.Entries[static_cast<size_t>(index)].Empty == 0;
}

bool MskValid(int index) {
    // This flag has the opposite sense to the tone entries: Valid is 1 for a usable entry, while
    // Empty is 0 for one.
    return index >= 0 && index < kMskEntryCount &&
           CurData.Msk.Entries[static_cast<size_t>(index)].Valid == 1;
}

// A stored channel reference (channel number - 1) re-pointed to an existing channel.
int RepairedRef(int ref) {
    const int found = FindChannelInBand(ref + 1);
    // References are zero-based while channel numbers start at 1: reference 4 looks up channel 5.
    // When no channel qualifies the result is 0, not -1.
    return found == 0 ? 0 : found - 1;
}

}  // namespace

bool ChannelExists(int number) { return IndexOfNumber(number) >= 0; }

// Returns `number` itself if such a channel exists, otherwise the last eligible one in table
// order, which need not be the nearest or the highest. With rows 1, 3 and 7, a search for 5 gives
// 7. It returns 0 when no row qualifies.
int FindChannelInBand(int number) {
    int last = 0;
    for (int i = 0; i < UsedCount(); ++i) {
        const int n = ChannelAt(i).Number;
        if (n <= kHighestReferableChannel) {
            last = n;
            if (n == number) return number;
        }
    }
    return last;
}

bool AddChannelWithFreq(int16_t number, const QString& freqText) {
    // Taken before the append, since the new row is expected at the old end of the table.
    const int index = UsedCount();
    if (!AppendMidBandChannel(number)) return false;
    ChannelAt(index).RxFreq = FreqTextToStored(CheckFreqInBands(freqText, true));
    return true;
}

bool DeleteChannel(int number) {
    // This test comes before the lookup, so with one normal channel left even an unknown number
    // brings up the message.
    if (CountNormalChannels() <= 1) {
        MsgBox(QStringLiteral("Must retain the one channels!"), MsgButtons::OK, MsgIcon::None);
        return false;
    }
    const int index = IndexOfNumber(number);
    if (index < 0) return false;
    const int count = UsedCount();
    // Closes the gap and keeps the row order. The old last row stays in the array, hidden only by
    // the lower count.
    for (int i = index; i < count - 1; ++i) ChannelAt(i) = ChannelAt(i + 1);
    ChannelCount = static_cast<int16_t>(count - 1);
    return true;
}

ChannelRec NewChannelRec(int16_t number) {
    ChannelRec channel;
    channel.Number = number;
    channel.RxFreq = QStringLiteral("FFFFFFFFF");
    channel.TxOffset = QStringLiteral("000000000");
    channel.Name = QStringLiteral("      ");
    channel.PttIdCode = QStringLiteral("00000");
    channel.CustomCtcss = kDefaultCustomCtcss;
    return channel;
}

int16_t GetChannelToneField(int number, const QString& key) {
    const int index = IndexOfNumber(number);
    // A missing channel and an unknown key both give 0, which callers cannot tell from a stored 0.
    if (index < 0) return 0;
    const ChannelRec& c = ChannelAt(index);
    if (key == QLatin1String("De_CTC_Type")) return c.DeToneType;
    if (key == QLatin1String("De_CTCSS")) return c.DeCtcssIndex;
    if (key == QLatin1String("De_CDCSS")) {
        return static_cast<int16_t>(kDcsCodeCount * c.DeDcsInverted + c.DeDcsCode);
    }
    if (key == QLatin1String("En_CTC_Type")) return c.EnToneType;
    if (key == QLatin1String("En_CTCSS")) return c.EnCtcssIndex;
    if (key == QLatin1String("En_CDCSS")) {
        return static_cast<int16_t>(kDcsCodeCount * c.EnDcsInverted + c.EnDcsCode);
    }
    return 0;
}

void SetChannelCell(int number, QVariant& value, int column, int subKind) {
    const int index = IndexOfNumber(number);
    if (index < 0) {
        MsgBox(QStringLiteral("No Find Data!"), MsgButtons::OK, MsgIcon::None);
        return;
    }
    ChannelRec channel = ChannelAt(index);
    // Set before the column is looked at, so even a refused value or an unknown column marks the
    // channel as stored, which CopyChannel requires.
    channel.Stored = 1;
    switch (column) {
        case kColRxFreq:
            channel.RxFreq = FreqTextToStored(CheckFreqInBands(value.toString(), true));
            break;
        case kColTxFreq:
            SetTxFreqCell(channel, value);
            break;
        case kColName: {
            const QString name = TrimFixed(value.toString());
            // The name is kept exactly six characters wide: a shorter one is padded with blanks, a
            // longer one cut.
            channel.Name = name.size() >= 6 ? name.left(6) : name.leftJustified(6, u' ');
            break;
        }
        case kColStep:
            SetWord(channel.StepIndex, value);
            break;
        case kColBandwidth:
            SetWord(channel.Bandwidth, value);
            break;
        case kColPower:
            SetWord(channel.PowerIndex, value);
            break;
        case kColSignalType:
            SetWord(channel.SignalType, value);
            break;
        case kColCustomCtcss:
            SetWord(channel.CustomCtcss, value);
            break;
        case kColDecodeTone:
            SetTone(channel.DeToneType, channel.DeCtcssIndex, channel.DeDcsCode,
                    channel.DeDcsInverted, value, subKind);
            break;
        case kColEncodeTone:
            SetTone(channel.EnToneType, channel.EnCtcssIndex, channel.EnDcsCode,
                    channel.EnDcsInverted, value, subKind);
            break;
        default:
            break;
    }
    ChannelAt(index) = channel;
}

void CopyChannel(int grid, int number) {
    if (grid != kChannelGrid) return;
    for (int i = 0; i < UsedCount(); ++i) {
        if (ChannelAt(i).Number == number && ChannelAt(i).Stored == 1) {
            ChannelClipboard = ChannelAt(i);
            return;
        }
    }
    // Only the flag is cleared; the other fields keep the previous copy, so test Stored before
    // using them.
    ChannelClipboard.Stored = 0;
}

void CutChannel(int grid, int number) {
    if (grid != kChannelGrid) return;
    CopyChannel(grid, number);
    // Deletes only what was really copied. If DeleteChannel refuses because it is the last normal
    // channel, the clipboard still holds the copy.
    if (ChannelClipboard.Stored == 1) DeleteChannel(number);
}

void PasteChannel(int grid, int number) {
    if (grid != kChannelGrid) return;
    if (ChannelClipboard.Stored != 1) {
        DeleteChannel(number);
        return;
    }
    if (number < 1 || number > kMaxChannels) return;
    ChannelRec pasted = ChannelClipboard;
    // The copy takes the target's number; keeping the source's would create a duplicate that
    // lookups by number miss.
    pasted.Number = static_cast<int16_t>(number);
    const int index = IndexOfNumber(number);
    if (index >= 0) {
        ChannelAt(index) = pasted;
        return;
    }
    const int count = UsedCount();
    if (count >= kMaxChannels) return;
    // A new number goes to the end of the table, so rows are not necessarily sorted by number.
    ChannelAt(count) = pasted;
    ChannelCount = static_cast<int16_t>(count + 1);
}

void FixChannelRefs() {
    OptionRec& options = CurData.SettingsData.Options;
    options.MemoryChannel1 = static_cast<int16_t>(RepairedRef(options.MemoryChannel1));
    options.MemoryChannel2 = static_cast<int16_t>(RepairedRef(options.MemoryChannel2));
    CurData.PriorityChannel = static_cast<int16_t>(RepairedRef(CurData.PriorityChannel));
    AlarmRec& alarm = CurData.SettingsData.Alarm;
    // The narrowing to a byte is harmless, because the highest referable channel, 204, gives
    // reference 203.
    alarm.EmergencyChannel = static_cast<uint8_t>(RepairedRef(alarm.EmergencyChannel));
    ScanRec& scan = CurData.SettingsData.Scan;
    scan.PriorityCh1 = static_cast<uint8_t>(RepairedRef(scan.PriorityCh1));
    scan.PriorityCh2 = static_cast<uint8_t>(RepairedRef(scan.PriorityCh2));
}

int FirstDefinedTwoTone(int defaultIndex) {
    for (int i = 0; i < kTwoToneEntryCount; ++i) {
        if (TwoToneDefined(i)) return i;
    }
    return defaultIndex;
}

int FirstDefinedFiveTone(int defaultIndex) {
    for (int i = 0; i < kFiveToneEntryCount; ++i) {
        if (FiveToneDefined(i)) return i;
    }
    return defaultIndex;
}

int CheckTwoToneRef(int index, int fallback) { return TwoToneDefined(index) ? index : fallback; }

int CheckFiveToneRef(int index, int fallback) { return FiveToneDefined(index) ? index : fallback; }

int CheckMskRef(int index) {
    int first = -1;
    for (int i = 0; i < kMskEntryCount; ++i) {
        // One pass serves both answers. With entries 2 and 5 valid, index 5 is returned as it is,
        // while index 3 yields 2; with none valid the result is 0.
        if (first == -1 && MskValid(i)) first = i;
        if (i == index && MskValid(i)) return index;
    }
    return first >= 0 ? first : 0;
}

void FixChannelSignalRefs() {
    const int twoTone = FirstDefinedTwoTone(0);
    const int fiveTone = FirstDefinedFiveTone(0);
    for (int i = 0; i < UsedCount(); ++i) {
        ChannelRec& c = ChannelAt(i);
        // Only the code that the channel's signal type uses is repaired; the codes for the other
        // types may still point at undefined entries.
        switch (c.SignalType) {
            case kSignalTwoTone:
                c.TwoToneCode = static_cast<int16_t>(CheckTwoToneRef(c.TwoToneCode, twoTone));
                break;
            case kSignalFiveTone:
                c.FiveToneCode = static_cast<int16_t>(CheckFiveToneRef(c.FiveToneCode, fiveTone));
                break;
            case kSignalMsk:
                c.MskCode = static_cast<int16_t>(CheckMskRef(c.MskCode));
                break;
            default:
                break;
        }
    }
    // The list is redrawn after the whole table is done, and skipped when there is no main window.
    if (MainWindowApi* window = MainWindow()) window->ReShowListByData();
}

void FixAlarmFiveToneRef() {
    const int fiveTone = FirstDefinedFiveTone(0);
    AlarmRec& alarm = CurData.SettingsData.Alarm;
    // IdCode is an index into the five-tone entries only for this type, so for other types it is
    // left alone.
    if (alarm.IdSignalType == 2) {
        alarm.IdCode = static_cast<uint8_t>(CheckFiveToneRef(alarm.IdCode, fiveTone));
    }
}

}  // namespace meridant
