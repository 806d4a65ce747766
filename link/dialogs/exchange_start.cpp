#include "link/dialogs/exchange_start.h"

#include <QPointer>

#include "link/dialogs/password_dialog.h"
#include "link/dialogs/progress_window.h"
#include "link/exchange/exchange_prepare.h"
#include "link/exchange/exchange_questions.h"
#include "link/exchange/link_prompt.h"
#include "link/exchange/radio_exchange.h"
#include "model/language.h"
#include "platform/message_box.h"

namespace meridant {

namespace {

class ProgramDialogQuestions : public ExchangeQuestions {
public:
    bool AskRetry() override {
        return MsgBox(LangText(2003), MsgButtons::RetryCancel, MsgIcon::None) == MsgResult::Retry;
    }
    bool AskPassword() override { return ShowPasswordDialog(); }
    void Tell(const QString& text, MsgIcon icon) override { MsgBox(text, MsgButtons::OK, icon); }
    // A percentage the bar cannot show changes nothing and says so; the exchange goes on.
    void ShowProgress(int percent) override {
        FrmProgress* window = LoadedProgressWindow();
        if (window == nullptr || window->SetProgressValue(percent)) return;
        LinkPrompt prompt;
        Tell(QStringLiteral("SetProgressValueError"), MsgIcon::None);
    }
    void CloseProgress() override { UnloadProgressWindow(); }
};

}  // namespace

ExchangeQuestions& DialogQuestions() {
    static ProgramDialogQuestions questions;
    return questions;
}

void RunExchange() {
    if (CommOperation() == kCommInfo) {
        TheExchange().Start();
        return;
    }
    // The first frame goes out once the window is up; the window is then shown until the end
    // of the exchange unloads it, unless the first frame ended the exchange already.
    const QPointer<FrmProgress> window = LoadProgressWindow();
    TheExchange().Start();
    ShowProgressWindow(window);
}

ExchangeStartSteps LinkExchangeStartSteps() {
    return {BeginCommOperation, InitComm, AbandonComm, PrepareExchange, RunExchange};
}

bool StartExchange(int32_t op, const std::function<bool()>& confirm,
                   const ExchangeStartSteps& steps, ExchangeQuestions& questions) {
    if (!steps.begin(op, questions)) return false;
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
