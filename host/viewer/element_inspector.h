// What a gauge shows at a point of the panel, and why: the element drawn
// there, with everything the host read of it and made of it at the last
// update, and the scenario lines that would check it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "mouse_areas.h"
#include "panel_host.h"

namespace host {

struct InspectedElement {
    std::string gauge;          // the placement's name
    std::size_t index = 0;      // in its elements, in tree order (#N of a scenario)
    gauge::PixelPoint point{};  // the gauge point looked at
    bool by_pixels = false;     // a pixel it draws is there; else only its box holds the point
};

// The element seen at a panel point of a window: the topmost drawn element
// whose drawn pixels are there, in the topmost gauge that draws a pixel there;
// failing that the topmost drawn element of the topmost gauge whose box holds
// the point. Nothing where no live gauge lies.
std::optional<InspectedElement> InspectAt(const PanelHost& host, int panel_x, int panel_y, std::optional<int> window = {});

// The box an element covers in its gauge, as things stand under the panel's
// conditions: a picture's or a moving image's window, the pixels a needle
// draws now; its pictures' own box while it is not drawn (none for a needle,
// which points nowhere then). Empty when it has none.
Rect ElementBox(const GaugePlacement& placement, std::size_t index, const PanelConditions& conditions);

// One line of the inspector. A click on a line with a scenario line copies it
// into the recording; one with another element selects that element.
struct InspectorLine {
    std::string text;
    std::string scenario_line;          // "expect value Qarv.Lumo.Ralt 0x2003 412.5"
    std::optional<std::size_t> select;  // another element at the point
    bool heading = false;
};

// Everything the inspector shows of an element; nothing once its gauge or the element is gone.
std::vector<InspectorLine> DescribeElement(const PanelHost& host, const InspectedElement& inspected);

// How a scenario names an element of a gauge: its bitmap id when it is the
// first element with that picture ("0x2003"), else its number ("#4").
std::string ElementSelectorText(const GaugePlacement& placement, std::size_t index);
// The expectation that holds for the element now: the value it showed at the
// last update, or for an element without one whether it is hidden.
std::string ElementExpectation(const GaugePlacement& placement, std::size_t index);

}  // namespace host
