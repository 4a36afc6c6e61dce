// A gauge's mouse list in a Windows module file without symbols (the
// released .gau files are stripped), found by its shape and by the install
// routine's code, never by running that routine.
//
// A mouse list is an array of 32-bit MouseRect records in the module's data
// that opens with a parent record (kind 1) of all-zero box, nests its parents
// properly, ends with an end record (kind 0) where no parent is open, has at
// least one child area and gives every child a callback inside the code. The
// install routine hands the list to the host, so its machine code holds the
// list's address as an immediate, which a base relocation points at:
//   1. a data address that a relocated field in the first bytes of the
//      install routine holds, and that opens a parent record of zero box, is
//      the list, whether or not the rest of it has the shape (the reader then
//      says what is wrong with it); the first such in the code wins;
//   2. failing that, the one array of that shape in the module's data, where
//      there is exactly one and the module has one gauge;
//   3. otherwise the list goes unchecked, and a note says why.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check_context.h"
#include "pe_file_source.h"

namespace host::check {

class PeMouseListSearch {
public:
    PeMouseListSearch(const PeFileSource& source, const RecordLayout& layout, int gauges) : source_(source), layout_(layout), gauges_(gauges) {}

    // The list and a line saying how it was found; nothing, after a note, when it was not.
    std::optional<FoundMouseList> Find(CheckContext& context, const GaugeRead& gauge, const std::string& where, std::string& how);

private:
    // Every array of the shape in the module's data, by address; found once.
    const std::vector<RecordAddress>& Shaped();
    bool HasShape(RecordAddress at, std::size_t& budget) const;
    bool OpensWithZeroParent(RecordAddress at) const;
    // Data addresses the install routine's first bytes hold, in code order.
    std::vector<RecordAddress> InstallReferences(RecordAddress install) const;

    const PeFileSource& source_;
    const RecordLayout& layout_;
    int gauges_;
    std::optional<std::vector<RecordAddress>> shaped_;
    bool search_cut_ = false;
};

// How much of a module the search reads: the install routine's first bytes,
// and mouse records looked at over all candidate arrays.
inline constexpr std::uint32_t kInstallBytesSearched = 512;
inline constexpr std::size_t kMostShapeRecordsRead = std::size_t{1} << 22;

}  // namespace host::check
