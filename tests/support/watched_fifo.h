#pragma once
// A named pipe for the lifetime of the object, with a writer waiting on its far side. Code
// under test that opens the pipe for reading therefore never hangs the test: the writer meets
// each such open and closes at once, so a read ends. Opened() tells whether anything opened
// the pipe (the system reports each open before the open returns to its caller); ask after the
// code under test has returned.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <atomic>
#include <thread>

namespace meridant::test {

class WatchedFifo {
public:
    explicit WatchedFifo(const QString& path) : name_(QFile::encodeName(path)) {
        if (::mkfifo(name_.constData(), 0600) != 0) return;
        watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch_ < 0 || ::inotify_add_watch(watch_, name_.constData(), IN_OPEN) < 0) return;
        made_ = true;
        writer_ = std::thread([this] {
            while (!released_.load()) {
                const int fd = ::open(name_.constData(), O_WRONLY);
                if (fd >= 0) ::close(fd);
            }
        });
    }

    ~WatchedFifo() {
        Release();
        if (watch_ >= 0) ::close(watch_);
    }

    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;

    bool Made() const { return made_; }

    // Whether the pipe was opened so far; ends the watch.
    bool Opened() {
        if (!made_) return false;
        char events[4096];
        const bool opened = ::read(watch_, events, sizeof events) > 0;
        Release();
        return opened;
    }

private:
    void Release() {
        if (!writer_.joinable()) return;
        released_.store(true);
        // A reader that never waits lets the waiting writer's open return.
        const int fd = ::open(name_.constData(), O_RDONLY | O_NONBLOCK);
        writer_.join();
        if (fd >= 0) ::close(fd);
    }

    QByteArray name_;
    int watch_ = -1;
    bool made_ = false;
    std::atomic<bool> released_{false};
    std::thread writer_;
};

}  // namespace meridant::test
