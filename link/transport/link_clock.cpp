/*
 * Implements the link's clock and timers on the system's steady clock and on Qt. SteadyLinkClock
 * hands out one shared clock, which makes stopped timers that take nanoseconds and count in
 * milliseconds.
 */
#include "link/transport/link_clock.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>

namespace meridant {

namespace {

class QtLinkTimer : public LinkTimer {
public:
    explicit QtLinkTimer(std::function<void()> action) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [action = std::move(action)] { action(); });
    }

    // Never sooner than asked: the timer rounds up to whole milliseconds.
    void Start(int64_t ns) override {
        // Adding kNsPerMs - 1 before the division rounds up: 1 ns and 1000000 ns both give 1 ms,
        // 1000001 ns gives 2 ms. A negative wait counts as 0.
        const int64_t ms = (std::max<int64_t>(ns, 0) + kNsPerMs - 1) / kNsPerMs;
        // The limit keeps the cast to int in range.
        timer_.start(static_cast<int>(std::min<int64_t>(ms, INT32_MAX)));
    }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

class SteadyClock : public LinkClock {
public:
    int64_t NowNs() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::unique_ptr<LinkTimer> NewTimer(std::function<void()> action) override {
        return std::make_unique<QtLinkTimer>(std::move(action));
    }
};

}  // namespace

LinkClock& SteadyLinkClock() {
    static SteadyClock clock;
    return clock;
}

}  // namespace meridant
