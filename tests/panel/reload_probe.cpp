// A gauge for the reload tests: each click sends event RELOAD_PROBE_VERSION
// with the number of clicks this loaded copy of the module has seen.
#include "gauge_frame.h"

namespace gauge {
namespace {

extern MouseRect ProbeMouseRects[4];
using ProbeFrame = GaugeFrame<ModuleGaugeHeader, ProbeMouseRects, NoSteps>;

u32 Clicks = 0;  // module-wide: a fresh load starts again at 0

StaticImageElement Background = {
    .header = {.kind = kStaticImage, .bitmap_id = 0x1000, .gauge = &ModuleGaugeHeader, .image_flags = 0x1},
};

ElementHeader* RootElements[] = {&Background.header, nullptr};

s32 GAUGE_CALL ProbeClick(ClickPoint*, u32) {
    Host().TriggerKeyEvent(RELOAD_PROBE_VERSION, ++Clicks);
    return 0;
}

MouseRect ProbeMouseRects[4] = {
    {.kind = kMouseParentBegin, .cursor = -1},
    {.kind = kMouseChild, .box = {0, 0, 65, 149}, .cursor = 5, .mouse_flags = kLeftButtonDown, .callback = ProbeClick},
    {.kind = kMouseParentEnd, .cursor = -1},
    {.kind = kMouseEnd, .cursor = -1},
};

}  // namespace

GaugeHeader ModuleGaugeHeader = MakeGaugeHeader<ProbeFrame>("Reload_Probe", RootElements, 65);

}  // namespace gauge
