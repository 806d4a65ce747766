#pragma once
// The start of a read, a write or a radio-information read, as the main window's commands make
// it around the user's confirmation, and as tests and benchmarks make it without one. The
// exchange is given the questions it asks: by default the program's dialogs (the password
// dialog, the progress window, message boxes).
#include <cstdint>
#include <functional>

namespace meridant {

class ExchangeQuestions;

// The exchange's questions through the program's dialogs: message boxes (Retry and Cancel for
// the question, OK for every message), the password dialog and the progress window.
ExchangeQuestions& DialogQuestions();

// Starts the prepared exchange: a read or a write loads the progress window, sends its first
// frame and shows the window modally until the exchange ends; the radio-information read sends
// its first frame at once, without a window.
void RunExchange();
// The steps of a start, the link's own unless a test of the commands records them.
struct ExchangeStartSteps {
    std::function<bool(int32_t op, ExchangeQuestions&)> begin;  // BeginCommOperation
    std::function<bool()> initComm;                             // InitComm
    std::function<void()> abandon;                              // AbandonComm
    std::function<bool()> prepare;                              // PrepareExchange
    std::function<void()> run;                                  // RunExchange
};
ExchangeStartSteps LinkExchangeStartSteps();

// Takes operation `op` with `questions`, opens its port, asks `confirm` (when given; false
// gives the operation up), prepares and runs it; false when it did not start (nothing is left
// running).
bool StartExchange(int32_t op, const std::function<bool()>& confirm = {},
                   const ExchangeStartSteps& steps = LinkExchangeStartSteps(),
                   ExchangeQuestions& questions = DialogQuestions());

}  // namespace meridant
