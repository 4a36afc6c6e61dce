// The sixteen digit drums: each shows one digit of one frequency by sliding
// its numeral strip behind its window.
#include <utility>

#include "callbacks.h"
#include "drum_digits.h"
#include "module_exports.h"

namespace gauge::kivo {
namespace {

constexpr std::size_t kDrumCount = std::size(kDrums);

// The callback receives no drum index, so each drum gets its own instantiation with N fixed. The
// frequency is read on every call, so a mouse step shows at the next one. With adf1 at 1234.5,
// drum 1 takes 123 - 10 * 12 and shows 3.
template <std::size_t N>
f64 DrumDigitValue(ModuleVar*) {
    return DrumDigit(kDrums[N], ReceiverFrequencies.*kDrums[N].field);
}

// The value range follows the strip: 0 to 9 on the narrow one, 1 to 17 on the wide one.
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

// Takes the drums by reference because the list stores addresses of their headers; a copy would
// leave them dangling. The extra last slot holds the null that ends the list.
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
