// Setting the frequencies by mouse: an upper area over a drum raises its
// frequency by the drum's step, the lower area lowers it. Arithmetic on the
// whole frequency carries between the digits; each end of a range stops it.
#include <utility>

#include "callbacks.h"
#include "frequencies.h"
#include "frequency_stepping.h"

namespace gauge::kivo {
namespace {

struct StepArea {
    MouseBox box;  // from the background's top-left corner
    FrequencyField field;
    const Limits* limits;
    f64 step;
    Direction direction;
};

constexpr auto kUp = Direction::kRaise;
constexpr auto kDown = Direction::kLower;

// Upper areas cover the row above a drum's window and its top five rows, lower
// areas its bottom six; both are one pixel narrower than the window.
constexpr StepArea kStepAreas[] = {
    {{8, 15, 14, 6}, &FrequencySet::adf1, &kAdf, 100.0, kUp},
    {{26, 15, 12, 6}, &FrequencySet::adf1, &kAdf, 10.0, kUp},
    {{42, 15, 12, 6}, &FrequencySet::adf1, &kAdf, 1.0, kUp},
    {{68, 15, 12, 6}, &FrequencySet::adf1, &kAdf, 0.1, kUp},
    {{8, 23, 14, 6}, &FrequencySet::adf1, &kAdf, 100.0, kDown},
    {{26, 23, 12, 6}, &FrequencySet::adf1, &kAdf, 10.0, kDown},
    {{42, 23, 12, 6}, &FrequencySet::adf1, &kAdf, 1.0, kDown},
    {{68, 23, 12, 6}, &FrequencySet::adf1, &kAdf, 0.1, kDown},
    {{98, 15, 14, 6}, &FrequencySet::adf2, &kAdf, 100.0, kUp},
    {{116, 15, 12, 6}, &FrequencySet::adf2, &kAdf, 10.0, kUp},
    {{132, 15, 12, 6}, &FrequencySet::adf2, &kAdf, 1.0, kUp},
    {{158, 15, 12, 6}, &FrequencySet::adf2, &kAdf, 0.1, kUp},
    {{98, 23, 14, 6}, &FrequencySet::adf2, &kAdf, 100.0, kDown},
    {{116, 23, 12, 6}, &FrequencySet::adf2, &kAdf, 10.0, kDown},
    {{132, 23, 12, 6}, &FrequencySet::adf2, &kAdf, 1.0, kDown},
    {{158, 23, 12, 6}, &FrequencySet::adf2, &kAdf, 0.1, kDown},
    // The VOR tenths drums step by 0.05 and so move the hundredths too; the
    // hundredths drums have no areas.
    {{8, 50, 14, 6}, &FrequencySet::vor1, &kVor, 10.0, kUp},
    {{26, 50, 12, 6}, &FrequencySet::vor1, &kVor, 1.0, kUp},
    {{52, 50, 12, 6}, &FrequencySet::vor1, &kVor, 0.05, kUp},
    {{8, 58, 14, 6}, &FrequencySet::vor1, &kVor, 10.0, kDown},
    {{26, 58, 12, 6}, &FrequencySet::vor1, &kVor, 1.0, kDown},
    {{52, 58, 12, 6}, &FrequencySet::vor1, &kVor, 0.05, kDown},
    {{98, 50, 14, 6}, &FrequencySet::vor2, &kVor, 10.0, kUp},
    {{116, 50, 12, 6}, &FrequencySet::vor2, &kVor, 1.0, kUp},
    {{142, 50, 12, 6}, &FrequencySet::vor2, &kVor, 0.05, kUp},
    {{98, 58, 14, 6}, &FrequencySet::vor2, &kVor, 10.0, kDown},
    {{116, 58, 12, 6}, &FrequencySet::vor2, &kVor, 1.0, kDown},
    {{142, 58, 12, 6}, &FrequencySet::vor2, &kVor, 0.05, kDown},
};
constexpr std::size_t kStepCount = std::size(kStepAreas);
static_assert(kStepCount + 3 == kMouseRectCount);

void Step(const StepArea& area) {
    f64& frequency = ReceiverFrequencies.*area.field;
    frequency = Stepped(frequency, area.step, area.direction, *area.limits);
}

template <std::size_t N>
s32 FrequencyStep(ClickPoint*, u32) {
    Step(kStepAreas[N]);
    return 0;
}

constexpr MouseRect kParentOpen = {.kind = kMouseParentBegin, .box = {0, 0, 0, 0}, .cursor = -1};
constexpr MouseRect kParentClose = {.kind = kMouseParentEnd, .box = {0, 0, 0, 0}, .cursor = -1};
constexpr MouseRect kListEnd = {.kind = kMouseEnd, .box = {0, 0, 0, 0}, .cursor = -1};

constexpr MouseRect StepRect(const StepArea& area, MouseCallback callback) {
    return MouseRect{
        .kind = kMouseChild,
        .box = area.box,
        .cursor = area.direction == Direction::kRaise ? 1 : 2,
        .help_id = 0,
        .mouse_flags = 0x20000000,
        .event_id = 0,
        .callback = callback,
        .user_data = nullptr,
    };
}

template <std::size_t... N>
constexpr std::array<MouseRect, kMouseRectCount> MakeMouseList(std::index_sequence<N...>) {
    return {kParentOpen, StepRect(kStepAreas[N], Callback<FrequencyStep<N>>)..., kParentClose, kListEnd};
}

}  // namespace

constinit std::array<MouseRect, kMouseRectCount> FrequencyMouseRects = MakeMouseList(std::make_index_sequence<kStepCount>{});

}  // namespace gauge::kivo
