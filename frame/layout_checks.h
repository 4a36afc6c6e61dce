// Sizes and field offsets of the shared records, checked for the pointer
// width being built. The 32-bit figures are the ones the simulator reads.
#pragma once

#include <cstddef>

#include "records.h"
#include "services.h"

namespace gauge::layout {

// Each record's layout is stated here as a count of 32-bit words and a count of pointers, so one
// line of figures checks both builds: P is 4 or 8 and scales only the pointer part. An f64 counts
// as two words. The sums hold because the records are packed to 4 bytes; natural alignment could
// insert gaps before pointers or doubles. A mismatch stops the compilation.
inline constexpr std::size_t P = sizeof(void*);
static_assert(P == 4 || P == 8, "only 32- and 64-bit pointers are laid out");

// Offset of a field after `words` 32-bit fields and `pointers` pointer fields.
constexpr std::size_t At(std::size_t words, std::size_t pointers) { return 4 * words + P * pointers; }

// The second argument counts the words in the whole record, the third its pointers, including
// those of nested records.
#define GAUGE_CHECK_SIZE(type, words, pointers) \
    static_assert(sizeof(type) == At(words, pointers), "size of " #type)
// Here the counts cover only what lies before the field, so inserting a member shifts the figures
// of every checked field after it.
#define GAUGE_CHECK_FIELD(type, field, words, pointers) \
    static_assert(offsetof(type, field) == At(words, pointers), "offset of " #type "::" #field)

GAUGE_CHECK_SIZE(ModuleVar, 6, 1);  // 28 bytes with 32-bit pointers
GAUGE_CHECK_FIELD(ModuleVar, value_ptr, 1, 0);
GAUGE_CHECK_FIELD(ModuleVar, var_type, 1, 1);
// One pointer precedes the value, so it lies at 4 * 2 + 4 = 12 with 32-bit pointers and at 8 + 8 =
// 16 with 64-bit ones.
GAUGE_CHECK_FIELD(ModuleVar, value, 2, 1);
GAUGE_CHECK_FIELD(ModuleVar, old_value, 4, 1);

// ImportTable is an array of these, so the size is also the step from one entry to the next: 8 or
// 12 bytes.
GAUGE_CHECK_SIZE(ImportEntry, 1, 1);
GAUGE_CHECK_SIZE(ModuleLinkage, 4, 4);
GAUGE_CHECK_FIELD(ModuleLinkage, module_init, 1, 0);
GAUGE_CHECK_FIELD(ModuleLinkage, reserved, 1, 2);
GAUGE_CHECK_FIELD(ModuleLinkage, gauges, 4, 2);

// The nine pointers are the name, the element list and seven routines; ten of the thirteen words
// are the reserved tail.
GAUGE_CHECK_SIZE(GaugeHeader, 13, 9);  // 88 bytes with 32-bit pointers
GAUGE_CHECK_FIELD(GaugeHeader, name, 1, 0);
GAUGE_CHECK_FIELD(GaugeHeader, elements, 1, 1);
GAUGE_CHECK_FIELD(GaugeHeader, query, 1, 2);
GAUGE_CHECK_FIELD(GaugeHeader, install, 1, 3);
GAUGE_CHECK_FIELD(GaugeHeader, kill, 1, 8);
GAUGE_CHECK_FIELD(GaugeHeader, reserved_11, 1, 9);
GAUGE_CHECK_FIELD(GaugeHeader, nominal_width, 2, 9);

// Every element record begins with this header, so its 11 words and 4 pointers are the starting
// point of the figures for the element types below.
GAUGE_CHECK_SIZE(ElementHeader, 11, 4);  // 60 bytes with 32-bit pointers
GAUGE_CHECK_FIELD(ElementHeader, bitmap_id, 1, 0);
GAUGE_CHECK_FIELD(ElementHeader, position, 2, 0);
GAUGE_CHECK_FIELD(ElementHeader, second_point, 4, 0);
GAUGE_CHECK_FIELD(ElementHeader, offset, 6, 0);
GAUGE_CHECK_FIELD(ElementHeader, gauge, 8, 0);
GAUGE_CHECK_FIELD(ElementHeader, link, 8, 1);
GAUGE_CHECK_FIELD(ElementHeader, children, 8, 2);
GAUGE_CHECK_FIELD(ElementHeader, failures, 8, 3);
GAUGE_CHECK_FIELD(ElementHeader, image_flags, 8, 4);

GAUGE_CHECK_SIZE(ImageRecordHead, 3, 0);
// GaugeFrame::BackgroundSize adds a literal 4 to the image address to reach this field, so the two
// must agree.
GAUGE_CHECK_FIELD(ImageRecordHead, size, 1, 0);

GAUGE_CHECK_SIZE(StaticImageElement, 15, 5);  // 80
GAUGE_CHECK_FIELD(StaticImageElement, image, 11, 4);

GAUGE_CHECK_SIZE(IconElement, 27, 6);  // 132
// The embedded ModuleVar adds 6 words and 1 pointer, which takes the callback after it from (11,
// 4) to (17, 5).
GAUGE_CHECK_FIELD(IconElement, var, 11, 4);
GAUGE_CHECK_FIELD(IconElement, value_callback, 17, 5);
GAUGE_CHECK_FIELD(IconElement, mode, 21, 6);
GAUGE_CHECK_FIELD(IconElement, picture_count, 22, 6);

// With no pointers inside, this record is 24 bytes in either build.
GAUGE_CHECK_SIZE(NonlinearityPoint, 6, 0);  // 24
GAUGE_CHECK_FIELD(NonlinearityPoint, value, 2, 0);
GAUGE_CHECK_FIELD(NonlinearityPoint, host_value, 4, 0);

GAUGE_CHECK_SIZE(NeedleElement, 49, 7);  // 224
GAUGE_CHECK_FIELD(NeedleElement, value_callback, 17, 5);
GAUGE_CHECK_FIELD(NeedleElement, tip, 20, 6);
GAUGE_CHECK_FIELD(NeedleElement, scale, 22, 6);
GAUGE_CHECK_FIELD(NeedleElement, scale_size, 22, 7);
GAUGE_CHECK_FIELD(NeedleElement, host_setting, 23, 7);
GAUGE_CHECK_FIELD(NeedleElement, host_work, 24, 7);

GAUGE_CHECK_SIZE(MovingImageElement, 55, 6);  // 244
GAUGE_CHECK_FIELD(MovingImageElement, sideways, 11, 4);
GAUGE_CHECK_FIELD(MovingImageElement, var, 24, 4);
GAUGE_CHECK_FIELD(MovingImageElement, value_callback, 30, 5);
GAUGE_CHECK_FIELD(MovingImageElement, min_value, 30, 6);
GAUGE_CHECK_FIELD(MovingImageElement, max_value, 32, 6);
GAUGE_CHECK_FIELD(MovingImageElement, host_work, 34, 6);

GAUGE_CHECK_SIZE(MouseRect, 9, 2);  // 44
GAUGE_CHECK_FIELD(MouseRect, box, 1, 0);
GAUGE_CHECK_FIELD(MouseRect, cursor, 5, 0);
GAUGE_CHECK_FIELD(MouseRect, mouse_flags, 7, 0);
GAUGE_CHECK_FIELD(MouseRect, callback, 9, 0);
GAUGE_CHECK_FIELD(MouseRect, user_data, 9, 1);

// The table is nothing but pointers, so the pointer count of a field is its slot number;
// ElementListQuery in slot 24 lies at byte 96 or 192.
GAUGE_CHECK_SIZE(PanelServices, 0, kPanelServiceCount);
GAUGE_CHECK_FIELD(PanelServices, ElementListQuery, 0, 24);
GAUGE_CHECK_FIELD(PanelServices, ElementListKill, 0, 31);
GAUGE_CHECK_FIELD(PanelServices, MouseListInstall, 0, 32);
GAUGE_CHECK_FIELD(PanelServices, TriggerKeyEvent, 0, 36);
GAUGE_CHECK_FIELD(PanelServices, InitializeVar, 0, 38);
GAUGE_CHECK_FIELD(PanelServices, LookupVar, 0, 40);

#undef GAUGE_CHECK_SIZE
#undef GAUGE_CHECK_FIELD

// The figures as plain numbers for the 32-bit build the simulator loads.
static_assert(P != 4 || (sizeof(ModuleVar) == 28 && sizeof(GaugeHeader) == 88 && sizeof(MouseRect) == 44 &&
                         sizeof(MovingImageElement) == 244 && sizeof(NonlinearityPoint) == 24));
// And for the 64-bit host.
static_assert(P != 8 || (sizeof(ModuleVar) == 32 && offsetof(ModuleVar, value) == 16 && sizeof(MouseRect) == 52 &&
                         offsetof(MouseRect, callback) == 36 && sizeof(GaugeHeader) == 124 &&
                         offsetof(GaugeHeader, nominal_width) == 80));

}  // namespace gauge::layout
