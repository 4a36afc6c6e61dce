// Where a resize keeps the sums across of the source rows a target row takes:
// the last `taps` rows summed, each in a slot of its own, row sy in slot sy
// modulo taps. Going down, a target row takes `taps` rows from its first,
// which is never above the one before's: only the rows not summed yet are
// summed anew. The slots are stepped, not divided out, row by row.
#pragma once

#include <algorithm>
#include <cstddef>

namespace host {

class RowSlots {
public:
    RowSlots(int taps, int first_row) : taps_(taps), summed_end_(first_row), first_row_(first_row), first_slot_(static_cast<std::size_t>(first_row % taps)) {}

    // Source rows [first, end) to sum, the first into `slot` and each next into the next slot.
    struct Rows {
        int first = 0, end = 0;
        std::size_t slot = 0;
    };
    // Moves on to the target row whose first source row is `first_row`: the rows it takes not summed yet,
    // which are summed from then on.
    Rows TakeFrom(int first_row) {
        // Row summed_end_ lies in the slot the last first row did: it is taps rows on.
        std::size_t summing = first_slot_;
        for (; first_row_ < first_row; ++first_row_) first_slot_ = Next(first_slot_);
        if (first_row > summed_end_) summing = first_slot_;
        const Rows rows{.first = std::max(summed_end_, first_row), .end = first_row + taps_, .slot = summing};
        summed_end_ = rows.end;
        return rows;
    }
    // The slot of the target row's first source row.
    std::size_t FirstSlot() const { return first_slot_; }
    std::size_t Next(std::size_t slot) const { return slot + 1 == static_cast<std::size_t>(taps_) ? 0 : slot + 1; }

private:
    int taps_, summed_end_, first_row_;
    std::size_t first_slot_;
};

}  // namespace host
