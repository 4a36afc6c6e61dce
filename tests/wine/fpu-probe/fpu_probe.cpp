// A gauge that reads the x87 mode its code runs in, where module code runs:
// a value callback and a click as the host calls them, the same through the
// frame's Callback, and the frame's own update step. Each icon's value is one
// reading, precision in bits times 10 plus the rounding (0 to nearest, 1 down,
// 2 up, 3 toward zero): 530 is double precision rounding to nearest. One more
// click area changes the mode and leaves it changed, which the host must
// report.
#include "gauge_frame.h"

namespace gauge {
namespace {

unsigned short ControlWord() {
    unsigned short word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

f64 Reading() {
    constexpr int kPrecisionBits[4] = {24, -1, 53, 64};
    const unsigned short word = ControlWord();
    return kPrecisionBits[(word >> 8) & 3] * 10.0 + ((word >> 10) & 3);
}

f64 ClickAsCalled = 0.0;
f64 ClickThroughFrame = 0.0;
f64 UpdateStep = 0.0;

extern MouseRect ProbeMouseRects[6];

struct ProbeSteps {
    static void Update() { UpdateStep = Reading(); }
};

using ProbeFrame = GaugeFrame<ModuleGaugeHeader, ProbeMouseRects, ProbeSteps>;

f64 GAUGE_CALL ValueAsCalled(ModuleVar*) { return Reading(); }
f64 ValueThroughFrame(ModuleVar*) { return Reading(); }
f64 GAUGE_CALL ShowClickAsCalled(ModuleVar*) { return ClickAsCalled; }
f64 GAUGE_CALL ShowClickThroughFrame(ModuleVar*) { return ClickThroughFrame; }
f64 GAUGE_CALL ShowUpdateStep(ModuleVar*) { return UpdateStep; }

s32 GAUGE_CALL ReadClickAsCalled(ClickPoint*, u32) {
    ClickAsCalled = Reading();
    return 0;
}

s32 ReadClickThroughFrame(ClickPoint*, u32) {
    ClickThroughFrame = Reading();
    return 0;
}

s32 GAUGE_CALL LeaveExtendedPrecision(ClickPoint*, u32) {
    const unsigned short extended = 0x037F;
    __asm__ volatile("fldcw %0" : : "m"(extended));
    return 0;
}

constexpr IconElement Reader(ValueCallback callback) {
    return IconElement{
        .header = {.kind = kIcon, .bitmap_id = 0x2000, .gauge = &ModuleGaugeHeader, .image_flags = 0x1},
        .value_callback = callback,
        .mode = 0,
        .picture_count = 1,
    };
}

IconElement Readers[5] = {
    Reader(ValueAsCalled),
    Reader(Callback<ValueThroughFrame>),
    Reader(ShowClickAsCalled),
    Reader(ShowClickThroughFrame),
    Reader(ShowUpdateStep),
};

ElementHeader* BackgroundChildren[] = {&Readers[0].header, &Readers[1].header, &Readers[2].header,
                                       &Readers[3].header, &Readers[4].header, nullptr};

StaticImageElement Background = {
    .header = {.kind = kStaticImage, .bitmap_id = 0x1000, .gauge = &ModuleGaugeHeader, .children = BackgroundChildren, .image_flags = 0x1},
};

ElementHeader* RootElements[] = {&Background.header, nullptr};

// Three areas side by side along the top, 10 pixels each.
MouseRect ProbeMouseRects[6] = {
    {.kind = kMouseParentBegin, .cursor = -1},
    {.kind = kMouseChild, .box = {0, 0, 10, 10}, .cursor = 5, .mouse_flags = 0x20000000, .callback = ReadClickAsCalled},
    {.kind = kMouseChild, .box = {10, 0, 10, 10}, .cursor = 5, .mouse_flags = 0x20000000, .callback = Callback<ReadClickThroughFrame>},
    {.kind = kMouseChild, .box = {20, 0, 10, 10}, .cursor = 5, .mouse_flags = 0x20000000, .callback = LeaveExtendedPrecision},
    {.kind = kMouseParentEnd, .cursor = -1},
    {.kind = kMouseEnd, .cursor = -1},
};

}  // namespace

GaugeHeader ModuleGaugeHeader = MakeGaugeHeader<ProbeFrame>("FPU_PROBE", RootElements, 65);

}  // namespace gauge
