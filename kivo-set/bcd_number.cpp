#include "bcd_number.h"

#include <cstdlib>

namespace gauge::kivo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

u32 FirstWord(const ModuleVar& var) {
    // Little-endian by definition, whatever the machine.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&var.value);
    return u32{bytes[0]} | u32{bytes[1]} << 8 | u32{bytes[2]} << 16 | u32{bytes[3]} << 24;
}

}  // namespace

f64 ReadBcdNumber(const ModuleVar& var) {
    // Eight hex digits at most, most significant first, without leading zeros.
    char hex[9];
    int length = 0;
    const u32 figure = FirstWord(var);
    for (int shift = 28; shift >= 0; shift -= 4) {
        const u32 nibble = (figure >> shift) & 0xF;
        if (length == 0 && nibble == 0 && shift != 0) continue;
        hex[length++] = "0123456789abcdef"[nibble];
    }

    // The decimal number it starts with, in the form strtod reads exactly.
    char number[10];
    int used = 0, i = 0;
    while (i < length && IsDigit(hex[i])) number[used++] = hex[i++];
    if (used == 0) return 0.0;
    if (i + 1 < length && (hex[i] == 'd' || hex[i] == 'e') && IsDigit(hex[i + 1])) {
        number[used++] = 'e';
        for (++i; i < length && IsDigit(hex[i]); ++i) number[used++] = hex[i];
    }
    number[used] = '\0';
    // Correctly rounded; an overflow gives HUGE_VAL, which is +infinity.
    return std::strtod(number, nullptr);
}

}  // namespace gauge::kivo
