// The events the gauges sent the simulator, as far back as a person looks:
// the last few thousand, kept without an allocation once the log is full.
// Whoever must see every event in order (a scenario's `expect event`)
// listens to PanelHost::on_event instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

struct Event {
    std::uint32_t id = 0;
    std::uint32_t value = 0;
};

class EventLog {
public:
    static constexpr std::size_t kKept = 4096;

    EventLog() { events_.reserve(kKept); }

    // Past kKept events, the oldest kept one gives way.
    void Add(const Event& event);
    std::size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }
    // The oldest kept first.
    const Event& operator[](std::size_t index) const { return events_[(oldest_ + index) % events_.size()]; }
    const Event& back() const { return (*this)[events_.size() - 1]; }
    std::uint64_t Total() const { return total_; }  // every event since the start

private:
    std::vector<Event> events_;
    std::size_t oldest_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace host
