// The sound device of the platform's DirectSound: this host's stand-in, or on
// Windows the system's own as the host's wrapper watches it.
#pragma once

#include "sound_device.h"

namespace host {

class DirectSoundDevice final : public SoundDevice {
public:
    void SetTime(double seconds) override;
    SoundCounts Counts() const override;
    std::string SystemAnswer() const override;
    bool SystemHasNoDevice() const override;
};

}  // namespace host
