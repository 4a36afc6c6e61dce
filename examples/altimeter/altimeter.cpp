// An example altimeter: the aircraft's altitude on a dial with a hundreds
// hand and a thousands hand, in metres or feet as the simulator's units say,
// with a flag that shows which. A click on the knob marks the reading with a
// bug on the dial's rim; a second click takes the bug away.
#include <array>
#include <cmath>

#include "altimeter_dial.h"
#include "gauge_frame.h"

namespace gauge {
namespace {

using namespace altimeter_dial;

constexpr f64 kFeetPerMetre = 3.28084;
constexpr f64 kMetricUnits = 2.0;  // the units variable's value for metres

extern MouseRect AltimeterMouseRects[4];

struct AltimeterSteps {
    static void Install();
};

using AltimeterFrame = GaugeFrame<ModuleGaugeHeader, AltimeterMouseRects, AltimeterSteps>;

// Read by the knob's click, which has no element of its own to bring it a value.
ModuleVar AltitudeVar = {.token = 73};  // metres above sea level
ModuleVar UnitsVar = {.token = 335};

// The reading the bug marks, shared by every placement of the gauge.
f64 BugReading = 0.0;

// A scale table for a hand that goes once round the dial in `per_turn`.
constexpr std::array<NonlinearityPoint, 11> DialScale(f64 per_turn) {
    std::array<NonlinearityPoint, 11> scale{};
    for (int i = 0; i < 11; ++i)
        scale[i] = {.x = kTenths[i].x, .y = kTenths[i].y, .value = per_turn * i / 10};
    return scale;
}

// The host keeps state in each point, so each hand has a table of its own.
std::array<NonlinearityPoint, 11> HundredsScale = DialScale(1000.0);
std::array<NonlinearityPoint, 11> ThousandsScale = DialScale(10000.0);
std::array<NonlinearityPoint, 11> BugScale = DialScale(1000.0);

// The altitude in the units the simulator shows.
f64 Reading(f64 metres) {
    Host().LookupVar(&UnitsVar);
    return UnitsVar.value == kMetricUnits ? metres : metres * kFeetPerMetre;
}

// Where in its turn a hand stands: 0 up to `per_turn`, below sea level
// too; no reading at all leaves the hand at 0.
f64 AroundTheDial(f64 reading, f64 per_turn) {
    const f64 turn = reading - per_turn * std::floor(reading / per_turn);
    return std::isnan(turn) ? 0.0 : turn;
}

f64 HundredsHandValue(ModuleVar* var) { return AroundTheDial(Reading(var->value), 1000.0); }
f64 ThousandsHandValue(ModuleVar* var) { return AroundTheDial(Reading(var->value), 10000.0); }
f64 BugValue(ModuleVar*) { return AroundTheDial(BugReading, 1000.0); }

// 0 shows the flag's first picture, "M"; 1 its second, "FT".
f64 UnitsFlagValue(ModuleVar* var) { return var->value == kMetricUnits ? 0.0 : 1.0; }

NeedleElement Bug = {
    .header =
        {
            .kind = kNeedle,
            .bitmap_id = 0x2200,
            .position = {kPivotX, kPivotY},
            .offset = {1, 3},
            .gauge = &ModuleGaugeHeader,
            .image_flags = 0x40004003,  // hidden until the knob sets it
        },
    .var = {.token = 0},
    .value_callback = Callback<BugValue>,
    .tip = {57, 3},
    .scale = BugScale.data(),
    .scale_size = BugScale.size(),
};

IconElement UnitsFlag = {
    .header =
        {
            .kind = kIcon,
            .bitmap_id = 0x2300,
            .position = {kFlagWindow.x, kFlagWindow.y},
            .gauge = &ModuleGaugeHeader,
            .image_flags = 0x4003,
        },
    .var = {.token = 335},
    .value_callback = Callback<UnitsFlagValue>,
    .mode = 0,
    .picture_count = 2,
};

NeedleElement ThousandsHand = {
    .header =
        {
            .kind = kNeedle,
            .bitmap_id = 0x2100,
            .position = {kPivotX, kPivotY},
            .offset = {4, 4},
            .gauge = &ModuleGaugeHeader,
            .image_flags = 0x4003,
        },
    .var = {.token = 73},
    .value_callback = Callback<ThousandsHandValue>,
    .tip = {33, 4},
    .scale = ThousandsScale.data(),
    .scale_size = ThousandsScale.size(),
};

NeedleElement HundredsHand = {
    .header =
        {
            .kind = kNeedle,
            .bitmap_id = 0x2000,
            .position = {kPivotX, kPivotY},
            .offset = {3, 3},
            .gauge = &ModuleGaugeHeader,
            .image_flags = 0x4003,
        },
    .var = {.token = 73},
    .value_callback = Callback<HundredsHandValue>,
    .tip = {49, 3},
    .scale = HundredsScale.data(),
    .scale_size = HundredsScale.size(),
};

// Drawn in this order: the flag and the bug under the hands, the long hand on top.
ElementHeader* BackgroundChildren[] = {&UnitsFlag.header, &Bug.header, &ThousandsHand.header, &HundredsHand.header, nullptr};

StaticImageElement Background = {
    .header =
        {
            .kind = kStaticImage,
            .bitmap_id = 0x1000,
            .position = {0, 0},
            .gauge = &ModuleGaugeHeader,
            .children = BackgroundChildren,
            .image_flags = 0x2,
        },
};

ElementHeader* RootElements[] = {&Background.header, nullptr};

s32 KnobClick(ClickPoint*, u32) {
    if (Bug.header.image_flags & kImageHidden) {
        Host().LookupVar(&AltitudeVar);
        BugReading = Reading(AltitudeVar.value);
        Bug.header.image_flags &= ~kImageHidden;
    } else {
        Bug.header.image_flags |= kImageHidden;
    }
    return 0;
}

MouseRect AltimeterMouseRects[4] = {
    {.kind = kMouseParentBegin, .box = {0, 0, 0, 0}, .cursor = -1},
    {.kind = kMouseChild, .box = {kKnob.x, kKnob.y, kKnob.width, kKnob.height}, .cursor = 5, .mouse_flags = kLeftButtonDown,
     .callback = Callback<KnobClick>},
    {.kind = kMouseParentEnd, .box = {0, 0, 0, 0}, .cursor = -1},
    {.kind = kMouseEnd, .box = {0, 0, 0, 0}, .cursor = -1},
};

void AltimeterSteps::Install() {
    Host().InitializeVar(&AltitudeVar);
    Host().InitializeVar(&UnitsVar);
}

}  // namespace

GaugeHeader ModuleGaugeHeader = MakeGaugeHeader<AltimeterFrame>("Example_Altimeter", RootElements, kSize);

}  // namespace gauge
