// A contact sheet: key moments of a run side by side, each with its caption.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "canvas.h"

namespace host {

struct Moment {
    Canvas picture;
    std::string caption;
};

// The moments in rows of `columns`, captions below the pictures, on a dark sheet.
Canvas MakeContactSheet(const std::vector<Moment>& moments, int columns);

}  // namespace host
