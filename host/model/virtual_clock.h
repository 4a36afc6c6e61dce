// The viewer's virtual clock: frames at a steady rate of virtual time, however
// unevenly real time comes in; a host that fell behind catches up a few frames
// and drops the rest rather than running ever faster.
#pragma once

namespace host {

class VirtualClock {
public:
    explicit VirtualClock(double rate, int most_frames_at_once = 5);

    // Takes `elapsed` real seconds; returns how many frames are due now.
    int Take(double elapsed);
    double FrameSeconds() const { return 1.0 / rate_; }
    double Rate() const { return rate_; }
    // Real seconds until the next frame is due.
    double UntilNextFrame() const;
    long long FramesRun() const { return frames_; }

private:
    double rate_;
    int most_;
    double owed_ = 0.0;  // real seconds not yet turned into frames
    long long frames_ = 0;
};

}  // namespace host
