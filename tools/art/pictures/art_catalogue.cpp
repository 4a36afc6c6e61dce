/*
 * Joins the groups' file lists into one, in the order the group functions are named.
 */
#include "pictures/art_catalogue.h"

#include "pictures/default_panel_art.h"
#include "pictures/example_altimeter_art.h"
#include "pictures/gear_art.h"
#include "pictures/kivo_set_art.h"
#include "pictures/lights_art.h"
#include "pictures/ralt_art.h"
#include "pictures/sample_panel_art.h"

namespace art {

std::vector<ArtFile> all_art() {
    std::vector<ArtFile> files;
    for (auto group : {gear_art, kivo_set_art, lights_art, ralt_art, default_panel_art, sample_panel_art, example_altimeter_art}) {
        for (ArtFile& f : group()) {
            // Moves the path and bytes out of the group's temporary list instead of copying them.
            files.push_back(std::move(f));
        }
    }
    return files;
}

}  // namespace art
