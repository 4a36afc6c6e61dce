// The seven gauge routines, written once for every module; each computes in
// doubles while it runs (double_arithmetic.h), the module's own steps too.
// A module supplies its header, its mouse list and a Steps type with any of
// its own steps:
//   static void Install();     after ElementListInstall, before the mouse list
//   static void Initialize();  before ElementListInitialize
//   static void Update();      before ElementListUpdate
//   static void Kill();        between MouseListUnregister and ElementListKill
#pragma once

#include "callbacks.h"
#include "double_arithmetic.h"
#include "layout_checks.h"
#include "module_exports.h"
#include "records.h"
#include "services.h"

namespace gauge {

inline PanelServices& Host() { return *static_cast<PanelServices*>(ImportTable[0].pointer); }

struct NoSteps {};

template <GaugeHeader& Header, MouseRect* MouseList, class Steps = NoSteps>
struct GaugeFrame {
    // Read at every call: the host may look at the list, the module never changes it.
    static ElementHeader* Root() { return Header.elements[0]; }

    static void GAUGE_CALL Query() {
        const DoubleArithmetic arithmetic;
        Host().ElementListQuery(Root());
    }

    static void GAUGE_CALL Install(ResourceHandle resources) {
        const DoubleArithmetic arithmetic;
        Host().ElementListInstall(Root(), resources);
        if constexpr (requires { Steps::Install(); }) Steps::Install();
        Host().MouseListInstall(MouseList, &Header, BackgroundSize());
        Host().MouseListRegister(MouseList, &Header);
    }

    static void GAUGE_CALL Initialize() {
        const DoubleArithmetic arithmetic;
        if constexpr (requires { Steps::Initialize(); }) Steps::Initialize();
        Host().ElementListInitialize(Root());
    }

    static void GAUGE_CALL Update() {
        const DoubleArithmetic arithmetic;
        if constexpr (requires { Steps::Update(); }) Steps::Update();
        Host().ElementListUpdate(Root());
    }

    static void GAUGE_CALL Generate(u32 phase) {
        const DoubleArithmetic arithmetic;
        Host().ElementListGenerate(Root(), phase);
    }

    static void GAUGE_CALL Draw() {
        const DoubleArithmetic arithmetic;
        Host().ElementListPlot(Root());
    }

    static void GAUGE_CALL Kill() {
        const DoubleArithmetic arithmetic;
        Host().MouseListUnregister(MouseList, &Header);
        if constexpr (requires { Steps::Kill(); }) Steps::Kill();
        Host().ElementListKill(Root());
    }

    // The size inside the image record the host stored during ElementListInstall:
    // its address, not a copy, is what the mouse list is installed with.
    static PixelSize* BackgroundSize() {
        auto* background = reinterpret_cast<StaticImageElement*>(Root());
        return reinterpret_cast<PixelSize*>(reinterpret_cast<char*>(background->image) + 4);
    }
};

// A gauge header with the frame's routines; every field not named here is 0.
template <class Frame>
constexpr GaugeHeader MakeGaugeHeader(const char* name, ElementHeader** elements, u32 nominal_width) {
    return GaugeHeader{
        .version = kGaugeHeaderVersion,
        .name = name,
        .elements = elements,
        .query = Frame::Query,
        .install = Frame::Install,
        .initialize = Frame::Initialize,
        .update = Frame::Update,
        .generate = Frame::Generate,
        .draw = Frame::Draw,
        .kill = Frame::Kill,
        .reserved_11 = 0,
        .nominal_width = nominal_width,
        .reserved_13_22 = {},
    };
}

}  // namespace gauge
