#pragma once
// The operation the link runs (CommOperation). The operation, the addresses of its blocks and
// its transfer plan are the session of the program's one exchange (radio_exchange.h), set up
// afresh when it takes an operation; the rest of the program reads the operation here.
#include <cstdint>

namespace meridant {

// CommOperation values.
inline constexpr int32_t kCommNone = 0;
inline constexpr int32_t kCommRead = 1;
inline constexpr int32_t kCommWrite = 2;
inline constexpr int32_t kCommInfo = 3;  // radio-information read

// The operation of the program's exchange: 0 none, 1 read, 2 write, 3 radio-information read.
int32_t CommOperation();

// True while an exchange runs (CommOperation() not 0): Read, Write and the radio-information
// read are refused then.
bool CommBusy();

}  // namespace meridant
