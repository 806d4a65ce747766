#pragma once
// What an exchange with the radio asks and tells the user, and the progress it shows. The
// window layer fills it in (the password dialog, the progress window) and gives it to the
// exchange when it starts one; the exchange itself opens no window. The plain questions here ask
// through message boxes, know no password dialog and show no progress.
#include <QString>

#include "platform/message_box.h"

namespace meridant {

class ExchangeQuestions {
public:
    virtual ~ExchangeQuestions() = default;
    // The radio did not answer (text 2003, Retry and Cancel): true for Retry.
    virtual bool AskRetry();
    // The radio's password differs from the one typed: asks for it; true when the user gave one
    // (it is then in ProgrammingPassword).
    virtual bool AskPassword() { return false; }
    // A message with an OK button: a refusal of the radio, the result of the exchange.
    virtual void Tell(const QString& text, MsgIcon icon);
    // The percentage of the transfer.
    virtual void ShowProgress(int percent) { static_cast<void>(percent); }
    // The transfer has ended: the progress goes away.
    virtual void CloseProgress() {}
};

// The plain questions: those of an exchange that was given none.
ExchangeQuestions& PlainQuestions();

}  // namespace meridant
