// The sixteen digit drums: each shows one digit of one frequency by sliding
// its numeral strip behind its window.
#include <utility>

#include "callbacks.h"
#include "frequencies.h"
#include "module_exports.h"

namespace gauge::kivo {
namespace {

constexpr u32 kNarrowStrip = 0x2000;  // 0 to 9
constexpr u32 kWideStrip = 0x3000;    // 1 to 17: the whole leading part of the frequency

struct DrumRow {
    u32 strip;
    PixelPoint window;
    FrequencyField field;
    int place;     // the power of ten whose digit the drum shows
    bool leading;  // shows every digit from `place` up, not just one
};

constexpr DrumRow kDrums[] = {
    {kWideStrip, {8, 16}, &FrequencySet::adf1, 2, true},  // ADF1 hundreds, with thousands
    {kNarrowStrip, {26, 16}, &FrequencySet::adf1, 1, false},
    {kNarrowStrip, {42, 16}, &FrequencySet::adf1, 0, false},
    {kNarrowStrip, {68, 16}, &FrequencySet::adf1, -1, false},
    {kWideStrip, {98, 16}, &FrequencySet::adf2, 2, true},  // ADF2
    {kNarrowStrip, {116, 16}, &FrequencySet::adf2, 1, false},
    {kNarrowStrip, {132, 16}, &FrequencySet::adf2, 0, false},
    {kNarrowStrip, {158, 16}, &FrequencySet::adf2, -1, false},
    {kWideStrip, {8, 51}, &FrequencySet::vor1, 1, true},  // VOR1 tens, with hundreds
    {kNarrowStrip, {26, 51}, &FrequencySet::vor1, 0, false},
    {kNarrowStrip, {52, 51}, &FrequencySet::vor1, -1, false},
    {kNarrowStrip, {68, 51}, &FrequencySet::vor1, -2, false},
    {kWideStrip, {98, 51}, &FrequencySet::vor2, 1, true},  // VOR2
    {kNarrowStrip, {116, 51}, &FrequencySet::vor2, 0, false},
    {kNarrowStrip, {142, 51}, &FrequencySet::vor2, -1, false},
    {kNarrowStrip, {158, 51}, &FrequencySet::vor2, -2, false},
};
constexpr std::size_t kDrumCount = std::size(kDrums);

constexpr f64 TopEntry(u32 strip) { return strip == kWideStrip ? 17.0 : 9.0; }
constexpr f64 FirstEntry(u32 strip) { return strip == kWideStrip ? 1.0 : 0.0; }

// f moved so that the digit of 10^place is the units digit: divided for the
// places above the point, multiplied below it.
f64 Shifted(f64 f, int place) {
    switch (place) {
        case 2: return f / 100.0;
        case 1: return f / 10.0;
        case -1: return f * 10.0;
        case -2: return f * 100.0;
        default: return f;
    }
}

// Truncation toward zero into 32 bits, defined for every double: NaN gives 0
// and values beyond the range saturate.
s32 Truncate(f64 x) {
    if (x != x) return 0;
    if (x >= 2147483648.0) return 2147483647;
    if (x <= -2147483649.0) return -2147483647 - 1;
    return static_cast<s32>(x);
}

// Beyond 2^31 hundredths no drum's truncation is exact, and the frequency can
// only have come from a figure that was not BCD.
bool DigitsFit(f64 f) { return f * 100.0 > -2147483649.0 && f * 100.0 < 2147483648.0; }

f64 DrumDigit(const DrumRow& drum) {
    const f64 f = ReceiverFrequencies.*drum.field;
    // Such a frequency rests every drum on its last entry.
    if (!DigitsFit(f)) return TopEntry(drum.strip);
    const s32 here = Truncate(Shifted(f, drum.place));
    if (drum.leading) return here;
    return static_cast<f64>(here) - 10.0 * Truncate(Shifted(f, drum.place + 1));
}

template <std::size_t N>
f64 DrumDigitValue(ModuleVar*) {
    return DrumDigit(kDrums[N]);
}

constexpr MovingImageElement MakeDrum(const DrumRow& drum, ValueCallback callback) {
    return MovingImageElement{
        .header =
            {
                .kind = kMovingImage,
                .bitmap_id = drum.strip,
                .position = drum.window,
                .gauge = &ModuleGaugeHeader,
                .image_flags = 0x4003,
            },
        .var = {},
        .value_callback = callback,
        .min_value = FirstEntry(drum.strip),
        .max_value = TopEntry(drum.strip),
    };
}

template <std::size_t... N>
constexpr std::array<MovingImageElement, kDrumCount> MakeDrums(std::index_sequence<N...>) {
    return {MakeDrum(kDrums[N], Callback<DrumDigitValue<N>>)...};
}

constinit std::array<MovingImageElement, kDrumCount> DigitDrums = MakeDrums(std::make_index_sequence<kDrumCount>{});

template <std::size_t... N>
constexpr std::array<ElementHeader*, kDrumCount + 1> ChildrenOf(std::array<MovingImageElement, kDrumCount>& drums, std::index_sequence<N...>) {
    return {&drums[N].header..., nullptr};
}

constinit std::array<ElementHeader*, kDrumCount + 1> BackgroundChildren = ChildrenOf(DigitDrums, std::make_index_sequence<kDrumCount>{});

}  // namespace

constinit StaticImageElement Background = {
    .header =
        {
            .kind = kStaticImage,
            .bitmap_id = 0x1000,
            .position = {0, 0},
            .gauge = &ModuleGaugeHeader,
            .children = BackgroundChildren.data(),
            .image_flags = 0x2,
        },
};

}  // namespace gauge::kivo
