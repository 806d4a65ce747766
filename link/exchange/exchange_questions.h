#pragma once
// What an exchange with the radio asks and tells the user, and the progress it shows. The
// exchange is given them when its operation is taken (BeginCommOperation), and every question,
// message and percentage of the exchange goes through them: from the port that cannot be
// opened and the packing of a write to the result. The link opens no window itself: the
// program's window layer gives the password dialog, the progress window and message boxes
// (link/dialogs/exchange_start.h); a program without a window gives its own.
#include <QString>

#include "platform/message_box.h"

namespace meridant {

class ExchangeQuestions {
public:
    virtual ~ExchangeQuestions() = default;
    // The radio did not answer (text 2003, Retry and Cancel): true for Retry.
    virtual bool AskRetry() = 0;
    // The radio's password differs from the one typed: asks for it; true when the user gave one
    // (it is then in ProgrammingPassword).
    virtual bool AskPassword() = 0;
    // A message with an OK button: a port that cannot be opened, a section that cannot be
    // packed, a refusal of the radio, the result of the exchange.
    virtual void Tell(const QString& text, MsgIcon icon) = 0;
    // The percentage of the transfer.
    virtual void ShowProgress(int percent) = 0;
    // The transfer has ended: the progress goes away.
    virtual void CloseProgress() = 0;
};

// The questions of an exchange that was given none: each question is answered as closing its
// box does (Cancel), nothing is told and no progress shown.
ExchangeQuestions& PlainQuestions();

}  // namespace meridant
