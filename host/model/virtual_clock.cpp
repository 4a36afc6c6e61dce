/*
 * Changes the clock's rate without disturbing time already run.
 */
#include "virtual_clock.h"

#include <algorithm>
#include <cmath>

namespace host {

void VirtualClock::SetRate(double rate) {
    // Must come before rate_ changes: Seconds() still divides by the old rate here.
    seconds_at_rate_ = Seconds();
    frames_at_rate_ = frames_;
    rate_ = std::isnan(rate) ? kDefaultRate : std::clamp(rate, kLowestRate, kHighestRate);
}

int VirtualClock::FramesIn(double seconds) const { return static_cast<int>(std::lround(seconds * rate_)); }

}  // namespace host
