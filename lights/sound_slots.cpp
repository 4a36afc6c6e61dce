// The sound device and the slot table: opened and loaded at initialize, played
// on each click, released at the first kill.
#include "switch_sound.h"

namespace lights {

IDirectSound* SoundDevice = nullptr;

SoundSlots SoundSlotTable = {
    .names = {"STOP"},
    .buffers = {},
    .needs_refill = {},
};

namespace {

bool ValidSlot(std::int32_t slot) { return slot >= 0 && slot < kSoundSlotCount; }

HRESULT RewindAndPlayOnce(IDirectSoundBuffer* buffer) {
    buffer->SetCurrentPosition(0);
    return buffer->Play(0, 0, 0);
}

// Puts the slot's samples back; the slot stays marked until that works. The
// only path on which a click touches the resource again.
HRESULT RefillSlot(std::int32_t slot) {
    const bool refilled = ReloadWaveBuffer(SoundSlotTable.buffers[slot], SoundSlotTable.names[slot]);
    SoundSlotTable.needs_refill[slot] = !refilled;
    return refilled ? DS_OK : E_FAIL;
}

// The primary buffer runs looping so the device keeps mixing; a failure only costs that.
void StartPrimaryBuffer() {
    DSBUFFERDESC description = {};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    if (FAILED(SoundDevice->CreateSoundBuffer(&description, &primary, nullptr))) return;
    primary->Play(0, 0, DSBPLAY_LOOPING);
    primary->Release();
}

}  // namespace

bool SoundOpenDevice(HWND window) {
    // An open device keeps the window it was given first.
    if (SoundDevice != nullptr) return true;
    IDirectSound* device = nullptr;
    if (DirectSoundCreate(nullptr, &device, nullptr) != DS_OK) return false;
    SoundDevice = device;
    if (SoundDevice->SetCooperativeLevel(window, DSSCL_NORMAL) != DS_OK) {
        SoundCloseDevice();
        return false;
    }
    return true;
}

bool SoundCloseDevice() {
    if (SoundDevice != nullptr) {
        SoundDevice->Release();
        SoundDevice = nullptr;
    }
    return true;
}

bool SoundLoadSlot(std::int32_t slot) {
    if (!ValidSlot(slot)) return false;
    IDirectSoundBuffer*& buffer = SoundSlotTable.buffers[slot];
    const char* name = SoundSlotTable.names[slot];
    if (SoundDevice != nullptr && buffer == nullptr && name[0] != '\0') buffer = CreateWaveBuffer(SoundDevice, name);
    return buffer != nullptr;
}

bool SoundFreeSlot(std::int32_t slot) {
    if (!ValidSlot(slot)) return true;
    IDirectSoundBuffer*& buffer = SoundSlotTable.buffers[slot];
    if (buffer != nullptr) {
        buffer->Release();
        buffer = nullptr;
    }
    SoundSlotTable.needs_refill[slot] = false;
    return true;
}

void SoundStartup(HWND window) {
    SoundOpenDevice(window);
    if (SoundDevice == nullptr) return;
    for (std::int32_t slot = 0; slot < kSoundSlotCount; ++slot) SoundLoadSlot(slot);
    StartPrimaryBuffer();
}

bool SoundPlaySlot(std::int32_t slot) {
    if (!ValidSlot(slot)) return false;
    IDirectSoundBuffer* buffer = SoundSlotTable.buffers[slot];
    if (SoundDevice == nullptr || buffer == nullptr) return false;
    // A buffer whose last refill failed would play silence or stale samples.
    HRESULT result = SoundSlotTable.needs_refill[slot] ? RefillSlot(slot) : DS_OK;
    if (result == DS_OK) result = RewindAndPlayOnce(buffer);
    if (result == DSERR_BUFFERLOST) {
        result = buffer->Restore();
        if (result == DS_OK) result = RefillSlot(slot);
        if (result == DS_OK) result = RewindAndPlayOnce(buffer);
    }
    return result == DS_OK;
}

void SoundShutdown() {
    for (std::int32_t slot = 0; slot < kSoundSlotCount; ++slot) SoundFreeSlot(slot);
    SoundCloseDevice();
}

}  // namespace lights
