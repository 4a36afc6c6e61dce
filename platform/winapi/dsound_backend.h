// The host's side of DirectSound: of the stand-in, which keeps the devices
// and buffers itself (their memory, locks, play state, losses, reference
// counts), and of the wrapper that watches the system's own DirectSound on
// Windows. A backend chosen by the host decides what the sound device allows
// and hears what is played: a recording device for tests, a WAV file for a
// person to listen to, the live output of the viewer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "winapi/platform.h"

namespace winapi::dsound {

// What a backend learns of a buffer.
struct BufferFacts {
    std::uint32_t id = 0;      // counts from 1 in creation order
    std::uint32_t device = 0;  // the device's id, also from 1
    bool primary = false;
    DWORD flags = 0;
    DWORD bytes = 0;           // 0 for the primary buffer
    WAVEFORMATEX format{};     // zero for the primary buffer
};

enum class Call {
    kDirectSoundCreate,
    kSetCooperativeLevel,
    kCreateSoundBuffer,
    kLock,
    kUnlock,
    kSetCurrentPosition,
    kPlay,
    kRestore,
    kAddRef,
    kRelease,
    kQueryInterface,
};

// One call a caller made, with what it asked and what it got.
struct CallRecord {
    Call call = Call::kDirectSoundCreate;
    std::uint32_t device = 0;  // the device concerned; 0 when none was made
    std::uint32_t buffer = 0;  // the buffer concerned; 0 for a device call
    HWND window = nullptr;     // SetCooperativeLevel
    DWORD level = 0;           // SetCooperativeLevel
    DWORD flags = 0;           // CreateSoundBuffer, Lock, Play
    DWORD offset = 0;          // Lock; SetCurrentPosition: the position
    DWORD bytes = 0;           // CreateSoundBuffer, Lock
    DWORD part_bytes[2] = {};  // Lock: handed out; Unlock: handed back
    bool while_playing = false;  // SetCurrentPosition, Play: the buffer was sounding
    ULONG references = 0;      // AddRef, Release: the count afterwards
    HRESULT result = DS_OK;
};

// "Lock #2 offset 0 bytes 5752 -> 5752 + 0: 0", for logs and messages.
WINAPI_EXPORT std::string Describe(const CallRecord& record);
WINAPI_EXPORT const char* CallName(Call call);

class Backend {
public:
    virtual ~Backend() = default;

    // Steps the device may refuse. DS_OK lets the step go on; any other
    // result is what the caller gets, and the step has no effect.
    virtual HRESULT CreateDevice() { return DS_OK; }
    virtual HRESULT GrantCooperativeLevel(HWND, DWORD) { return DS_OK; }
    virtual HRESULT CreateBuffer(const BufferFacts&) { return DS_OK; }
    // `refill`: the first lock since the buffer was restored. Refusing with
    // DSERR_BUFFERLOST loses the buffer again.
    virtual HRESULT LockBuffer(const BufferFacts&, bool) { return DS_OK; }
    // Where a lock that does not wrap comes apart in two parts; 0 keeps it whole.
    virtual DWORD SplitLock(const BufferFacts&, DWORD /*offset*/, DWORD /*bytes*/) { return 0; }
    // True when the buffer's memory is lost just as Play is called.
    virtual bool LoseOnPlay(const BufferFacts&) { return false; }
    virtual HRESULT RestoreBuffer(const BufferFacts&) { return DS_OK; }

    // A secondary buffer begins to sound at `at` seconds, from byte `from` of
    // `memory`, which stays valid until the buffer is released or refilled.
    virtual void Started(const BufferFacts&, std::span<const BYTE> /*memory*/, DWORD /*from*/, bool /*looping*/, double /*at*/) {}
    // It falls silent before its end: rewound while sounding, lost or released.
    virtual void Stopped(const BufferFacts&, double /*at*/) {}

    // Every call, once its result is known.
    virtual void Called(const CallRecord&) {}
};

// NULL gives the built-in device: it refuses nothing and is silent.
WINAPI_EXPORT void SetBackend(Backend* backend);

// The host's clock, in seconds; a one-shot buffer stops sounding at its end.
WINAPI_EXPORT void SetTime(double seconds);
WINAPI_EXPORT double Time();

// Totals since the library was loaded, and what is alive now.
struct Counters {
    std::uint64_t calls = 0;
    std::uint64_t devices_created = 0;
    std::uint64_t buffers_created = 0;  // primary buffer objects included
    std::uint64_t allocations = 0;      // objects and buffer memory handed out for callers
    std::uint64_t sounds_started = 0;
    std::uint32_t live_devices = 0;
    std::uint32_t live_buffers = 0;
};
WINAPI_EXPORT Counters GetCounters();

// What the system's own DirectSoundCreate answered the last time a module
// called it; nothing while no module has, and always nothing behind the
// stand-in, which has no system DirectSound behind it.
WINAPI_EXPORT std::optional<HRESULT> SystemCreateResult();

// What a live buffer holds, and whether it sounds now; empty and false once it is gone.
WINAPI_EXPORT std::span<const BYTE> BufferMemory(std::uint32_t buffer_id);
WINAPI_EXPORT bool IsSounding(std::uint32_t buffer_id);

}  // namespace winapi::dsound
