#pragma once
// The batch editor's item flags: which of the 20 batch items the batch dialog offers. They are
// kept for the whole run and between runs in the item file "BatchFun.ini" of the program
// folder, which despite its name holds one 20-byte record, one byte per item.
#include <QString>
#include <array>
#include <cstdint>

namespace meridant {

inline constexpr int kBatchItemCount = 20;
inline constexpr int kBatchCompanderItem = 15;  // never offered
inline constexpr int kBatchScramblerItem = 12;  // never offered

// Byte i belongs to item i: 0 not offered, any other value offered. Zero at start.
extern std::array<uint8_t, kBatchItemCount> BatchFunFlags;

// The item file: the program folder followed by "BatchFun.ini".
QString BatchFunFileName();

// Every flag 1 except the compander's, which is 0.
void SetBatchFunDefaults();

// Fills BatchFunFlags from the item file, creating the file with the defaults when it is
// missing, and then takes the compander flag off. Nothing is shown on failure: an existing
// file that cannot be read leaves the flags as they were; a file shorter than 20 bytes gives
// its bytes to the first items and the defaults to the rest.
void LoadBatchFunFile();

// Writes the 20 flags as the first record of the item file, creating it when it is missing
// (a longer file keeps its later bytes). False when the file cannot be written; a file too
// large for an item file (kRecordFileLimit) is not rewritten.
bool WriteBatchFunFile();

// Sets the flag of item `item` (0..19) to `value` and rewrites the item file. A file that
// cannot be written is passed over silently: the flag keeps its new value for the run and
// the next change tries again.
void StoreBatchFunFlag(int item, uint8_t value);

// 1 when the byte is non-zero, else 0: the value of the item's check box.
int ByteIsSet(uint8_t value);

// Reads an entry of the batch editor's tone list (`position` its position in the list) into
// the tone fields of one side of a channel: position 0 is no tone (type 0); a tone number is
// CTCSS index position - 1; the custom-tone entry (language text 4030) is CTCSS index 51; a
// DCS entry "D" + three octal digits + "N" or "I" is type 2 with that code, not inverted or
// inverted; anything else is type 0. Fields the result does not name keep their values.
void ParseToneText(const QString& text, int position, int16_t& toneType, int16_t& ctcssIndex,
                   int16_t& dcsCode, int16_t& dcsInverted);

// The 16-bit integer that remains of `text` once every character of `strip` is removed from
// it, or `defaultValue` for an empty text or a remainder that is not such a number.
int16_t ParseIntStripped(const QString& text, int16_t defaultValue, const QString& strip);

}  // namespace meridant
