#include "link/exchange/comm_operation.h"

namespace meridant {

int32_t CommOperation = kCommNone;
int32_t CommStartAddress = 0;
int32_t CommEndAddress = 0;
int32_t CommAddress = 0;

bool CommBusy() { return CommOperation != kCommNone; }

}  // namespace meridant
