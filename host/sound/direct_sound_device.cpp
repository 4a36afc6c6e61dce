/*
 * Forwards the time and the counters to the DirectSound layer, and turns the result of the
 * system's own device creation, when there is one, into a text or a yes or no.
 */
#include "direct_sound_device.h"

#include <cstdint>

#include "hex.h"
#include "winapi/dsound_backend.h"

namespace host {

void DirectSoundDevice::SetTime(double seconds) { winapi::dsound::SetTime(seconds); }

SoundCounts DirectSoundDevice::Counts() const {
    const winapi::dsound::Counters counters = winapi::dsound::GetCounters();
    return {counters.calls, counters.sounds_started, counters.live_devices, counters.live_buffers};
}

std::string DirectSoundDevice::SystemAnswer() const {
    const auto result = winapi::dsound::SystemCreateResult();
    if (!result) return {};
    if (*result == DS_OK) return "the system's DirectSound can give a device";
    return "the system's DirectSound has no device: DirectSoundCreate " + Hex(static_cast<std::uint32_t>(*result), 8);
}

bool DirectSoundDevice::SystemHasNoDevice() const {
    const auto result = winapi::dsound::SystemCreateResult();
    // No result counts as no answer, not as a missing device, so this is false then.
    return result && *result != DS_OK;
}

}  // namespace host
