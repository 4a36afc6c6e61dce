// The decoder of panel pictures (Windows bitmap files) on any bytes: it
// decodes or throws, and never reads outside its input.
#include <cstdint>
#include <stdexcept>

#include "bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const host::Bitmap bitmap = host::DecodeBitmapFile({data, size});
        if (bitmap.width <= 0 || bitmap.height <= 0 ||
            bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height))
            __builtin_trap();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
