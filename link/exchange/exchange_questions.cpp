#include "link/exchange/exchange_questions.h"

#include "model/language.h"

namespace meridant {

namespace {

ExchangeQuestions plainQuestions;
ExchangeQuestions* installed = nullptr;

}  // namespace

bool ExchangeQuestions::AskRetry() {
    return MsgBox(LangText(2003), MsgButtons::RetryCancel, MsgIcon::None) == MsgResult::Retry;
}

void ExchangeQuestions::Tell(const QString& text, MsgIcon icon) {
    MsgBox(text, MsgButtons::OK, icon);
}

void SetExchangeQuestions(ExchangeQuestions* questions) { installed = questions; }

ExchangeQuestions& CurrentExchangeQuestions() {
    return installed != nullptr ? *installed : plainQuestions;
}

}  // namespace meridant
