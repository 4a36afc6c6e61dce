// The frequency setter's working copy of its four receiver frequencies and
// the pieces of the gauge that share it: decoding and publishing, the digit
// drums and the mouse steps.
#pragma once

#include <array>

#include "records.h"

namespace gauge::kivo {

struct FrequencySet {
    f64 adf1;  // kHz
    f64 adf2;  // kHz
    f64 vor1;  // MHz
    f64 vor2;  // MHz
};

using FrequencyField = f64 FrequencySet::*;

// Module-wide: every placement of the gauge shows and steps the same four.
extern FrequencySet ReceiverFrequencies;

// Install step: binds the token and named variables, then decodes the tokens.
void BindAndDecode();
// Update step: writes the four frequencies into the named variables that are bound.
void PublishFrequencies();

// The background with the sixteen drums below it.
extern StaticImageElement Background;

inline constexpr std::size_t kMouseRectCount = 31;
extern std::array<MouseRect, kMouseRectCount> FrequencyMouseRects;

}  // namespace gauge::kivo
