/*
 * Turns uneven real time into whole frames: each Take adds to a debt of virtual seconds, hands out
 * the frames it covers and keeps the remainder for the next call.
 */
#include "frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace host {

FramePacer::FramePacer(const VirtualClock& clock, int most_frames_at_once) : clock_(clock), most_(std::max(most_frames_at_once, 1)) {}

void FramePacer::SetSpeed(double speed) { speed_ = speed > 0 ? speed : 1.0; }

int FramePacer::Take(double elapsed) {
    if (elapsed > 0) owed_ += elapsed * speed_;
    const double frame = clock_.FrameSeconds();
    // The 1e-9 keeps a debt that rounding left just under a whole frame from being floored to one
    // frame less.
    int due = static_cast<int>(std::floor(owed_ / frame + 1e-9));
    // With most_ at 5, speed 2 allows 10 frames at once, while speed 0.5 still allows 5.
    const int most = static_cast<int>(std::ceil(most_ * std::max(speed_, 1.0)));
    if (due > most) {
        due = most;
        owed_ = 0.0;  // what could not be caught up is dropped
    } else {
        owed_ = std::max(0.0, owed_ - due * frame);
    }
    frames_ += due;
    return due;
}

double FramePacer::UntilNextFrame() const { return std::max(0.0, clock_.FrameSeconds() - owed_) / speed_; }

}  // namespace host
