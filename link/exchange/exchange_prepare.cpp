#include "link/exchange/exchange_prepare.h"

#include "link/exchange/comm_operation.h"
#include "link/exchange/exchange_questions.h"
#include "link/exchange/radio_exchange.h"
#include "link/exchange/transfer_plan.h"
#include "link/image/radio_image.h"

namespace meridant {

bool PrepareExchange() {
    InitCommData();
    if (CommOperation == kCommRead) {
        InitReadPlan(0);
    } else if (CommOperation == kCommWrite) {
        ExchangeQuestions& questions = TheExchange().Questions();
        PackOk = true;
        SetCommData(
            [&questions](const QString& message) { questions.Tell(message, MsgIcon::None); });
        InitWritePlan();
        if (!PackOk) {
            AbandonComm();
            return false;
        }
    }
    return true;
}

}  // namespace meridant
