// What the panel is under besides its variables: the cockpit's light and the
// systems that have failed. An element says how it takes them through its
// record: image_flags bits for the light and for how it is drawn, its failure
// list for the failures. The records carry plain numbers; their meanings here
// are the host's own, and this is the one place that gives them.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "records.h"

namespace host {

// image_flags, beside the hidden flag (gauge::kImageHidden, 0x40000000). No
// other bit means anything to this host.
inline constexpr std::uint32_t kImageBlackTransparent = 0x1;  // the element's pure black (0, 0, 0) shows what lies below; else it is opaque
inline constexpr std::uint32_t kImageLit = 0x4;               // lit from within: at night drawn at full brightness, where others are dimmed

// What an element does while a key of its failure list is failed: the record's action.
enum class FailureAction : std::uint32_t {
    kNone = 0,     // it goes on as before
    kHold = 2,     // it keeps the value of its last update before the failure (a needle stops where it stands)
    kUndrawn = 3,  // it is not drawn, and neither is anything below it (a lamp without power)
};
// An action number with no meaning here (1, 4 and up) acts as kNone.
FailureAction FailureActionOf(std::uint32_t action);
std::string FailureActionName(FailureAction action);

// The failure key this host gives the instruments' electrical power; the
// gauges of this project name it in every failure list. Any other key may be
// failed as well and means what the lists that name it make of it.
inline constexpr std::uint32_t kInstrumentPowerKey = 1;

struct PanelConditions {
    bool night = false;
    std::set<std::uint32_t> failed;  // failure keys failed now

    friend bool operator==(const PanelConditions&, const PanelConditions&) = default;
};

// The action of the first record of the list whose key is failed; kNone when
// none is. Inline where nothing is failed: the host asks for every element at
// every update and draw.
FailureAction FirstFailedAction(std::span<const gauge::FailureRecord> failures, const std::set<std::uint32_t>& failed);
inline FailureAction ActiveFailure(std::span<const gauge::FailureRecord> failures, const PanelConditions& conditions) {
    return conditions.failed.empty() || failures.empty() ? FailureAction::kNone : FirstFailedAction(failures, conditions.failed);
}

}  // namespace host
