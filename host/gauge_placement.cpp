/*
 * Finds the host's record of an element by comparing addresses, in tree order.
 */
#include "gauge_placement.h"

namespace host {

ElementRecord* GaugePlacement::Find(const gauge::ElementHeader* element) {
    for (ElementRecord& record : elements)
        if (record.element == element) return &record;
    return nullptr;
}

}  // namespace host
