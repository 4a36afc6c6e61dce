// Module code computes in 64-bit doubles rounded to nearest, on any machine.
// SSE does that by itself. The x87 of the 32-bit build computes with the
// precision and rounding of the calling thread's control word, which is the
// host's to set: the simulator's C runtime leaves 53 bits, Direct3D sets 24,
// a MinGW program starts with 64. So everything the host calls sets 53 bits
// and rounding to nearest on entry and gives the caller's control word back
// on return; the exception masks stay the caller's. The x87's wider exponent
// is the compiler's part: module code is built to store every result as a
// double (-ffloat-store).
#pragma once

#include "abi.h"

namespace gauge {

class DoubleArithmetic {
public:
#if defined(__i386__)
    DoubleArithmetic() {
        __asm__ volatile("fnstcw %0" : "=m"(caller_));
        // Precision in bits 8-9 (10 is 53 bits), rounding in bits 10-11 (00 is to nearest).
        const unsigned short own = static_cast<unsigned short>((caller_ & ~0x0F00) | 0x0200);
        __asm__ volatile("fldcw %0" : : "m"(own) : "memory");
    }
    ~DoubleArithmetic() { __asm__ volatile("fldcw %0" : : "m"(caller_) : "memory"); }

    // Makes `result` a finished value in memory, computed in this mode,
    // before the caller's control word comes back.
    template <class Result>
    static void Finish(Result& result) {
        __asm__ volatile("" : "+m"(result));
    }

private:
    unsigned short caller_;
#else
    DoubleArithmetic() {}

    template <class Result>
    static void Finish(Result&) {}
#endif
    DoubleArithmetic(const DoubleArithmetic&) = delete;
    DoubleArithmetic& operator=(const DoubleArithmetic&) = delete;
};

// a * b for a product that may fall below the smallest normal double
// (2.2e-308). There the x87 rounds twice, to 53 bits and again when the
// result is stored, and now and then misses the double's rounding by one
// unit. Scaled far down first, the product becomes an x87 denormal, which the
// x87 at double precision rounds once, at the double's own last place; scaled
// back up, it stores exactly (or overflows as a double does).
inline f64 Product(f64 a, f64 b) {
#if defined(__i386__)
    static constexpr long double kDown = 0x1p-15360L;  // the x87's smallest normal exponent over a double's
    static constexpr long double kUp = 0x1p15360L;
    f64 product;
    __asm__("fldl %[a]\n\t"
            "fldt %[down]\n\t"
            "fmulp\n\t"
            "fmull %[b]\n\t"
            "fldt %[up]\n\t"
            "fmulp\n\t"
            "fstpl %[product]"
            : [product] "=m"(product)
            : [a] "m"(a), [b] "m"(b), [down] "m"(kDown), [up] "m"(kUp)
            : "st", "st(1)");
    return product;
#else
    return a * b;
#endif
}

}  // namespace gauge
