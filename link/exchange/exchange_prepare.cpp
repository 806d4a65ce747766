/*
 * Passes the preparation on to the one exchange and returns its result.
 */
#include "link/exchange/exchange_prepare.h"

#include "link/exchange/radio_exchange.h"

namespace meridant {

bool PrepareExchange() { return TheExchange().Prepare(); }

}  // namespace meridant
