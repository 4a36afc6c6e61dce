/*
 * Fills the log up to kKept events, then overwrites the oldest in place.
 */
#include "event_log.h"

namespace host {

void EventLog::Add(const Event& event) {
    ++total_;
    if (events_.size() < kKept) {
        events_.push_back(event);
        return;
    }
    events_[oldest_] = event;
    oldest_ = (oldest_ + 1) % kKept;
}

}  // namespace host
