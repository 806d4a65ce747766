#include "support/killed_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include "platform/binary_file.h"

namespace meridant::test {

namespace {

// Waits up to a minute for the child to die (or, with WUNTRACED in `options`, to stop): its
// status, or nullopt when it did neither (it is then killed).
std::optional<int> AwaitChild(pid_t child, int options) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + minutes(1);
    int status = 0;
    pid_t gone = 0;
    while ((gone = ::waitpid(child, &status, WNOHANG | options)) == 0 &&
           steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(2));
    }
    if (gone == child) return status;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
}

// Forks a child that runs `write` with the step hook stopping it (SIGSTOP) at `step`;
// `whileHeld` runs while it is stopped, then it goes on. Once the write has ended, the child
// tells so through its pipe and kills itself: nothing of the test runs on there.
StoppedWrite RunHeldChild(int step, const std::function<void()>& write,
                          const std::function<void()>& whileHeld) {
    int ended[2];
    if (::pipe2(ended, O_CLOEXEC) != 0) return StoppedWrite::Failed;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ended[0]);
        ::close(ended[1]);
        return StoppedWrite::Failed;
    }
    if (child == 0) {
        ::close(ended[0]);
        int asked = 0;
        SetFileWriteFault([&asked, step](FileWriteStep, const QString&) {
            if (++asked == step) ::raise(SIGSTOP);
            return false;
        });
        write();
        const char mark = 'E';
        [[maybe_unused]] const ssize_t told = ::write(ended[1], &mark, 1);
        ::raise(SIGKILL);
        ::_exit(1);  // not reached
    }
    ::close(ended[1]);

    std::optional<int> status = AwaitChild(child, WUNTRACED);
    bool held = false;
    if (status && WIFSTOPPED(*status)) {
        held = true;
        whileHeld();
        ::kill(child, SIGCONT);
        status = AwaitChild(child, 0);
    }
    char mark = 0;
    const bool wroteEnd = ::read(ended[0], &mark, 1) == 1 && mark == 'E';
    ::close(ended[0]);
    if (!status || !WIFSIGNALED(*status) || WTERMSIG(*status) != SIGKILL || !wroteEnd) {
        return StoppedWrite::Failed;
    }
    return held ? StoppedWrite::StoppedAtStep : StoppedWrite::WriteEnded;
}

// What the hook throws to kill a write in the test's process.
struct WriteKilled {};

}  // namespace

StoppedWrite RunWriteKilledAt(int step, const std::function<void()>& write, bool noHardLinks) {
    int asked = 0;
    bool killed = false;
    SetFileWriteFault([&](FileWriteStep at, const QString&) {
        if (++asked == step) {
            killed = true;
            throw WriteKilled{};
        }
        return noHardLinks && at == FileWriteStep::LinkPrevious;
    });
    StoppedWrite end = StoppedWrite::WriteEnded;
    try {
        write();
    } catch (const WriteKilled&) {
        end = StoppedWrite::StoppedAtStep;
    }
    SetFileWriteFault({});
    // A write that caught its kill went on where a killed program does nothing more.
    if (killed && end != StoppedWrite::StoppedAtStep) return StoppedWrite::Failed;
    return end;
}

StoppedWrite RunWriteHeldAt(int step, const std::function<void()>& write,
                            const std::function<void()>& whileHeld) {
    return RunHeldChild(step, write, whileHeld);
}

int KillAtEveryStep(const std::function<void()>& prepare, const std::function<void()>& write,
                    const std::function<void(int step)>& check, bool noHardLinks) {
    for (int step = 1;; ++step) {
        SCOPED_TRACE(::testing::Message() << "killed at step " << step);
        prepare();
        const StoppedWrite end = RunWriteKilledAt(step, write, noHardLinks);
        if (end == StoppedWrite::Failed) {
            ADD_FAILURE() << "the write went on past its kill";
            return step - 1;
        }
        check(step);
        if (end == StoppedWrite::WriteEnded) return step - 1;
    }
}

}  // namespace meridant::test
