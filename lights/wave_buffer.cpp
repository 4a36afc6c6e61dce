// Static buffers made and refilled from the module's wave resources.
#include <cstring>

#include "switch_sound.h"

namespace lights {
namespace {

constexpr DWORD kSlotBufferFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
static_assert(kSlotBufferFlags == 0xE2);
// The description's first form: four words and the format pointer.
static_assert(sizeof(DSBUFFERDESC) == 4 * sizeof(DWORD) + sizeof(void*));

// When no module of our name is loaded this is NULL, and the resource search
// then covers the host program's own image.
HMODULE OwnModule() { return GetModuleHandleA(kModuleFileName); }

}  // namespace

IDirectSoundBuffer* CreateWaveBuffer(IDirectSound* device, const char* name) {
    DSBUFFERDESC description = {};
    WAVEFORMATEX format = {};
    const BYTE* data = nullptr;
    if (!FindWaveResource(OwnModule(), name, &format, &data, &description.dwBufferBytes)) return nullptr;
    // The device keeps its own copy of the format once the buffer is made.
    description.lpwfxFormat = &format;
    description.dwSize = sizeof description;
    description.dwFlags = kSlotBufferFlags;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(device->CreateSoundBuffer(&description, &buffer, nullptr))) return nullptr;
    if (!FillWaveBuffer(buffer, data, description.dwBufferBytes)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

// The buffer keeps the size and format it was made with; only its samples come back.
bool ReloadWaveBuffer(IDirectSoundBuffer* buffer, const char* name) {
    const BYTE* data = nullptr;
    DWORD length = 0;
    if (!FindWaveResource(OwnModule(), name, nullptr, &data, &length)) return false;
    if (FAILED(buffer->Restore())) return false;
    return FillWaveBuffer(buffer, data, length);
}

bool FillWaveBuffer(IDirectSoundBuffer* buffer, const BYTE* source, DWORD count) {
    if (buffer == nullptr || source == nullptr || count == 0) return false;
    LPVOID part1 = nullptr;
    LPVOID part2 = nullptr;
    DWORD part1_bytes = 0;
    DWORD part2_bytes = 0;
    if (FAILED(buffer->Lock(0, count, &part1, &part1_bytes, &part2, &part2_bytes, 0))) return false;
    // The locked region may come in two parts; the second takes the bytes after the first's.
    std::memcpy(part1, source, part1_bytes);
    if (part2_bytes != 0) std::memcpy(part2, source + part1_bytes, part2_bytes);
    buffer->Unlock(part1, part1_bytes, part2, part2_bytes);
    return true;
}

}  // namespace lights
