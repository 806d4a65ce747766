#pragma once
// Default values of the configuration blocks, the rule that keeps the DTMF own ID, remote-kill
// and remote-stun codes apart, and small record helpers.
#include <QDate>
#include <QString>
#include <cstdint>

#include "model/records.h"

namespace meridant {

// Each sets the defaults of its block in CurData.
void InitDtmfDefaults();
void InitTwoToneDefaults();   // the 2-tone settings (not the decode entries)
void InitFiveToneDefaults();  // the 5-tone block, the 2-tone decode entries, FiveToneDecodeTime
void InitMskDefaults();
void InitOptionDefaults();  // also RadioOn
void InitScanDefaults();
void InitAlarmDefaults();  // also RxAlarmTime
void ResetWorkModeData();  // UhfCtcssSelect, VoxEnabled, PriorityChannel, the keys
void InitFmRadioDefaults();
void InitCommBookDefaults();
void InitAmDefaults();

// The RadioInfo defaults for the day `today` (the current date when not given).
void InitEmbeddedInfoDefaults();
void InitEmbeddedInfoDefaults(const QDate& today);

// When both texts are non-empty and equal, the last symbol of `second` (a hexadecimal digit)
// is increased by one modulo 16 ("9" gives "A", "F" gives "0"). A last symbol that is not a
// hexadecimal digit leaves the text unchanged.
void BumpCodeIfEqual(const QString& first, QString& second);
// Cleans the three codes (TrimFixed) and changes the kill and stun codes so that no two of the
// three non-empty codes are equal; the cleaned kill and stun codes are written back, the own
// ID is never changed.
void MakeKillStunCodesDistinct(const QString& ownId, QString& killCode, QString& stunCode);
// The same on a DTMF block: OwnId and the Code texts of KillCode and StunCode (lengths kept).
void MakeKillStunCodesDistinct(DtmfBlock& dtmf);

// Appends channel `number` with the receive frequency `freqText` (MHz) at the end of Channels
// and counts it: stored, scan skip on, CTCSS indexes 20, custom tone 151.1 Hz, PTT-ID code
// "00000", every other field 0. Returns false, changing nothing, when the table is full.
bool AppendChannel(int16_t number, const QString& freqText);

// "DTMF" 1, "2Tone" 2, "5Tone" 3, "MSK" 4 (exact comparison); any other text 0.
int16_t SignalTypeFromName(const QString& name);
// Number of used entries among FM list entries 0..99 of CurData (the FM VFO not counted).
int CountFmRadioChannels();

}  // namespace meridant
