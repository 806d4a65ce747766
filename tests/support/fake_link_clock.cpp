/*
 * Runs timed actions on simulated nanoseconds, so waiting costs no real time. Timers and At both
 * go through Schedule into a queue ordered by due time and id, while dueOf_ keeps each waiting
 * id's due time for Cancel. RunNext takes the first entry, moves the clock on and calls its
 * action; RunFor and RunUntil repeat that up to a limit. Timers hold a plain pointer to the clock,
 * which must outlive them.
 */
#include "support/fake_link_clock.h"

#include <algorithm>

namespace meridant::test {

class FakeLinkTimer : public LinkTimer {
public:
    FakeLinkTimer(FakeLinkClock* clock, std::function<void()> action)
        : clock_(clock), action_(std::make_shared<std::function<void()>>(std::move(action))) {}
    ~FakeLinkTimer() override { Stop(); }

    void Start(int64_t ns) override {
        Stop();
        // The timer may be gone by the time its entry runs: the entry holds the action.
        id_ = clock_->Schedule(clock_->NowNs() + std::max<int64_t>(ns, 0), [this, a = action_] {
            // Cleared before the action runs, because the action may start the timer again or
            // destroy it.
            id_ = 0;
            (*a)();
        });
    }
    void Stop() override {
        if (id_ != 0) clock_->Cancel(id_);
        id_ = 0;
    }
    bool IsActive() const override { return id_ != 0; }

private:
    FakeLinkClock* clock_;
    std::shared_ptr<std::function<void()>> action_;
    uint64_t id_ = 0;
};

std::unique_ptr<LinkTimer> FakeLinkClock::NewTimer(std::function<void()> action) {
    return std::make_unique<FakeLinkTimer>(this, std::move(action));
}

void FakeLinkClock::At(int64_t atNs, std::function<void()> action) {
    Schedule(atNs, std::move(action));
}

void FakeLinkClock::StallUntil(int64_t untilNs) {
    stallUntilNs_ = std::max(stallUntilNs_, untilNs);
}

uint64_t FakeLinkClock::Schedule(int64_t atNs, std::function<void()> action) {
    // Ids grow, so entries due at the same time run in the order they were scheduled.
    const uint64_t id = nextId_++;
    queue_.emplace(std::make_pair(atNs, id), Entry{std::move(action)});
    dueOf_[id] = atNs;
    return id;
}

void FakeLinkClock::Cancel(uint64_t id) {
    const auto due = dueOf_.find(id);
    if (due == dueOf_.end()) return;
    queue_.erase(std::make_pair(due->second, id));
    dueOf_.erase(due);
}

bool FakeLinkClock::RunNext() {
    if (queue_.empty()) return false;
    auto first = queue_.begin();
    const int64_t dueNs = first->first.first;
    // The entry is gone before its action runs, so the action can schedule and cancel freely.
    dueOf_.erase(first->first.second);
    const std::function<void()> action = std::move(first->second.action);
    queue_.erase(first);
    // Time never runs back, and a stall makes entries late: due at 5 and stalled until 20, an
    // entry runs at 20.
    nowNs_ = std::max({nowNs_, dueNs, stallUntilNs_});
    action();
    QCoreApplication::processEvents();
    return true;
}

void FakeLinkClock::RunFor(int64_t ns) {
    const int64_t until = nowNs_ + ns;
    while (!queue_.empty() && std::max(queue_.begin()->first.first, stallUntilNs_) <= until)
        RunNext();
    nowNs_ = std::max(nowNs_, until);
    QCoreApplication::processEvents();
}

bool FakeLinkClock::RunUntil(const std::function<bool()>& done, int64_t limitNs) {
    const int64_t until = nowNs_ + limitNs;
    QCoreApplication::processEvents();
    while (!done()) {
        // Gives up without moving the clock to the limit, unlike RunFor.
        if (queue_.empty() || std::max(queue_.begin()->first.first, stallUntilNs_) > until) {
            QCoreApplication::processEvents();
            if (done()) return true;
            return false;
        }
        RunNext();
    }
    return true;
}

}  // namespace meridant::test
