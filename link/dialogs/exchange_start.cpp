#include "link/dialogs/exchange_start.h"

#include <QPointer>

#include "link/dialogs/password_dialog.h"
#include "link/dialogs/progress_window.h"
#include "link/exchange/exchange_questions.h"
#include "link/exchange/radio_exchange.h"
#include "link/exchange/transfer_plan.h"
#include "link/image/radio_image.h"

namespace meridant {

namespace {

class ProgramDialogQuestions : public ExchangeQuestions {
public:
    bool AskPassword() override { return ShowPasswordDialog(); }
    void ShowProgress(int percent) override {
        if (FrmProgress* window = LoadedProgressWindow()) window->SetProgressValue(percent);
    }
    void CloseProgress() override { UnloadProgressWindow(); }
};

}  // namespace

ExchangeQuestions& DialogQuestions() {
    static ProgramDialogQuestions questions;
    return questions;
}

bool PrepareExchange() {
    InitCommData();
    if (CommOperation == kCommRead) {
        InitReadPlan(0);
    } else if (CommOperation == kCommWrite) {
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

void RunExchange(ExchangeQuestions& questions) {
    if (CommOperation == kCommInfo) {
        TheExchange().Start(questions);
        return;
    }
    // The first frame goes out once the window is up; the window is then shown until the end
    // of the exchange unloads it, unless the first frame ended the exchange already.
    const QPointer<FrmProgress> window = LoadProgressWindow();
    TheExchange().Start(questions);
    ShowProgressWindow(window);
}

ExchangeStartSteps LinkExchangeStartSteps() {
    return {BeginCommOperation, InitComm, AbandonComm, PrepareExchange, RunExchange};
}

bool StartExchange(int32_t op, const std::function<bool()>& confirm,
                   const ExchangeStartSteps& steps, ExchangeQuestions& questions) {
    if (!steps.begin(op)) return false;
    if (!steps.initComm() || (confirm && !confirm())) {
        steps.abandon();
        return false;
    }
    // A failed packing has given the operation up and said why.
    if (!steps.prepare()) return false;
    steps.run(questions);
    return true;
}

}  // namespace meridant
