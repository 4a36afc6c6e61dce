// A number as the viewer shows it to a person: rounded to a fixed number of
// decimals ("12.3"), where a scenario line writes it exactly (NumberText).
#pragma once

#include <cstdio>
#include <string>

namespace host {

inline std::string Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace host
