#pragma once
// A clock for the radio link in simulated time: its timers and whatever a test schedules run in
// the order they fall due, and the time jumps from one to the next. An exchange of minutes runs
// in moments, the same way on every run and whatever else loads the machine. A stall makes the
// program miss a stretch of time: what falls due in it runs at its end, late, as on a busy
// computer.
#include <QCoreApplication>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "link/transport/link_clock.h"

namespace meridant::test {

class FakeLinkClock : public LinkClock {
public:
    FakeLinkClock() = default;
    FakeLinkClock(const FakeLinkClock&) = delete;
    FakeLinkClock& operator=(const FakeLinkClock&) = delete;

    int64_t NowNs() const override { return nowNs_; }
    std::unique_ptr<LinkTimer> NewTimer(std::function<void()> action) override;

    // Runs `action` at `atNs` (at once, in turn, when that has passed).
    void At(int64_t atNs, std::function<void()> action);
    // The program does not run until `untilNs`: nothing falls due before it.
    void StallUntil(int64_t untilNs);
    // Something waits to run.
    bool HasDue() const { return !queue_.empty(); }

    // Runs the next thing due, moving the time to it (or to the end of a stall); false when
    // nothing waits. Qt's posted events are processed after it.
    bool RunNext();
    // Runs everything due up to `untilNs` and leaves the time there.
    void RunFor(int64_t ns);
    // Runs until `done` holds, for at most `limitNs` of simulated time; true when it holds.
    bool RunUntil(const std::function<bool()>& done, int64_t limitNs);

private:
    struct Entry {
        std::function<void()> action;
    };
    friend class FakeLinkTimer;
    uint64_t Schedule(int64_t atNs, std::function<void()> action);
    void Cancel(uint64_t id);

    int64_t nowNs_ = 1'000'000'000'000;  // an arbitrary start, far from 0
    int64_t stallUntilNs_ = 0;
    uint64_t nextId_ = 1;
    // Keyed by due time, then by the order of scheduling.
    std::map<std::pair<int64_t, uint64_t>, Entry> queue_;
    std::map<uint64_t, int64_t> dueOf_;  // id -> due time
};

}  // namespace meridant::test
