/*
 * Takes an operation, opens the port, prepares image and plan, and then runs the exchange,
 * stopping at the first step that fails. Once the operation is taken, a failure gives it up again.
 */
#include "link/exchange/exchange_start.h"

#include "link/dialogs/progress_window.h"
#include "link/exchange/radio_exchange.h"
#include "link/exchange/serial_frames.h"
#include "link/exchange/transfer_plan.h"
#include "link/image/radio_image.h"

namespace meridant {

bool PrepareExchange() {
    InitCommData();
    if (CommOperation == kCommRead) {
        InitReadPlan(0);
    } else if (CommOperation == kCommWrite) {
        // Set before packing and tested after it, so an earlier failure does not carry over.
        PackOk = true;
        SetCommData();
        InitWritePlan();
        if (!PackOk) {
            AbandonComm();
            return false;
        }
    }
    return true;
}

void RunExchange() {
    if (CommOperation == kCommInfo)
        WriteLink();
    else
        ShowProgressWindow();
}

bool StartExchange(int32_t op) {
    if (!BeginCommOperation(op)) return false;
    if (!InitComm()) {
        AbandonComm();
        return false;
    }
    if (!PrepareExchange()) return false;
    RunExchange();
    return true;
}

}  // namespace meridant
