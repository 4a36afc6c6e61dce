// A 32-bit Windows module file's sections as the record reader sees them:
// each at the image base plus its RVA, where the file's own pointers point
// when the module loads at its preferred base, so nothing needs rebasing and
// nothing of the module runs. Executable sections are its code; the part of
// a section past its data in the file reads as zeros, as the loader leaves it.
#pragma once

#include "pe_file.h"
#include "record_source.h"

namespace host {

class PeFileSource final : public RecordSource {
public:
    explicit PeFileSource(const pe::PeFile& file) : file_(file) {}

    bool Holds(RecordAddress at, std::size_t size) const override;
    bool InCode(RecordAddress at) const override;
    bool Read(RecordAddress at, void* into, std::size_t size) const override;

    RecordAddress AddressOf(std::uint32_t rva) const { return RecordAddress{file_.ImageBase()} + rva; }
    // The RVA of `at`, when it lies inside the image's 4 GiB.
    std::optional<std::uint32_t> Rva(RecordAddress at) const;
    const pe::PeFile& File() const { return file_; }

private:
    const pe::Section* SectionOf(RecordAddress at, std::size_t size) const;
    const pe::PeFile& file_;
};

}  // namespace host
