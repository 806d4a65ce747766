/*
 * Reads the running operation from the one exchange; busy is anything but kCommNone.
 */
#include "link/exchange/comm_operation.h"

#include "link/exchange/radio_exchange.h"

namespace meridant {

int32_t CommOperation() { return TheExchange().CommOperation(); }

bool CommBusy() { return CommOperation() != kCommNone; }

}  // namespace meridant
