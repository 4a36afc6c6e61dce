// A "WAV" resource of a loaded module, found and parsed in place.
#include "switch_sound.h"

namespace lights {

bool FindWaveResource(HMODULE module, const char* name, WAVEFORMATEX* format, const BYTE** data, DWORD* length) {
    HRSRC found = FindResourceA(module, name, "WAV");
    if (found == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, found);
    if (loaded == nullptr) return false;
    const void* image = LockResource(loaded);
    if (image == nullptr) return false;
    return ParseWaveImage(static_cast<const BYTE*>(image), SizeofResource(module, found), format, data, length);
}

}  // namespace lights
