// The records of a 32-bit Windows module read as data: little-endian fields
// at the offsets the frame's records have with 4-byte pointers, each offset
// written as frame/layout_checks.h counts it (32-bit words, then pointers).
// In a 32-bit build of the host the frame's own structs are this layout,
// and the compiler holds every offset below to them.
#include <array>
#include <cstddef>
#include <cstring>

#include "record_layout.h"

namespace host {
namespace {

// Words and pointers both take 4 bytes in this layout, and keeping the two counts apart only shows
// what precedes a field. At(4, 2) is 4 * 6 = 24.
constexpr std::size_t At(std::size_t words, std::size_t pointers) { return 4 * (words + pointers); }

namespace linkage {
// The list of gauge pointers starts at byte 24, and Linkage reads just the bytes before it.
constexpr std::size_t kModuleInit = At(1, 0), kModuleDeinit = At(1, 1), kGauges = At(4, 2);
}
namespace import {
constexpr std::size_t kPointer = At(1, 0), kSize = At(1, 1);
}
namespace header {
// The seven routines take bytes 12 to 39, starting at kQuery. The record goes on to byte 88, and
// Header requires all of it to be present although it decodes nothing past the routines.
constexpr std::size_t kName = At(1, 0), kElements = At(1, 1), kQuery = At(1, 2), kSize = At(13, 9);
}
namespace element {
// Offsets are counted from the start of the element. Position fills bytes 8 to 15 and offset
// starts at 24, so the 8 bytes between them are skipped, not decoded.
constexpr std::size_t kBitmapId = At(1, 0), kPosition = At(2, 0), kOffset = At(6, 0), kGauge = At(8, 0), kChildren = At(8, 2),
                      kFailures = At(8, 3), kImageFlags = At(8, 4), kHeaderSize = At(11, 4);
constexpr std::size_t kStaticImageSize = At(15, 5);
// These offsets also count from the start of the element, not from the end of its header: the
// callback is at 4 * 22 = 88 and the whole record takes 4 * 33 = 132 bytes.
constexpr std::size_t kIconCallback = At(17, 5), kIconMode = At(21, 6), kIconPictureCount = At(22, 6), kIconSize = At(27, 6);
constexpr std::size_t kNeedleCallback = At(17, 5), kNeedleTip = At(20, 6), kNeedleScale = At(22, 6), kNeedleScaleSize = At(22, 7),
                      kNeedleSize = At(49, 7);
// The two range values are doubles of two words each, so the maximum lies 8 bytes after the
// minimum, at 152 after 144.
constexpr std::size_t kMovingCallback = At(30, 5), kMovingMin = At(30, 6), kMovingMax = At(32, 6), kMovingSize = At(55, 6);
}  // namespace element
namespace scale {
// A point takes 24 bytes, of which the first 16 are decoded. The step between points must still be
// 24.
constexpr std::size_t kValue = At(2, 0), kSize = At(6, 0);
}
namespace mouse {
// The box takes bytes 4 to 19, the cursor 20 to 23, and the flags start at 28, so the word at 24
// is passed over.
constexpr std::size_t kBox = At(1, 0), kCursor = At(5, 0), kFlags = At(7, 0), kCallback = At(9, 0), kSize = At(9, 2);
}
constexpr std::size_t kFailureSize = At(2, 0);

#if defined(_WIN32) && !defined(_WIN64)
// These checks compile only in a 32-bit Windows build, where the frame's structs have 4-byte
// pointers. A 64-bit build has other offsets and skips them, so a change to the constants above
// needs a 32-bit build to be compared.
static_assert(offsetof(gauge::ModuleLinkage, module_deinit) == linkage::kModuleDeinit && offsetof(gauge::ModuleLinkage, gauges) == linkage::kGauges);
static_assert(sizeof(gauge::ImportEntry) == import::kSize && sizeof(gauge::GaugeHeader) == header::kSize);
static_assert(offsetof(gauge::GaugeHeader, query) == header::kQuery && offsetof(gauge::GaugeHeader, elements) == header::kElements);
static_assert(sizeof(gauge::ElementHeader) == element::kHeaderSize && offsetof(gauge::ElementHeader, image_flags) == element::kImageFlags);
static_assert(offsetof(gauge::ElementHeader, children) == element::kChildren && offsetof(gauge::ElementHeader, offset) == element::kOffset);
static_assert(sizeof(gauge::StaticImageElement) == element::kStaticImageSize && sizeof(gauge::IconElement) == element::kIconSize);
static_assert(offsetof(gauge::IconElement, value_callback) == element::kIconCallback && offsetof(gauge::IconElement, mode) == element::kIconMode);
static_assert(sizeof(gauge::NeedleElement) == element::kNeedleSize && offsetof(gauge::NeedleElement, scale_size) == element::kNeedleScaleSize);
static_assert(offsetof(gauge::NeedleElement, tip) == element::kNeedleTip && offsetof(gauge::NeedleElement, scale) == element::kNeedleScale);
static_assert(sizeof(gauge::MovingImageElement) == element::kMovingSize && offsetof(gauge::MovingImageElement, min_value) == element::kMovingMin);
static_assert(offsetof(gauge::MovingImageElement, value_callback) == element::kMovingCallback);
static_assert(sizeof(gauge::MouseRect) == mouse::kSize && offsetof(gauge::MouseRect, callback) == mouse::kCallback);
static_assert(sizeof(gauge::NonlinearityPoint) == scale::kSize && sizeof(gauge::FailureRecord) == kFailureSize);
#endif

// Builds the value from single bytes, so neither the host's byte order nor the alignment of `at`
// matters: 78 56 34 12 gives 0x12345678. The casts come before the shifts because a byte of 0x80
// or more, promoted to int, would shift into the sign bit.
std::uint32_t LittleEndian32(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 | static_cast<std::uint32_t>(at[2]) << 16 |
           static_cast<std::uint32_t>(at[3]) << 24;
}

// One record's bytes, copied out once, with its fields decoded from them.
template <std::size_t Size>
class Record {
public:
    // The fields may be used only after this returned true. It asks for exactly Size bytes, so a
    // record cut short by the end of the data fails as a whole.
    bool Load(const RecordSource& source, RecordAddress at) { return source.Read(at, bytes_.data(), Size); }
    // The offset is not checked against Size: the caller must keep offset + 4 within the record,
    // or offset + 8 for Point and F64.
    std::uint32_t U32(std::size_t offset) const { return LittleEndian32(bytes_.data() + offset); }
    // Keeps the bit pattern, so 0xFFFFFFFF becomes -1, the cursor value the mouse rules expect on
    // records that are not child areas.
    std::int32_t S32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    // Goes through the unsigned read, so an address of 0x80000000 or more is not sign-extended.
    RecordAddress Pointer(std::size_t offset) const { return U32(offset); }
    gauge::PixelPoint Point(std::size_t offset) const { return {S32(offset), S32(offset + 4)}; }
    double F64(std::size_t offset) const {
        // The low word comes first in the record. For 1.0 the words are 0 and 0x3FF00000, which
        // join to 0x3FF0000000000000.
        const std::uint64_t bits = std::uint64_t{U32(offset)} | std::uint64_t{U32(offset + 4)} << 32;
        double value;
        // Copying the bits makes a double of them without a pointer cast, which the aliasing rules
        // forbid.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    std::array<unsigned char, Size> bytes_{};
};

// Takes every offset and size from the constants above and never from the frame's structs, so a
// 64-bit host reads a 32-bit module correctly. Its methods answer as the native layout does, with
// nullopt or false for a record that is not whole.
class Pe32 final : public RecordLayout {
public:
    std::size_t PointerSize() const override { return 4; }

