#pragma once
// A write of the program's files stopped midway, as by a crash or a pulled plug: the write runs
// in a child process (a fork of the test), which the file layer's step hook kills (SIGKILL) at
// the step asked for, or holds (SIGSTOP) while the test looks at what another program's write
// under way leaves. The child does nothing but the write: it never returns into the test.
//
// A step is each question the file layer asks its write-fault hook (SetFileWriteFault), in
// order, counted from 1; with `noHardLinks` the hook also answers that the file system keeps
// no second links, so the previous content of a file is copied.
#include <functional>

namespace meridant::test {

enum class ChildWrite {
    StoppedAtStep,  // the child died (or was held) at the step asked for
    WriteEnded,     // the write ended before that step (the child is gone too)
    Failed,         // no child, or one that neither died nor ended within a minute
};

ChildWrite RunWriteKilledAt(int step, const std::function<void()>& write, bool noHardLinks = false);

// Runs `write` killed at step 1, 2, 3 ... until a write ends before the step asked for; after
// each one `check` is given the step, and `prepare` runs before each. Stops at the first
// child that fails, with a test failure. Returns the number of steps the write has.
int KillAtEveryStep(const std::function<void()>& prepare, const std::function<void()>& write,
                    const std::function<void(int step)>& check, bool noHardLinks = false);

// Runs `write` in a child held at the step asked for; `whileHeld` runs then, after which the
// child goes on and its write ends. StoppedAtStep when the child was held there and its write
// then ended.
ChildWrite RunWriteHeldAt(int step, const std::function<void()>& write,
                          const std::function<void()>& whileHeld);

}  // namespace meridant::test
