// The one clock of a run: frames of virtual time at a rate that may change
// between frames. The model flies by it, `wait` counts its frames, the
// sounds keep its time and the viewer shows it.
#pragma once

namespace host {

// Frames a second of virtual time: the host's unless told otherwise, and the
// rates a scenario, `run` or `view` may ask for.
inline constexpr double kDefaultRate = 18.0;
inline constexpr double kLowestRate = 1.0;
inline constexpr double kHighestRate = 1000.0;
// The most frames one command runs at once: a scenario's `frame` or `wait`
// line, `render --frames`, `view --frames`.
inline constexpr int kMostFramesAtOnce = 1000000;

class VirtualClock {
public:
    explicit VirtualClock(double rate = kDefaultRate) { SetRate(rate); }

    // From the next frame on; a rate outside kLowestRate to kHighestRate is held to it.
    void SetRate(double rate);
    double Rate() const { return rate_; }
    double FrameSeconds() const { return 1.0 / rate_; }
    // How many frames `seconds` of virtual time take at the rate, to the nearest.
    int FramesIn(double seconds) const;

    // One frame on.
    void Tick() { ++frames_; }
    long long Frames() const { return frames_; }
    // Virtual seconds since the start: at one rate, exactly frames / rate.
    double Seconds() const { return seconds_at_rate_ + static_cast<double>(frames_ - frames_at_rate_) / rate_; }

private:
    double rate_ = kDefaultRate;
    long long frames_ = 0;
    long long frames_at_rate_ = 0;  // the frames run, and the seconds they took, when the rate last changed
    double seconds_at_rate_ = 0.0;
};

}  // namespace host