    std::optional<RecordAddress> Pointer(const RecordSource& source, RecordAddress at) const override {
        Record<4> word;
        if (!word.Load(source, at)) return std::nullopt;
        return word.Pointer(0);
    }

    std::optional<LinkageView> Linkage(const RecordSource& source, RecordAddress at) const override {
        Record<linkage::kGauges> head;
        if (!head.Load(source, at)) return std::nullopt;
        // The list stays in the source and is given by address: for a linkage at 0x1000 it begins
        // at 0x1018.
        return LinkageView{.module_id = head.U32(0),
                           .module_init = head.Pointer(linkage::kModuleInit),
                           .module_deinit = head.Pointer(linkage::kModuleDeinit),
                           .gauges = at + linkage::kGauges};
    }

    std::size_t ImportSize() const override { return import::kSize; }
    std::optional<ImportView> Import(const RecordSource& source, RecordAddress at) const override {
        Record<import::kSize> entry;
        if (!entry.Load(source, at)) return std::nullopt;
        return ImportView{.id = entry.U32(0), .pointer = entry.Pointer(import::kPointer)};
    }

    std::optional<HeaderView> Header(const RecordSource& source, RecordAddress at) const override {
        Record<header::kSize> record;
        if (!record.Load(source, at)) return std::nullopt;
        HeaderView view{.version = record.U32(0), .name = record.Pointer(header::kName), .elements = record.Pointer(header::kElements)};
        // The pointers lie side by side, so routine i is at 12 + 4 * i, from 12 for the first to
        // 36 for the seventh. The view's order is thus the record's order, which the reader
        // matches with kGaugeRoutineNames.
        for (std::size_t i = 0; i < view.routines.size(); ++i) view.routines[i] = record.Pointer(header::kQuery + 4 * i);
        return view;
    }

