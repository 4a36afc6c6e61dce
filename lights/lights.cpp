// The light switches: four levers that follow their simulator variables, and
// a click on each sends its simulator event and plays the switch sound.
#include "gauge_frame.h"
#include "switch_sound.h"

namespace gauge {
namespace {

extern MouseRect SwitchMouseRects[15];

struct SwitchSteps {
    static void Initialize() { lights::SoundStartup(lights::FindHostWindow()); }
    static void Kill() { lights::SoundShutdown(); }
};

using LightsFrame = GaugeFrame<ModuleGaugeHeader, SwitchMouseRects, SwitchSteps>;

// One lever: the host picks its picture from the variable (mode 0), down at
// `bitmap_id`, up three ids above.
constexpr IconElement SwitchIcon(u32 bitmap_id, s32 x, u32 token) {
    return IconElement{
        .header =
            {
                .kind = kIcon,
                .bitmap_id = bitmap_id,
                .position = {x, 0},
                .gauge = &ModuleGaugeHeader,
                .image_flags = 0x4003,
            },
        .var = {.token = token},
        .mode = 0,
        .picture_count = 2,
    };
}

// Left to right; the pictures' ids do not rise with x.
constinit IconElement SwitchIcons[4] = {
    SwitchIcon(0x2000, 0, 10),
    SwitchIcon(0x4000, 40, 11),
    SwitchIcon(0x3000, 112, 14),
    SwitchIcon(0x5000, 150, 13),
};

ElementHeader* BackgroundChildren[] = {&SwitchIcons[0].header, &SwitchIcons[1].header, &SwitchIcons[2].header,
                                       &SwitchIcons[3].header, nullptr};

StaticImageElement Background = {
    .header =
        {
            .kind = kStaticImage,
            .bitmap_id = 0x1000,
            .position = {0, 0},
            .gauge = &ModuleGaugeHeader,
            .children = BackgroundChildren,
            .image_flags = 0x1,
        },
};

ElementHeader* RootElements[] = {&Background.header, nullptr};

constexpr u32 SwitchEvents[4] = {0x100D6, 0x10018, 0x100D7, 0x10142};

// The click of switch `Switch`: the host hears of it before the sound starts.
template <int Switch>
s32 SwitchClick(ClickPoint*, u32) {
    Host().TriggerKeyEvent(SwitchEvents[Switch], 0);
    lights::SoundPlaySlot(0);
    return 0;
}

constexpr MouseRect ParentArea(MouseBox box, u32 help_id) {
    return {.kind = kMouseParentBegin, .box = box, .cursor = -1, .help_id = help_id};
}
constexpr MouseRect ClickArea(MouseCallback callback) {
    return {.kind = kMouseChild, .box = {0, 0, 30, 44}, .cursor = 5, .mouse_flags = 0x20000000, .callback = callback};
}
constexpr MouseRect ParentEnd() { return {.kind = kMouseParentEnd, .box = {0, 0, 0, 0}, .cursor = -1}; }

// Each switch's parent area carries its help text; the boxes' third and
// fourth numbers are stored as the click area's right and bottom edges.
constinit MouseRect SwitchMouseRects[15] = {
    ParentArea({0, 0, 0, 0}, 0),
    ParentArea({10, 4, 40, 48}, 0xA139),
    ClickArea(Callback<SwitchClick<0>>),
    ParentEnd(),
    ParentArea({58, 4, 88, 48}, 0xA122),
    ClickArea(Callback<SwitchClick<1>>),
    ParentEnd(),
    ParentArea({124, 4, 154, 48}, 0xA13A),
    ClickArea(Callback<SwitchClick<2>>),
    ParentEnd(),
    ParentArea({163, 4, 193, 48}, 0xA039),
    ClickArea(Callback<SwitchClick<3>>),
    ParentEnd(),
    ParentEnd(),
    {.kind = kMouseEnd, .box = {0, 0, 0, 0}, .cursor = -1},
};

}  // namespace

GaugeHeader ModuleGaugeHeader = MakeGaugeHeader<LightsFrame>("Qarv.Lumo.Lights", RootElements, 100);

}  // namespace gauge
