#pragma once
// The start of a read, a write or a radio-information read, as the main window's commands make
// it around the user's confirmation, and as tests and benchmarks make it without one. The
// exchange asks its questions through the program's dialogs: the password dialog, the progress
// window, message boxes.
#include <cstdint>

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
// Takes operation `op`, opens its port, prepares and runs it, without asking; false when it did
// not start (nothing is left running).
bool StartExchange(int32_t op);

}  // namespace meridant
