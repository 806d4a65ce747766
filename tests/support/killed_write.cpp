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

// Forks a child that runs `write` with the step hook raising `signal` at `step`; once the
// write has ended, the child tells so through its pipe and kills itself. `whileHeld`, for a
// child that stops, runs while it is stopped.
ChildWrite RunChild(int step, const std::function<void()>& write, bool noHardLinks, int signal,
                    const std::function<void()>& whileHeld) {
    int ended[2];
    if (::pipe2(ended, O_CLOEXEC) != 0) return ChildWrite::Failed;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ended[0]);
        ::close(ended[1]);
        return ChildWrite::Failed;
    }
    if (child == 0) {
        // The child: the write, stopped at its step; nothing of the test runs on here.
        ::close(ended[0]);
        int asked = 0;
        SetFileWriteFault([&asked, step, noHardLinks, signal](FileWriteStep at, const QString&) {
            if (++asked == step) ::raise(signal);
            return noHardLinks && at == FileWriteStep::LinkPrevious;
        });
        write();
        const char mark = 'E';
        [[maybe_unused]] const ssize_t told = ::write(ended[1], &mark, 1);
        ::raise(SIGKILL);
        ::_exit(1);  // not reached
    }
    ::close(ended[1]);

    std::optional<int> status = AwaitChild(child, signal == SIGSTOP ? WUNTRACED : 0);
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
    if (!status || !WIFSIGNALED(*status) || WTERMSIG(*status) != SIGKILL) {
        return ChildWrite::Failed;
    }
    if (signal == SIGSTOP) {
        if (!wroteEnd) return ChildWrite::Failed;
        return held ? ChildWrite::StoppedAtStep : ChildWrite::WriteEnded;
    }
    return wroteEnd ? ChildWrite::WriteEnded : ChildWrite::StoppedAtStep;
}

}  // namespace

ChildWrite RunWriteKilledAt(int step, const std::function<void()>& write, bool noHardLinks) {
    return RunChild(step, write, noHardLinks, SIGKILL, [] {});
}

ChildWrite RunWriteHeldAt(int step, const std::function<void()>& write,
                          const std::function<void()>& whileHeld) {
    return RunChild(step, write, false, SIGSTOP, whileHeld);
}

int KillAtEveryStep(const std::function<void()>& prepare, const std::function<void()>& write,
                    const std::function<void(int step)>& check, bool noHardLinks) {
    for (int step = 1;; ++step) {
        SCOPED_TRACE(::testing::Message() << "killed at step " << step);
        prepare();
        const ChildWrite end = RunWriteKilledAt(step, write, noHardLinks);
        if (end == ChildWrite::Failed) {
            ADD_FAILURE() << "the write's child process failed";
            return step - 1;
        }
        check(step);
        if (end == ChildWrite::WriteEnded) return step - 1;
    }
}

}  // namespace meridant::test
