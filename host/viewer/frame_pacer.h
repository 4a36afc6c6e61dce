// Frames of virtual time at the clock's rate, however unevenly real time
// comes in: a viewer that fell behind catches up a few frames and drops the
// rest rather than running ever faster.
#pragma once

#include "virtual_clock.h"

namespace host {

class FramePacer {
public:
    explicit FramePacer(const VirtualClock& clock, int most_frames_at_once = 5);

    // Takes `elapsed` real seconds; returns how many frames are due now.
    int Take(double elapsed);
    // Real seconds until the next frame is due.
    double UntilNextFrame() const;
    long long FramesDue() const { return frames_; }  // every frame handed out so far
    // Virtual seconds a real second, from now on: frames come that much
    // faster, and as many more may be caught up at once.
    void SetSpeed(double speed);

private:
    const VirtualClock& clock_;
    int most_;
    double speed_ = 1.0;
    double owed_ = 0.0;  // virtual seconds not yet turned into frames
    long long frames_ = 0;
};

}  // namespace host
