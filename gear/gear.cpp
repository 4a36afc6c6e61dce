// The landing gear handle: a click commands the gear the other way and
// shows the handle in the commanded position.
#include "gauge_frame.h"

namespace gauge {
namespace {

constexpr u32 kGearEvent = 0x10022;

extern MouseRect GearMouseRects[4];

struct GearSteps {
    static void Install();
};

using GearFrame = GaugeFrame<ModuleGaugeHeader, GearMouseRects, GearSteps>;

// Up or down, by the simulator's handle variable: 0 is up, anything else down.
ModuleVar HandleVar = {.token = 331};

// Shared by both handle icons.
FailureRecord HandleFailures[3] = {{.key = 1, .action = 0}, {}, {}};

IconElement HandleUpIcon = {
    .header =
        {
            .kind = kIcon,
            .bitmap_id = 0x2000,
            .position = {0, 0},
            .gauge = &ModuleGaugeHeader,
            .failures = HandleFailures,
            .image_flags = 0x4003,
        },
    .var = {.token = 331},
    .mode = 1,
    .picture_count = 2,
};

IconElement HandleDownIcon = {
    .header =
        {
            .kind = kIcon,
            .bitmap_id = 0x2003,
            .position = {0, 0},
            .gauge = &ModuleGaugeHeader,
            .failures = HandleFailures,
            .image_flags = 0x40004003,  // hidden until the first click puts the gear down
        },
    .var = {.token = 331},
    .mode = 2,
    .picture_count = 2,
};

ElementHeader* BackgroundChildren[] = {&HandleUpIcon.header, &HandleDownIcon.header, nullptr};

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

void Show(IconElement& shown, IconElement& hidden) {
    hidden.header.image_flags |= kImageHidden;
    shown.header.image_flags &= ~kImageHidden;
}

s32 HandleClick(ClickPoint*, u32) {
    Host().LookupVar(&HandleVar);
    if (HandleVar.value == 0.0) {
        Host().TriggerKeyEvent(kGearEvent, 1);
        Show(HandleDownIcon, HandleUpIcon);
    } else {
        Host().TriggerKeyEvent(kGearEvent, 0);
        Show(HandleUpIcon, HandleDownIcon);
    }
    return 1;
}

MouseRect GearMouseRects[4] = {
    {.kind = kMouseParentBegin, .box = {0, 0, 0, 0}, .cursor = -1},
    {.kind = kMouseChild, .box = {2, 12, 63, 135}, .cursor = 5, .mouse_flags = 0x20000000, .callback = Callback<HandleClick>},
    {.kind = kMouseParentEnd, .box = {0, 0, 0, 0}, .cursor = -1},
    {.kind = kMouseEnd, .box = {0, 0, 0, 0}, .cursor = -1},
};

void GearSteps::Install() { Host().InitializeVar(&HandleVar); }

}  // namespace

GaugeHeader ModuleGaugeHeader = MakeGaugeHeader<GearFrame>("Zul_Gear_Handle", RootElements, 57);

}  // namespace gauge
