// One mouse step of a frequency: the arithmetic on the whole frequency, which
// carries between the digits, and the limit in the step's own direction.
#pragma once

#include <cmath>

#include "records.h"

namespace gauge::kivo {

struct Limits {
    f64 lower;  // a lowering step never goes below it
    f64 upper;  // a raising step that reaches it stops at `top`
    f64 top;
};

inline constexpr Limits kAdf = {.lower = 200.0, .upper = 1700.0, .top = 1699.9};  // kHz
inline constexpr Limits kVor = {.lower = 108.0, .upper = 118.0, .top = 117.95};   // MHz

enum class Direction { kRaise, kLower };

// The double nearest to a whole number of hundredths: the division of an
// integral double by 100 rounds once. From 2^53 hundredths on, doubles lie
// further apart than a hundredth, so x is its own nearest and rounding would
// only lose places (5e20 came back as 4.9999999999999993e20) or overflow
// (1e308 * 100); infinities and NaN stay as they are too.
inline f64 NearestHundredth(f64 x) {
    constexpr f64 kExactHundredths = 9007199254740992.0;  // 2^53
    const f64 hundredths = x * 100.0;
    if (!(std::fabs(hundredths) < kExactHundredths)) return x;
    return std::round(hundredths) / 100.0;
}

// Each direction applies only its own bound, so a frequency decoded out of
// range walks back into it one step at a time.
inline f64 Stepped(f64 frequency, f64 step, Direction direction, const Limits& limits) {
    if (direction == Direction::kRaise) {
        const f64 raised = NearestHundredth(frequency + step);
        return raised >= limits.upper ? limits.top : raised;
    }
    const f64 lowered = NearestHundredth(frequency - step);
    return lowered < limits.lower ? limits.lower : lowered;
}

}  // namespace gauge::kivo
