// The radio altimeter: height above the ground on a nonlinear dial from 0 to
// 1500 (metres or feet, as the simulator's units say), a danger-height marker
// the pilot sets with two click areas, and a lamp and dial arc that show while
// the aircraft is below the danger height.
#include <array>
#include <cmath>

#include "gauge_frame.h"

namespace gauge {
namespace {

constexpr f64 kFeetPerMetre = 3.28084;
constexpr f64 kDialTop = 1500.0;
constexpr f64 kDangerStep = 2.0;
constexpr f64 kDangerAtInstall = 60.0;

extern MouseRect RaltMouseRects[7];

struct RaltSteps {
    static void Install();
};

using RaltFrame = GaugeFrame<ModuleGaugeHeader, RaltMouseRects, RaltSteps>;

ModuleVar GroundVar = {.token = 2};   // ground elevation in metres, times 256
ModuleVar UnitsVar = {.token = 335};  // 2 is metric; anything else shows feet

// Shared by every placement of the gauge.
f64 ShownHeight = 0.0;
f64 DangerHeight = 0.0;

// The dial's marks, clockwise from just left of the top, about the pivot (67, 70).
constexpr std::array<NonlinearityPoint, 12> kDialScale = {{
    {.x = 62, .y = 19, .value = 0.0},
    {.x = 85, .y = 23, .value = 20.0},
    {.x = 100, .y = 33, .value = 40.0},
    {.x = 110, .y = 48, .value = 60.0},
    {.x = 116, .y = 64, .value = 80.0},
    {.x = 115, .y = 83, .value = 100.0},
    {.x = 60, .y = 120, .value = 200.0},
    {.x = 31, .y = 107, .value = 300.0},
    {.x = 19, .y = 89, .value = 400.0},
    {.x = 16, .y = 63, .value = 600.0},
    {.x = 24, .y = 41, .value = 1000.0},
    {.x = 29, .y = 36, .value = 1500.0},
}};

// The host keeps state in each point, so each needle has a table of its own.
std::array<NonlinearityPoint, 12> HeightScale = kDialScale;
std::array<NonlinearityPoint, 12> MarkerScale = kDialScale;

// One record, then two end records.
FailureRecord MarkerFailures[3] = {{.key = 1, .action = 2}, {}, {}};
FailureRecord LampFailures[3] = {{.key = 1, .action = 3}, {}, {}};
FailureRecord ArcFailures[3] = {{.key = 1, .action = 3}, {}, {}};

f64 HeightNeedleValue(ModuleVar* var) {
    Host().LookupVar(&GroundVar);
    Host().LookupVar(&UnitsVar);
    f64 height = var->value - GroundVar.value / 256.0;
    // Product: exact even for a height of next to nothing.
    if (UnitsVar.value != 2.0) height = Product(height, kFeetPerMetre);
    // Off the dial, or no height at all: the needle rests at 0.
    if (height >= kDialTop) height = 0.0;
    if (height < 0.0 || std::isnan(height)) height = 0.0;
    ShownHeight = height;
    return height;
}

f64 DangerMarkerValue(ModuleVar*) { return DangerHeight; }

// 0 shows the icon's one picture, -1 leaves it out.
f64 DangerShown() { return ShownHeight < DangerHeight ? 0.0 : -1.0; }
f64 DangerLampValue(ModuleVar*) { return DangerShown(); }
f64 DangerArcValue(ModuleVar*) { return DangerShown(); }

s32 DangerHeightDown(ClickPoint*, u32) {
    if (DangerHeight > 5.0) DangerHeight -= kDangerStep;
    return 0;
}

s32 DangerHeightUp(ClickPoint*, u32) {
    if (DangerHeight < kDialTop) DangerHeight += kDangerStep;
    return 0;
}

IconElement Lamp = {
    .header =
        {
            .kind = kIcon,
            .bitmap_id = 0x2200,
            .position = {108, 104},
            .gauge = &ModuleGaugeHeader,
            .failures = LampFailures,
            .image_flags = 0x7,
        },
    .value_callback = Callback<DangerLampValue>,
    .mode = 0,
    .picture_count = 1,
};

IconElement Arc = {
    .header =
        {
            .kind = kIcon,
            .bitmap_id = 0x2300,
            .position = {34, 19},
            .gauge = &ModuleGaugeHeader,
            .failures = ArcFailures,
            .image_flags = 0x7,
        },
    .value_callback = Callback<DangerArcValue>,
    .mode = 0,
    .picture_count = 1,
};

ElementHeader* MarkerChildren[] = {&Lamp.header, &Arc.header, nullptr};

NeedleElement DangerMarker = {
    .header =
        {
            .kind = kNeedle,
            .bitmap_id = 0x2100,
            .position = {67, 70},
            .offset = {1, 2},
            .gauge = &ModuleGaugeHeader,
            .children = MarkerChildren,
            .failures = MarkerFailures,
            .image_flags = 0x4007,
        },
    .var = {.token = 0},
    .value_callback = Callback<DangerMarkerValue>,
    .tip = {52, 2},
    .scale = MarkerScale.data(),
    .scale_size = MarkerScale.size(),
    .host_setting = 0,
};

ElementHeader* NeedleChildren[] = {&DangerMarker.header, nullptr};

NeedleElement HeightNeedle = {
    .header =
        {
            .kind = kNeedle,
            .bitmap_id = 0x2000,
            .position = {67, 70},
            .offset = {1, 2},
            .gauge = &ModuleGaugeHeader,
            .children = NeedleChildren,
            .image_flags = 0x4003,
        },
    .var = {.token = 73},  // the aircraft's altitude in metres
    .value_callback = Callback<HeightNeedleValue>,
    .tip = {49, 2},
    .scale = HeightScale.data(),
    .scale_size = HeightScale.size(),
    .host_setting = 20,
};

ElementHeader* BackgroundChildren[] = {&HeightNeedle.header, nullptr};

StaticImageElement Background = {
    .header =
        {
            .kind = kStaticImage,
            .bitmap_id = 0x1000,
            .position = {0, 0},
            .gauge = &ModuleGaugeHeader,
            .children = BackgroundChildren,
            .image_flags = 0x4001,
        },
};

ElementHeader* RootElements[] = {&Background.header, nullptr};

// The knob at the lower left: its left part turns the danger height down, its right part up.
MouseRect RaltMouseRects[7] = {
    {.kind = kMouseParentBegin, .box = {0, 0, 0, 0}, .cursor = -1},
    {.kind = kMouseParentBegin, .box = {9, 103, 25, 119}, .cursor = -1},
    {.kind = kMouseChild, .box = {0, 0, 8, 16}, .cursor = 2, .mouse_flags = 0x20200000, .callback = Callback<DangerHeightDown>},
    {.kind = kMouseChild, .box = {8, 0, 16, 16}, .cursor = 1, .mouse_flags = 0x20200000, .callback = Callback<DangerHeightUp>},
    {.kind = kMouseParentEnd, .box = {0, 0, 0, 0}, .cursor = -1},
    {.kind = kMouseParentEnd, .box = {0, 0, 0, 0}, .cursor = -1},
    {.kind = kMouseEnd, .box = {0, 0, 0, 0}, .cursor = -1},
};

void RaltSteps::Install() {
    Host().InitializeVar(&GroundVar);
    Host().InitializeVar(&UnitsVar);
    DangerHeight = kDangerAtInstall;
}

}  // namespace

GaugeHeader ModuleGaugeHeader = MakeGaugeHeader<RaltFrame>("Qarv.Lumo.Ralt", RootElements, 128);

}  // namespace gauge
