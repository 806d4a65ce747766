#pragma once
// The start of a read, a write or a radio-information read, as the main window's commands make
// it around the user's confirmation, and as tests and benchmarks make it without one. The
// exchange asks its questions through the program's dialogs: the password dialog, the progress
// window, message boxes.
#include <cstdint>
#include <functional>

namespace meridant {

// After the operation was taken and its port opened (and the user agreed): lays the image's
// start pattern, packs the configuration for a write and sets up the plan. False, the operation
// given up, when the packing failed (its message was shown).
bool PrepareExchange();
// Sends the first frame: through the progress window for a read or a write (shown modally until
// the exchange ends), at once for the radio-information read.
void RunExchange();
// The exchange asks its questions through the program's dialogs from now on.
void UseDialogQuestions();
// The steps of a start, the link's own unless a test of the commands records them.
struct ExchangeStartSteps {
    std::function<bool(int32_t op)> begin;  // BeginCommOperation
    std::function<bool()> initComm;         // InitComm
    std::function<void()> abandon;          // AbandonComm
    std::function<bool()> prepare;          // PrepareExchange
    std::function<void()> run;              // RunExchange
};
ExchangeStartSteps LinkExchangeStartSteps();

// Takes operation `op`, opens its port, asks `confirm` (when given; false gives the operation
// up), prepares and runs it; false when it did not start (nothing is left running).
bool StartExchange(int32_t op, const std::function<bool()>& confirm = {},
                   const ExchangeStartSteps& steps = LinkExchangeStartSteps());

}  // namespace meridant
