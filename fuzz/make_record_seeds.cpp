// Writes a record image (record_image.h) of each module named on the command
// line, as it lies in memory once loaded and before any of its routines ran:
// the seeds of the record reader's fuzz target.
//
//   make-record-seeds OUT-FOLDER MODULE.gau...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host_error.h"
#include "module_library.h"
#include "module_memory.h"
#include "module_symbols.h"

namespace {

// Copies the value's bytes as they lie in memory, in the machine's own byte order. Callers name T
// explicitly, because its width decides how many bytes enter the file and record_image::Read takes
// fields of fixed widths.
template <class T>
void Put(std::ofstream& out, T value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

void WriteImage(const std::filesystem::path& module, const std::filesystem::path& folder) {
    // Held until the function returns, since the segments are copied straight from the loaded
    // module's memory at the end.
    const auto library = host::ModuleLibrary::Open(module);
    const void* linkage = library->Symbol("Linkage");
    const void* imports = library->Symbol("ImportTable");
    const auto memory = linkage ? host::ModuleMemory::Of(linkage) : std::nullopt;
    // Thrown before the output is opened, so a module refused here leaves no image file.
    if (!memory || imports == nullptr) throw host::HostError(module.string() + ": no records to write");
    // Stays 0 when no symbols are read or no object name has the ending; the fuzz target then
    // skips the mouse list.
    std::uint64_t mouse_list = 0;
    if (const auto symbols = host::check::ModuleSymbols::Read(memory->FileName(), memory->Bias()))
        if (const auto* list = symbols->ObjectEndingWith("MouseRects")) mouse_list = list->address;
    std::ofstream out(folder / (module.stem().string() + ".image"), std::ios::binary);
    Put<std::uint64_t>(out, host::AddressOf(linkage));
    Put<std::uint64_t>(out, host::AddressOf(imports));
    Put<std::uint64_t>(out, mouse_list);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(memory->Segments().size()));
    for (const auto& segment : memory->Segments()) {
        Put<std::uint64_t>(out, segment.begin);
        // The length, not the end address: a segment from 0x1000 to 0x1800 is written as 0x800.
        // Code gets its length too, because the reader fills that many zero bytes in its place.
        Put<std::uint32_t>(out, static_cast<std::uint32_t>(segment.end - segment.begin));
        Put<std::uint32_t>(out, segment.code ? 1 : 0);
    }
    // A second pass, since all heads precede all bytes. No file offsets are stored, so the order
    // must match that of the heads.
    for (const auto& segment : memory->Segments())
        if (!segment.code) out.write(reinterpret_cast<const char*>(segment.begin), static_cast<std::streamsize>(segment.end - segment.begin));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-record-seeds OUT-FOLDER MODULE.gau...\n");
        return 2;
    }
    try {
        // The first HostError ends the loop; images of earlier modules stay written.
        for (int i = 2; i < argc; ++i) WriteImage(argv[i], argv[1]);
    } catch (const host::HostError& error) {
        std::fprintf(stderr, "make-record-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
