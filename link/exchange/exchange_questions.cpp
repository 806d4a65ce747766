#include "link/exchange/exchange_questions.h"

#include "model/language.h"

namespace meridant {

namespace {

ExchangeQuestions plainQuestions;

}  // namespace

bool ExchangeQuestions::AskRetry() {
    return MsgBox(LangText(2003), MsgButtons::RetryCancel, MsgIcon::None) == MsgResult::Retry;
}

void ExchangeQuestions::Tell(const QString& text, MsgIcon icon) {
    MsgBox(text, MsgButtons::OK, icon);
}

ExchangeQuestions& PlainQuestions() { return plainQuestions; }

}  // namespace meridant
