#pragma once
// Operations on the channel table Channels (entries 0..ChannelCount-1 in use, unsorted, each
// channel number at most once): look-ups, adding and deleting channels, writing one grid cell
// into a channel, copy, cut and paste of whole channels through a one-record clipboard, and
// the repair of the settings that refer to channels and to signalling entries.
#include <QString>
#include <QVariant>
#include <cstdint>

#include "model/records.h"

namespace meridant {

// The channel clipboard; its Stored word is its state: 1 holds a channel, anything else is
// empty. Empty at start; a new document does not clear it.
extern ChannelRec ChannelClipboard;

// Grid indexes of the clipboard operations: only the channel grid acts.
inline constexpr int kChannelGrid = 0;

// True when a channel in use has number `number`.
bool ChannelExists(int number);
// `number` when a channel in use carries it and it is at most 204; otherwise the number of the
// last channel in table order numbered at most 204; 0 when there is none.
int FindChannelInBand(int number);

// Appends channel `number` in the middle of the UHF band, then gives it the receive frequency
// `freqText` (tested against the bands, with a warning when it is replaced). False when the
// table is full. The caller has made sure the number is new.
bool AddChannelWithFreq(int16_t number, const QString& freqText);

// Removes channel `number`, closing the gap. Refused with "Must retain the one channels!" while
// at most one memory channel exists; a number not in the table is passed over. True when a
// channel was removed.
bool DeleteChannel(int number);

// A blank channel record of number `number`; the table is not touched.
ChannelRec NewChannelRec(int16_t number);

// A tone setting of channel `number` for the grid's tone lists: "De_CTC_Type", "De_CTCSS",
// "De_CDCSS", "En_CTC_Type", "En_CTCSS", "En_CDCSS" (the DCS ones as 512 x inverted + code).
// 0 for a missing channel or any other key.
int16_t GetChannelToneField(int number, const QString& key);

// The grid columns SetChannelCell writes.
enum ChannelColumn {
    kColRxFreq = 1,
    kColTxFreq = 2,
    kColName = 3,
    kColStep = 4,
    kColBandwidth = 5,
    kColPower = 7,
    kColDecodeTone = 8,
    kColEncodeTone = 9,
    kColSignalType = 10,
    kColCustomCtcss = 11,
};
// Sub-kinds of the tone columns: the tone type itself, or the value of the tone type the cell
// shows: kToneCtcss the CTCSS index, kToneDcs the DCS position (512 x inverted + code).
inline constexpr int kToneTypeCell = 0;

// Writes one grid cell into channel `number` and marks the channel stored. Column 2 takes a
// transmit frequency text and gives back, in `value`, the offset text it stored. A number not
// in the table shows "No Find Data!" and changes nothing. A numeric column given a value that
// is not a 16-bit number (or a DCS position outside 0..1023) leaves its field as it was.
void SetChannelCell(int number, QVariant& value, int column, int subKind);

// Copies the stored channel `number` into the clipboard, or empties the clipboard when there
// is none. Only grid 0 acts.
void CopyChannel(int grid, int number);
// CopyChannel, then DeleteChannel when a channel was copied.
void CutChannel(int grid, int number);
// Pastes the clipboard onto channel `number` (overwriting it in place, or appending it), or
// deletes the channel when the clipboard is empty. A number outside 1..206, or a full table
// for a new number, changes nothing.
void PasteChannel(int grid, int number);

// Re-points the settings that refer to channels (the two memory channels of the options, the
// priority channel, the emergency channel, the two scan priority channels) to existing ones.
void FixChannelRefs();

// Signalling entries: 2-tone decode entries 0..31 and 5-tone entries 0..99 are defined when
// their Empty word is 0; MSK entries 0..31 are valid when their Valid word is 1.
int FirstDefinedTwoTone(int defaultIndex);
int FirstDefinedFiveTone(int defaultIndex);
// `index` when its entry is defined, else `fallback` (an index outside the list included).
int CheckTwoToneRef(int index, int fallback);
int CheckFiveToneRef(int index, int fallback);
// `index` when its entry is valid, else the first valid index, else 0.
int CheckMskRef(int index);

// Repairs every channel's 2-tone, 5-tone and MSK reference, then redraws the channel grid.
void FixChannelSignalRefs();
// Repairs the alarm's 5-tone reference.
void FixAlarmFiveToneRef();

}  // namespace meridant
