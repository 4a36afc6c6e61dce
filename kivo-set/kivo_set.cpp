// The frequency setter gauge "KIVO_SET": two ADF and two VOR frequencies on
// sixteen digit drums, set by mouse and handed to the panel by name.
#include "frequencies.h"
#include "gauge_frame.h"

namespace gauge {
namespace {

struct FrequencySetterSteps {
    static void Install() { kivo::BindAndDecode(); }
    static void Update() { kivo::PublishFrequencies(); }
};

using FrequencySetterFrame = GaugeFrame<ModuleGaugeHeader, kivo::FrequencyMouseRects.data(), FrequencySetterSteps>;

ElementHeader* RootElements[] = {&kivo::Background.header, nullptr};

}  // namespace

GaugeHeader ModuleGaugeHeader = MakeGaugeHeader<FrequencySetterFrame>("KIVO_SET", RootElements, 180);

}  // namespace gauge
