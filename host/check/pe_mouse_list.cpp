/*
 * Finds a gauge's mouse list in a Windows module without symbols, by joining two clues: which
 * places in the data sections are shaped like such a list, and which data addresses the install
 * routine's code holds. Find weighs them from the strongest evidence to the weakest and leaves a
 * note when none is enough. The shape scan runs once and is kept for later gauges, while the
 * references are collected anew for each install routine.
 */
#include "pe_mouse_list.h"

#include <algorithm>

namespace host::check {

bool PeMouseListSearch::OpensWithZeroParent(RecordAddress at) const {
    if (at % 4 != 0) return false;
    const auto record = layout_.MouseRect(source_, at);
    return record && record->kind == gauge::kMouseParentBegin && record->box.x == 0 && record->box.y == 0 && record->box.width == 0 &&
           record->box.height == 0;
}

// Follows the records as a bracket structure. Parent begin, child, parent end, list end takes
// `open` from 0 to 1 and back to 0 with one child, which passes. The budget is shared by all
// candidates, so it limits the whole scan and not one list.
bool PeMouseListSearch::HasShape(RecordAddress at, std::size_t& budget) const {
    if (!OpensWithZeroParent(at)) return false;
    int open = 0, children = 0;
    for (int i = 0; i < kMaxMouseRects; ++i) {
        if (budget == 0) return false;
        --budget;
        const auto record = layout_.MouseRect(source_, at + static_cast<RecordAddress>(i) * layout_.MouseRectSize());
        if (!record) return false;
        switch (record->kind) {
            // A list must close each parent it opened and hold at least one child; otherwise stray
            // data could pass too easily.
            case gauge::kMouseEnd: return open == 0 && children > 0;
            case gauge::kMouseParentBegin:
                if (i > 0 && open == 0) return false;  // only the outermost parent opens at depth 0
                ++open;
                break;
            case gauge::kMouseChild:
                if (open == 0 || record->callback == 0 || !source_.InCode(record->callback)) return false;
                ++children;
                break;
            case gauge::kMouseParentEnd:
                if (open == 0) return false;
                --open;
                break;
            default: return false;
        }
    }
    // No end record came within kMaxMouseRects records.
    return false;
}

const std::vector<RecordAddress>& PeMouseListSearch::Shaped() {
    if (shaped_) return *shaped_;
    shaped_.emplace();
    std::size_t budget = kMostShapeRecordsRead;
    const pe::PeFile& file = source_.File();
    for (const pe::Section& section : file.Sections()) {
        if (section.Code()) continue;
        // Only bytes that are both stored in the file and part of the section are searched.
        const std::uint32_t held = std::min(section.file_size, section.Extent());
        // Steps by 4, the alignment OpensWithZeroParent asks for, and not by the record size,
        // because a list may start at any such place.
        for (std::uint32_t offset = 0; offset + layout_.MouseRectSize() <= held && budget > 0; offset += 4) {
            const RecordAddress at = source_.AddressOf(section.rva + offset);
            if (HasShape(at, budget)) shaped_->push_back(at);
        }
    }
    // Lets Find tell "none exists" from "none within the records searched".
    search_cut_ = budget == 0;
    return *shaped_;
}

std::vector<RecordAddress> PeMouseListSearch::InstallReferences(RecordAddress install) const {
    std::vector<RecordAddress> references;
    const auto start = source_.Rva(install);
    const pe::Section* code = start ? source_.File().SectionAt(*start) : nullptr;
    if (code == nullptr || !code->Code()) return references;
    // Stops at the search limit or the section's end, whichever is nearer. In a section at 0x1000
    // with extent 0x500, a routine at 0x1400 has at most 0x100 bytes to search.
    const std::uint32_t end = *start + std::min<std::uint32_t>(kInstallBytesSearched, code->Extent() - (*start - code->rva));
    const auto& relocations = source_.File().Relocations();
    // Keeps the 4-byte value at `field` only if it is an address inside the module and outside its
    // code.
    const auto take = [&](std::uint32_t field) {
        std::uint32_t value = 0;
        if (!source_.Read(source_.AddressOf(field), &value, 4)) return;
        const RecordAddress target = value;
        if (source_.Holds(target, 1) && !source_.InCode(target)) references.push_back(target);
    };
    if (!relocations.empty()) {
        // The binary search needs the relocations in ascending order. Each site marks a field that
        // holds an address, so other operands are not mistaken for one.
        for (auto site = std::lower_bound(relocations.begin(), relocations.end(), *start); site != relocations.end() && *site + 4 <= end; ++site) take(*site);
    } else {
        // A module without relocations loads at its base alone; its immediates are then read at every byte.
        for (std::uint32_t field = *start; field + 4 <= end; ++field) take(field);
    }
    return references;
}

std::optional<FoundMouseList> PeMouseListSearch::Find(CheckContext& context, const GaugeRead& gauge, const std::string& where, std::string& how) {
    const RecordAddress install = gauge.view->routines[kInstallRoutine];
    const std::vector<RecordAddress>& shaped = Shaped();
    const std::vector<RecordAddress> references = InstallReferences(install);
    // All references are tried against the full shape before any is accepted on its opening record
    // alone, so a weaker match earlier in the code cannot win over a stronger one later.
    for (const RecordAddress reference : references) {
        if (std::find(shaped.begin(), shaped.end(), reference) != shaped.end()) {
            how = "found by its shape, at the address the install routine's code holds";
            return FoundMouseList{reference, 0};
        }
    }
    for (const RecordAddress reference : references) {
        if (OpensWithZeroParent(reference)) {
            how = "found at the address the install routine's code holds, where a parent record of zero box opens it";
            return FoundMouseList{reference, 0};
        }
    }
    // With several gauges, a lone array could belong to any of them, so shape alone is not enough
    // then.
    if (shaped.size() == 1 && gauges_ == 1) {
        how = "found by its shape alone, the one such array in the module's data (the install routine's code holds no address of it)";
        return FoundMouseList{shaped.front(), 0};
    }
    std::string why;
    if (shaped.empty())
        why = search_cut_ ? "no array of a mouse list's shape was found in the first " + std::to_string(kMostShapeRecordsRead) + " records searched"
                          : "no array in the module's data has a mouse list's shape, and the install routine's code holds the address of none";
    else
        why = std::to_string(shaped.size()) + " arrays in the module's data have a mouse list's shape, and the install routine's code holds the address of none of them";
    context.Note("mouse-list-found", where, "not checked: the module has no symbols, " + why);
    return std::nullopt;
}

}  // namespace host::check
