#pragma once
// The operations the link runs (CommOperation). The operation, the addresses of its blocks and
// its transfer plan are the session of the program's one exchange (radio_exchange.h), set up
// afresh when it takes an operation; the rest of the program reads the operation there.
#include <cstdint>

namespace meridant {

// CommOperation values.
inline constexpr int32_t kCommNone = 0;
inline constexpr int32_t kCommRead = 1;
inline constexpr int32_t kCommWrite = 2;
inline constexpr int32_t kCommInfo = 3;  // radio-information read

}  // namespace meridant
