// Names for the elements of a finding's record path. The gauges of this
// project have elements with known roles ("height needle", "switch 3"); an
// element at a known place of a known gauge, of the kind that place holds,
// goes by its role, any other in the host's style, by kind and bitmap id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// `place` is the element's child numbers from the background down, counted
// from 1: {} is the background, {1, 1} the first child of its first child.
std::string ElementName(const std::string& gauge, const std::vector<int>& place, std::uint32_t kind, std::uint32_t bitmap_id);

}  // namespace host
