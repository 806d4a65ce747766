#pragma once
// The operation the link runs (CommOperation) and the addresses of its blocks: process-wide, as
// one exchange runs at a time.
#include <cstdint>

namespace meridant {

// CommOperation values.
inline constexpr int32_t kCommNone = 0;
inline constexpr int32_t kCommRead = 1;
inline constexpr int32_t kCommWrite = 2;
inline constexpr int32_t kCommInfo = 3;  // radio-information read

extern int32_t CommOperation;  // 0 none, 1 read, 2 write, 3 radio-information read

// Addresses of the running operation.
extern int32_t CommStartAddress;  // first block
extern int32_t CommEndAddress;    // highest address at which a block may still start
extern int32_t CommAddress;       // block in transfer; starts one block before the first

// True while an exchange runs (CommOperation not 0): Read, Write and the radio-information
// read are refused then.
bool CommBusy();

}  // namespace meridant
