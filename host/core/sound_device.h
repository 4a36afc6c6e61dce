// The sound device the gauges play through, as the host sees it: the clock
// its sounds keep to, and what it counts. The host asks this, never the
// platform's DirectSound itself.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct SoundCounts {
    std::uint64_t calls = 0;  // every call a gauge made of the device and its buffers
    std::uint64_t sounds_started = 0;
    std::uint32_t live_devices = 0;
    std::uint32_t live_buffers = 0;
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // Seconds of virtual time: where a sound starts, and when a one-shot has played out.
    virtual void SetTime(double seconds) = 0;
    virtual SoundCounts Counts() const = 0;
    // What the system's own sound device answered when a gauge last asked for
    // one, in words; empty while none asked, and where a stand-in is behind the gauges.
    virtual std::string SystemAnswer() const = 0;
    // The system has no device to give, so no gauge can play a sound.
    virtual bool SystemHasNoDevice() const = 0;
};

}  // namespace host
