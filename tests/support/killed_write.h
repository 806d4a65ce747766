#pragma once
// A write of the program's files stopped midway, as by a crash or a pulled plug, at a step the
// file layer asks its write-fault hook about (SetFileWriteFault): each question, in order,
// counted from 1; with `noHardLinks` the hook also answers that the file system keeps no
// second links, so the previous content of a file is copied.
//
// The hook throws at the step asked for, in the test's own process: the write's frames unwind,
// and what they held closes as it closes when the program dies (every descriptor, and with it
// the record's lock); nothing else runs, and the files are left as a killed program leaves
// them. A write whose callers would catch the kill and go on (the print dialog takes anything
// thrown for a failed print) is called around them.
//
// A write held (SIGSTOP) while the test looks at what another program's write under way
// leaves, and then let go, runs in a child process (a fork of the test).
#include <functional>

namespace meridant::test {

enum class StoppedWrite {
    StoppedAtStep,  // the write died (or was held) at the step asked for
    WriteEnded,     // the write ended before that step
    Failed,         // a write that went on past its kill; a held child that could not be
                    // made, or that neither stopped nor ended within a minute
};

StoppedWrite RunWriteKilledAt(int step, const std::function<void()>& write,
                              bool noHardLinks = false);

// Runs `write` killed at step 1, 2, 3 ... until a write ends before the step asked for; after
// each one `check` is given the step, and `prepare` runs before each. Stops at the first write
// that fails, with a test failure. Returns the number of steps the write has.
int KillAtEveryStep(const std::function<void()>& prepare, const std::function<void()>& write,
                    const std::function<void(int step)>& check, bool noHardLinks = false);

// Runs `write` in a child held at the step asked for; `whileHeld` runs then, after which the
// child goes on and its write ends. StoppedAtStep when the child was held there and its write
// then ended.
StoppedWrite RunWriteHeldAt(int step, const std::function<void()>& write,
                            const std::function<void()>& whileHeld);

}  // namespace meridant::test
