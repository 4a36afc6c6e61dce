/*
 * Matches an element against one table of roles, built on the first lookup and kept until the
 * process ends. Gauge, place and kind must all agree; an element that fails on one of them gets a
 * name composed from its kind, bitmap id and last child number.
 */
#include "element_roles.h"

#include <cstdio>

#include "element_tree.h"

namespace host {
namespace {

struct Role {
    const char* gauge;
    std::vector<int> place;
    std::uint32_t kind;
    const char* name;
};

const std::vector<Role>& Roles() {
    static const std::vector<Role> roles = [] {
        std::vector<Role> list = {
            {"Zul_Gear_Handle", {1}, 4, "handle-up icon"},
            {"Zul_Gear_Handle", {2}, 4, "handle-down icon"},
            {"Qarv.Lumo.Ralt", {1}, 1, "height needle"},
            {"Qarv.Lumo.Ralt", {1, 1}, 1, "danger-height marker"},
            {"Qarv.Lumo.Ralt", {1, 1, 1}, 4, "lamp"},
            {"Qarv.Lumo.Ralt", {1, 1, 2}, 4, "arc"},
        };
        static const char* const switches[] = {"switch 1", "switch 2", "switch 3", "switch 4"};
        // Places count from 1, so i = 0 gives place {1}, "switch 1".
        for (int i = 0; i < 4; ++i) list.push_back({"Qarv.Lumo.Lights", {i + 1}, 4, switches[i]});
        static const char* const drums[] = {
            "ADF1 hundreds drum", "ADF1 tens drum",  "ADF1 units drum",  "ADF1 tenths drum",
            "ADF2 hundreds drum", "ADF2 tens drum",  "ADF2 units drum",  "ADF2 tenths drum",
            "VOR1 tens drum",     "VOR1 units drum", "VOR1 tenths drum", "VOR1 hundredths drum",
            "VOR2 tens drum",     "VOR2 units drum", "VOR2 tenths drum", "VOR2 hundredths drum",
        };
        // The order of `drums` is the order of the gauge's children: i = 4 is place {5}, "ADF2
        // hundreds drum".
        for (int i = 0; i < 16; ++i) list.push_back({"KIVO_SET", {i + 1}, 5, drums[i]});
        return list;
    }();
    return roles;
}

}  // namespace

std::string ElementName(const std::string& gauge, const std::vector<int>& place, std::uint32_t kind, std::uint32_t bitmap_id) {
    // Comes first because the fallback below calls place.back(), which needs a place that is not
    // empty.
    if (place.empty()) return "background";
    for (const Role& role : Roles())
        if (gauge == role.gauge && place == role.place && kind == role.kind) return role.name;
    // "0x", at most 8 digits and the NUL take 11 bytes. An icon with id 0x1A at {1, 3} becomes
    // "icon 0x001A [3]".
    char id[16];
    std::snprintf(id, sizeof id, "0x%04X", bitmap_id);
    return std::string(ElementKindName(kind)) + " " + id + " [" + std::to_string(place.back()) + "]";
}

}  // namespace host
