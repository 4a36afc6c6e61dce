// What the DirectSound stand-in and the host's wrapper of the system's own
// DirectSound keep alike: the backend the host chose, the host's clock, the
// counters and the ids, and each secondary buffer's play cursor and sound on
// that clock. Both report through here, so the host sees one timeline and one
// set of counts whichever DirectSound is behind the module.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "winapi/dsound_backend.h"

namespace winapi::dsound::timeline {

Backend& Sink();
// Counts the call, tells the backend of it, and gives back its result.
HRESULT Report(CallRecord& record);
double Now();

// Devices and buffers handed out to callers, and gone again.
std::uint32_t TakeDeviceId();
void DeviceMade();
void DeviceGone();
// The id the next buffer is to get; TakeBufferId hands it out.
std::uint32_t NextBufferId();
std::uint32_t TakeBufferId();
void BufferMade(const BufferFacts& facts);
void BufferGone();

// One secondary buffer's play cursor and the sound it makes on the host's
// clock. A one-shot sound stops at the buffer's end and rests at the start; a
// looping one sounds until it is stopped.
class Voice {
public:
    // `memory` is what the backend hears; it must stay valid as long as the voice.
    Voice(const BufferFacts& facts, std::span<const BYTE> memory) : facts_(facts), memory_(memory) {}

    DWORD Cursor() const { return cursor_; }
    bool Sounding();
    // Sounds from the cursor on, or, when it sounds already, only changes whether it loops.
    void Play(bool looping);
    // Moves the cursor; a sound under way stops and sounds again from there.
    // Returns whether one was under way.
    bool Move(DWORD cursor);
    // Falls silent before its end: rewound, lost or released.
    void Stop();

private:
    struct Sound {
        double started;
        DWORD from;
        bool looping;
    };
    void Settle();
    void Start(DWORD from, bool looping);

    BufferFacts facts_;
    std::span<const BYTE> memory_;
    DWORD cursor_ = 0;
    std::optional<Sound> sound_;
};

}  // namespace winapi::dsound::timeline
