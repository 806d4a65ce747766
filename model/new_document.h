#pragma once
// The new document: every block at its default, eight default channels in the middle of the
// current bands, and then the factory default file of the current model and band variant laid
// over it when the program folder's "Init" folder holds one.
#include <QString>
#include <cstdint>
#include <functional>

namespace meridant {

// The current data file; "new.dat" for a new document.
extern QString DataFileName;
// The communication-book file; "new.cb" for a new document.
extern QString BookFileName;
// True after NewData and after a read from the radio; false after a successful save or open.
extern bool IsUntitled;
// One flag per grid, indexes 0..2 (the channel grid uses element 0): a paste is ready. A new
// document clears them.
extern bool PasteReady[3];

// Builds the new document for the current model and band variant (ModelName, BandIndex and the
// band tables are kept). Nothing of the previous document survives, and the document ends
// untitled, named "new.dat", and not modified. Shows no message.
void NewData();

// Sets every block of CurData to its defaults.
void InitDefaultData();

// Appends the eight default channels: 1 (UHF) and 2 (VHF) in the middle of their bands, then
// 201 (UHF), 202 (VHF), 203 (UHF), 204 (VHF), 205 (UHF), 206 (VHF).
void CreateDefaultChannels();

// The middle of band `band` (0 UHF, 1 VHF) as the default channels use it, "000.0000":
// (BandHigh rounded to a whole number, halves to even, + BandLow) / 2.
QString MidBandFreqText(int band);

// Appends channel `number` in the middle of the UHF band as a fresh record (stored, no scan
// skip, custom tone 151.1 Hz, every other setting 0). False, changing nothing, when the table
// is full.
bool AppendMidBandChannel(int16_t number);

// The factory default file of a model and band variant: "Init/<model>_<band>.dat" below the
// program folder; the fall-back file is that of "RIDANT" and band variant 0.
QString FactoryFileName(const QString& modelName, int bandIndex);

// Lays the factory default file of ModelName and BandIndex over the new document, or the
// fall-back file's settings with the default channels of the current band variant. A missing
// or unreadable file keeps the defaults. The document ends not modified; nothing is shown.
void LoadFactoryDefaults();

// The radio link registers how the killed and stunned flags of the last identification are
// cleared; NewData runs it.
void SetRadioFlagsReset(std::function<void()> reset);

}  // namespace meridant
