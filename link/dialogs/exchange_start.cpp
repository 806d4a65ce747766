#include "link/dialogs/exchange_start.h"

#include "link/dialogs/password_dialog.h"
#include "link/dialogs/progress_window.h"
#include "link/exchange/exchange_questions.h"
#include "link/exchange/radio_exchange.h"
#include "link/exchange/serial_frames.h"
#include "link/exchange/transfer_plan.h"
#include "link/image/radio_image.h"

namespace meridant {

namespace {

// The exchange's questions through the program's dialogs.
class DialogQuestions : public ExchangeQuestions {
public:
    bool AskPassword() override { return ShowPasswordDialog(); }
    void ShowProgress(int percent) override {
        if (FrmProgress* window = LoadedProgressWindow()) window->SetProgressValue(percent);
    }
    void CloseProgress() override { UnloadProgressWindow(); }
};

DialogQuestions dialogQuestions;

}  // namespace

void UseDialogQuestions() { SetExchangeQuestions(&dialogQuestions); }

bool PrepareExchange() {
    UseDialogQuestions();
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

void RunExchange() {
    UseDialogQuestions();
    if (CommOperation == kCommInfo)
        WriteLink();
    else
        ShowProgressWindow();
}

ExchangeStartSteps LinkExchangeStartSteps() {
    return {BeginCommOperation, InitComm, AbandonComm, PrepareExchange, RunExchange};
}

bool StartExchange(int32_t op, const std::function<bool()>& confirm,
                   const ExchangeStartSteps& steps) {
    if (!steps.begin(op)) return false;
    if (!steps.initComm() || (confirm && !confirm())) {
        steps.abandon();
        return false;
    }
    // A failed packing has given the operation up and said why.
    if (!steps.prepare()) return false;
    steps.run();
    return true;
}

}  // namespace meridant
