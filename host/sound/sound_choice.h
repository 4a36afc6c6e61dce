// Puts a sound backend behind the DirectSound stand-in for as long as it lives.
#pragma once

#include "winapi/dsound_backend.h"

namespace host {

class SoundChoice {
public:
    explicit SoundChoice(winapi::dsound::Backend& backend) { winapi::dsound::SetBackend(&backend); }
    ~SoundChoice() { winapi::dsound::SetBackend(nullptr); }
    SoundChoice(const SoundChoice&) = delete;
    SoundChoice& operator=(const SoundChoice&) = delete;
};

}  // namespace host
