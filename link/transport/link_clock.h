#pragma once
// The time the radio link keeps: a steady clock in nanoseconds and one-shot timers on it. The
// link takes every time it judges by from its clock, so that a test can give it a clock of its
// own and run an exchange in simulated time, exactly and whatever else loads the machine.
#include <cstdint>
#include <functional>
#include <memory>

namespace meridant {

class LinkTimer {
public:
    virtual ~LinkTimer() = default;
    // Runs the timer's action once, `ns` from now; a running timer starts again.
    virtual void Start(int64_t ns) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

class LinkClock {
public:
    virtual ~LinkClock() = default;
    virtual int64_t NowNs() const = 0;
    // A stopped one-shot timer that runs `action` on the program's thread when it runs out.
    virtual std::unique_ptr<LinkTimer> NewTimer(std::function<void()> action) = 0;
};

// The steady clock of the system, with precise Qt timers (a coarse timer may run out up to 5%
// early).
LinkClock& SteadyLinkClock();

inline constexpr int64_t kNsPerMs = 1000000;

}  // namespace meridant
