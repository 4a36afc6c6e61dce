#include "virtual_clock.h"

#include <algorithm>
#include <cmath>

namespace host {

VirtualClock::VirtualClock(double rate, int most_frames_at_once) : rate_(rate > 0 ? rate : 18.0), most_(std::max(most_frames_at_once, 1)) {}

int VirtualClock::Take(double elapsed) {
    if (elapsed > 0) owed_ += elapsed;
    const double frame = 1.0 / rate_;
    int due = static_cast<int>(std::floor(owed_ / frame + 1e-9));
    if (due > most_) {
        due = most_;
        owed_ = 0.0;  // what could not be caught up is dropped
    } else {
        owed_ = std::max(0.0, owed_ - due * frame);
    }
    frames_ += due;
    return due;
}

double VirtualClock::UntilNextFrame() const { return std::max(0.0, 1.0 / rate_ - owed_); }

}  // namespace host
