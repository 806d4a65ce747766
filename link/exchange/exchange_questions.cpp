/*
 * Supplies questions that answer no and drop messages and progress, through one shared object
 * without state, created at the first call.
 */
#include "link/exchange/exchange_questions.h"

namespace meridant {

namespace {

class UnansweredQuestions : public ExchangeQuestions {
public:
    bool AskRetry() override { return false; }
    bool AskPassword() override { return false; }
    void Tell(const QString&, MsgIcon) override {}
    void ShowProgress(int) override {}
    void CloseProgress() override {}
};

}  // namespace

ExchangeQuestions& PlainQuestions() {
    static UnansweredQuestions questions;
    return questions;
}

}  // namespace meridant
