// A tiny gauge for the scenario runner's fuzz target: a background, an icon
// that shows token 10 through a value callback, and one click area that
// sends an event and flips the icon's hidden flag. Whatever a scenario sets
// or clicks, it stays quick and calls nothing but the host's services.
#include "gauge_frame.h"

namespace gauge {
namespace {

extern MouseRect StubMouseRects[4];

using StubFrame = GaugeFrame<ModuleGaugeHeader, StubMouseRects>;

// Token 10 as the host refreshed it: any double a scenario sets, NaN and infinities too.
f64 StubIconValue(ModuleVar* var) { return var->value; }

IconElement StubIcon = {
    .header =
        {
            .kind = kIcon,
            .bitmap_id = 0x2000,
            .position = {0, 0},
            .gauge = &ModuleGaugeHeader,
            .image_flags = 0x4003,
        },
    .var = {.token = 10},
    .value_callback = Callback<StubIconValue>,
    .mode = 0,
    .picture_count = 2,
};

ElementHeader* BackgroundChildren[] = {&StubIcon.header, nullptr};

StaticImageElement Background = {
    .header =
        {
            .kind = kStaticImage,
            .bitmap_id = 0x1000,
            .position = {0, 0},
            .gauge = &ModuleGaugeHeader,
            .children = BackgroundChildren,
            .image_flags = 0x4003,
        },
};

ElementHeader* RootElements[] = {&Background.header, nullptr};

s32 StubClick(ClickPoint*, u32) {
    Host().TriggerKeyEvent(0x10022, (StubIcon.header.image_flags & kImageHidden) ? 1 : 0);
    StubIcon.header.image_flags ^= kImageHidden;
    return 1;
}

MouseRect StubMouseRects[4] = {
    {.kind = kMouseParentBegin, .box = {0, 0, 0, 0}, .cursor = -1},
    {.kind = kMouseChild, .box = {0, 0, 65, 149}, .cursor = 5, .mouse_flags = 0x20000000, .callback = Callback<StubClick>},
    {.kind = kMouseParentEnd, .box = {0, 0, 0, 0}, .cursor = -1},
    {.kind = kMouseEnd, .box = {0, 0, 0, 0}, .cursor = -1},
};

}  // namespace

GaugeHeader ModuleGaugeHeader = MakeGaugeHeader<StubFrame>("Stub", RootElements, 65);

}  // namespace gauge
