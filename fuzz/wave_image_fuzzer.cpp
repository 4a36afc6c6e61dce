// libFuzzer target for the chunk walk over a module's wave resource: any
// image, with each combination of wanted outs, must parse without reading
// past its size, and what a successful parse gives must lie inside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "switch_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size > 0xFFFFFFFF) return 0;
    // Exactly `size` bytes of their own, so that AddressSanitizer sees any read past them.
    const std::vector<BYTE> image(bytes, bytes + size);
    const BYTE* begin = image.data();
    const BYTE* end = begin + image.size();
    for (unsigned wants = 0; wants < 8; ++wants) {
        WAVEFORMATEX format = {};
        const BYTE* data = nullptr;
        DWORD length = 0;
        const bool parsed = lights::ParseWaveImage(begin, static_cast<DWORD>(size), wants & 1 ? &format : nullptr,
                                                   wants & 2 ? &data : nullptr, wants & 4 ? &length : nullptr);
        if (!parsed) continue;
        // The format handed on names no extra bytes that a reader would look for past it.
        if (format.cbSize != 0) __builtin_trap();
        if (data && !(data >= begin && data + length <= end)) __builtin_trap();
        if (!data && length > size) __builtin_trap();
    }
    return 0;
}
