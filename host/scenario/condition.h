// The conditions a scenario checks with `expect` and waits for with
// `wait until`, and the one evaluator of both: whether a condition holds on a
// host now, and the words that say what was found.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace host {
class PanelHost;
struct GaugePlacement;
}

namespace host::scenario {

// VALUE [within TOLERANCE]: exactly, or no further off than the tolerance. A NaN
// value is met by NaN alone.
struct Compared {
    double value = 0.0;
    double tolerance = 0.0;
};

// An element of a placed gauge: by bitmap id, or by its number in tree order (#0 the background).
struct ElementSelector {
    bool by_index = false;
    std::uint32_t value = 0;
};

// var TOKEN VALUE [within TOLERANCE]
struct VarHolds {
    std::uint32_t token = 0;
    Compared expected;
};

// named NAME VALUE [within TOLERANCE]
struct NamedHolds {
    std::string name;
    Compared expected;
};

// named NAME unregistered
struct NamedUnregistered {
    std::string name;
};

// hidden GAUGE ELEMENT, shown GAUGE ELEMENT
struct ElementHidden {
    std::string gauge;
    ElementSelector element;
    bool hidden = true;
};

// value GAUGE ELEMENT VALUE [within TOLERANCE]: what it showed at the last update
struct ElementShows {
    std::string gauge;
    ElementSelector element;
    Compared expected;
};

using Condition = std::variant<VarHolds, NamedHolds, NamedUnregistered, ElementHidden, ElementShows>;

struct Verdict {
    bool holds = false;
    std::string found;  // what is there: "var 331 is 0", "background > icon 0x2003 [1] is shown"
};

// The gauge placed under `name`; HostError when there is none.
const GaugePlacement& PlacedGauge(const PanelHost& host, const std::string& name);
GaugePlacement& PlacedGauge(PanelHost& host, const std::string& name);

// Looks and changes nothing. Throws HostError when the condition names a gauge
// or an element that is not there.
Verdict Evaluate(const Condition& condition, const PanelHost& host);

}  // namespace host::scenario
