// The sound device and the slot table: opened and loaded at initialize, played
// on each click, released at the first kill.
#include "switch_sound.h"

namespace lights {

IDirectSound* SoundDevice = nullptr;

SoundSlots SoundSlotTable = {
    .names = {"STOP"},
    .buffers = {},
};

namespace {

bool ValidSlot(std::int32_t slot) { return slot >= 0 && slot < kSoundSlotCount; }

HRESULT RewindAndPlayOnce(IDirectSoundBuffer* buffer) {
    buffer->SetCurrentPosition(0);
    return buffer->Play(0, 0, 0);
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
    HRESULT result = RewindAndPlayOnce(buffer);
    if (result == DSERR_BUFFERLOST) {
        // The only path on which a click touches the resource again.
        result = buffer->Restore();
        if (result == DS_OK) result = ReloadWaveBuffer(buffer, SoundSlotTable.names[slot]) ? RewindAndPlayOnce(buffer) : E_FAIL;
    }
    return result == DS_OK;
}

void SoundShutdown() {
    for (std::int32_t slot = 0; slot < kSoundSlotCount; ++slot) SoundFreeSlot(slot);
    SoundCloseDevice();
}

}  // namespace lights
