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
// (a longer file keeps its later bytes). False when the file cannot be written.
bool WriteBatchFunFile();

}  // namespace meridant
