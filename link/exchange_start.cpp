/*
 * Starts an exchange in a fixed order: claim the operation, open communication, prepare the data
 * and plan, then run. A refusal at any step returns false, and nothing is run.
 */
#include "link/exchange_start.h"

#include "link/progress_window.h"
#include "link/radio_exchange.h"
#include "link/radio_image.h"
#include "link/serial_frames.h"
#include "link/transfer_plan.h"

namespace meridant {

bool PrepareExchange() {
    InitCommData();
    if (CommOperation == kCommRead) {
        InitReadPlan(0);
    } else if (CommOperation == kCommWrite) {
        // Raised before packing, so that the test below reflects this pack alone.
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
    // PrepareExchange has already abandoned the operation when it fails.
    if (!PrepareExchange()) return false;
    RunExchange();
    return true;
}

}  // namespace meridant
