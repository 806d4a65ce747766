#pragma once
// Questions of an exchange that keep what the exchange told and showed, and answer as the test
// sets them: the questions of a program without a window, and of tests of what the link tells.
#include <QString>
#include <ostream>
#include <vector>

#include "link/exchange/exchange_questions.h"

namespace meridant::test {

class RecordedQuestions : public ExchangeQuestions {
public:
    struct Told {
        QString text;
        MsgIcon icon = MsgIcon::None;
        bool operator==(const Told&) const = default;
        friend void PrintTo(const Told& told, std::ostream* os) {
            *os << '"' << told.text.toStdString() << "\" icon " << static_cast<int>(told.icon);
        }
    };

    bool AskRetry() override {
        ++retriesAsked;
        return retry;
    }
    bool AskPassword() override {
        ++passwordsAsked;
        return false;
    }
    void Tell(const QString& text, MsgIcon icon) override { told.push_back({text, icon}); }
    void ShowProgress(int percent) override { progress.push_back(percent); }
    void CloseProgress() override { ++progressClosed; }

    bool retry = false;  // the answer to every AskRetry
    int retriesAsked = 0;
    int passwordsAsked = 0;
    std::vector<Told> told;  // in order
    std::vector<int> progress;
    int progressClosed = 0;
};

}  // namespace meridant::test
