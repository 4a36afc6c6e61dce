// The light switches' sound layer: a fixed table of named sound slots, each
// played from one DirectSound static buffer filled from a "WAV" resource of
// this module, and the host window that the device's cooperative level needs.
// All of it is module-wide, shared by every placement of the gauge. Nothing
// here reports a failure: without sound the gauge simply stays silent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "winapi/platform.h"

namespace lights {

inline constexpr int kSoundSlotCount = 1;
inline constexpr std::size_t kSoundSlotNameSize = 260;

// The module's own file, whose resources hold the sounds.
inline constexpr const char* kModuleFileName = "Qarv.Lumo.Lights.gau";

// Parallel arrays by slot number; an empty name marks a slot never loaded.
struct SoundSlots {
    char names[kSoundSlotCount][kSoundSlotNameSize];
    IDirectSoundBuffer* buffers[kSoundSlotCount];
    // The buffer lost its samples and no refill has put them back yet: it is
    // refilled before it plays again.
    bool needs_refill[kSoundSlotCount];
};

extern HWND HostWindow;
extern IDirectSound* SoundDevice;
extern SoundSlots SoundSlotTable;

// The simulator's main window, or NULL; also kept in HostWindow.
HWND FindHostWindow();

void SoundStartup(HWND window);
// True when playback started.
bool SoundPlaySlot(std::int32_t slot);
void SoundShutdown();

bool SoundOpenDevice(HWND window);
bool SoundCloseDevice();
bool SoundLoadSlot(std::int32_t slot);
bool SoundFreeSlot(std::int32_t slot);

IDirectSoundBuffer* CreateWaveBuffer(IDirectSound* device, const char* name);
bool ReloadWaveBuffer(IDirectSoundBuffer* buffer, const char* name);
bool FillWaveBuffer(IDirectSoundBuffer* buffer, const BYTE* source, DWORD count);

// Each out is optional: NULL for what the caller does not want. The data
// points into the resource itself; the format is a whole header read from the
// "fmt " chunk, even one that stops short of the bits per sample.
bool FindWaveResource(HMODULE module, const char* name, WAVEFORMATEX* format, const BYTE** data, DWORD* length);
// `image_size` bounds the chunk walk: a chunk that would run past it fails.
bool ParseWaveImage(const BYTE* image, DWORD image_size, WAVEFORMATEX* format, const BYTE** data, DWORD* length);

}  // namespace lights
