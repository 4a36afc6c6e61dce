// The viewer's virtual clock: frames at a steady rate of virtual time, however
// unevenly real time comes in; a host that fell behind catches up a few frames
// and drops the rest rather than running ever faster.
#pragma once

namespace host {

// Frames a second of virtual time: the host's unless told otherwise, and the
// rates a scenario, `run` or `view` may ask for.
inline constexpr double kDefaultRate = 18.0;
inline constexpr double kLowestRate = 1.0;
inline constexpr double kHighestRate = 1000.0;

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