    std::optional<ElementView> ElementHeader(const RecordSource& source, RecordAddress at) const override {
        Record<element::kHeaderSize> record;
        if (!record.Load(source, at)) return std::nullopt;
        // Only the 60 bytes common to all kinds are needed here, so the kind can be learned before
        // the size of the whole record is known.
        return ElementView{.kind = record.U32(0),
                           .bitmap_id = record.U32(element::kBitmapId),
                           .position = record.Point(element::kPosition),
                           .offset = record.Point(element::kOffset),
                           .gauge = record.Pointer(element::kGauge),
                           .children = record.Pointer(element::kChildren),
                           .failures = record.Pointer(element::kFailures),
                           .image_flags = record.U32(element::kImageFlags)};
    }

    // Must know the same kinds as ElementBody. The walk takes 0 for an unknown kind and does not
    // ask for the body.
    std::size_t ElementSize(std::uint32_t kind) const override {
        switch (kind) {
            case gauge::kStaticImage: return element::kStaticImageSize;
            case gauge::kNeedle: return element::kNeedleSize;
            case gauge::kIcon: return element::kIconSize;
            case gauge::kMovingImage: return element::kMovingSize;
            default: return 0;
        }
    }

    // `view` must already hold the kind from ElementHeader. The buffer starts at the element
    // itself, so the offsets are those of the whole record, and the header fields of `view` are
    // left alone.
    bool ElementBody(const RecordSource& source, RecordAddress at, ElementView& view) const override {
        switch (view.kind) {
            // No field is taken from a static image beyond the header, but all 80 bytes must be
            // there.
            case gauge::kStaticImage: return source.Holds(at, element::kStaticImageSize);
            case gauge::kNeedle: {
                Record<element::kNeedleSize> needle;
                if (!needle.Load(source, at)) return false;
                view.value_callback = needle.Pointer(element::kNeedleCallback);
                view.tip = needle.Point(element::kNeedleTip);
                view.scale = needle.Pointer(element::kNeedleScale);
                view.scale_size = needle.U32(element::kNeedleScaleSize);
                return true;
            }
            case gauge::kIcon: {
                Record<element::kIconSize> icon;
                if (!icon.Load(source, at)) return false;
                view.value_callback = icon.Pointer(element::kIconCallback);
                view.mode = icon.U32(element::kIconMode);
                view.picture_count = icon.U32(element::kIconPictureCount);
                return true;
            }
            case gauge::kMovingImage: {
                Record<element::kMovingSize> image;
                if (!image.Load(source, at)) return false;
                view.value_callback = image.Pointer(element::kMovingCallback);
                view.min_value = image.F64(element::kMovingMin);
                view.max_value = image.F64(element::kMovingMax);
                return true;
            }
            default: return false;
        }
    }

    std::size_t FailureSize() const override { return kFailureSize; }
    std::optional<FailureView> Failure(const RecordSource& source, RecordAddress at) const override {
        Record<kFailureSize> record;
        if (!record.Load(source, at)) return std::nullopt;
        // The record is two words, the key and then the action. A key of 0 is returned like any
        // other, and the reader treats it as the end of the list.
        return FailureView{.key = record.U32(0), .action = record.U32(4)};
    }

    std::size_t ScalePointSize() const override { return scale::kSize; }
    std::optional<ScalePointView> ScalePoint(const RecordSource& source, RecordAddress at) const override {
        Record<scale::kSize> point;
        if (!point.Load(source, at)) return std::nullopt;
        return ScalePointView{.x = point.S32(0), .y = point.S32(4), .value = point.F64(scale::kValue)};
    }

    std::size_t MouseRectSize() const override { return mouse::kSize; }
    std::optional<MouseRectView> MouseRect(const RecordSource& source, RecordAddress at) const override {
        Record<mouse::kSize> rect;
        if (!rect.Load(source, at)) return std::nullopt;
        // The four box values are given in order of position, so they must follow the order of the
        // members of MouseBox.
        return MouseRectView{.kind = rect.U32(0),
                             .box = {rect.S32(mouse::kBox), rect.S32(mouse::kBox + 4), rect.S32(mouse::kBox + 8), rect.S32(mouse::kBox + 12)},
                             .cursor = rect.S32(mouse::kCursor),
                             .mouse_flags = rect.U32(mouse::kFlags),
                             .callback = rect.Pointer(mouse::kCallback)};
    }
};

}  // namespace

const RecordLayout& Pe32Layout() {
    // One stateless object serves all callers and lives until the program ends, so references to
    // it stay valid.
    static const Pe32 layout;
    return layout;
}

}  // namespace host
