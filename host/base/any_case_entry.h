// Files named as Windows finds them: a name in a folder matches an entry of
// the folder in any case, as panel files written for the simulator expect.
#pragma once

#include <filesystem>
#include <string_view>

namespace host {

// The entry of `folder` named `name`: the one of that very name if there is
// one, else the first in byte order of those that differ from it in case
// alone; empty when there is none.
std::filesystem::path EntryInAnyCase(const std::filesystem::path& folder, std::string_view name);

}  // namespace host
