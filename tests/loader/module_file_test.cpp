// Module files the platform's loader must never see: each is refused before
// it is mapped, with a message that says what the file is instead.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "host_error.h"
#include "module_file.h"
#include "module_library.h"
#include "module_paths.h"
#include "scratch_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& path, const Bytes& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on file before a
    // caller opens the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Turns the outcome into text that tests can search: the HostError message, or "loaded" when
// nothing was thrown. Other exception types pass through and fail the test.
std::string OpenAndReport(const std::filesystem::path& path) {
    try {
        host::ModuleLibrary::Open(path);
    } catch (const host::HostError& error) {
        return error.what();
    }
    return "loaded";
}

struct MutatedModule {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; each gets its own copy
    // of the module's bytes.
    Bytes (*mutate)(Bytes gear);
    const char* message;  // the refusal holds this
};

// Has to stay in the namespace of MutatedModule, where googletest finds it by argument lookup and
// shows the name in place of raw bytes.
void PrintTo(const MutatedModule& c, std::ostream* out) { *out << c.name; }

Bytes CutAt(Bytes bytes, std::size_t size) {
    // The minimum keeps resize from lengthening a shorter input with zeros.
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

Bytes Poke(Bytes bytes, std::size_t at, std::initializer_list<unsigned char> values) {
    // at() throws when an offset lies outside the file, so a bad table entry fails loudly.
    for (const unsigned char value : values) bytes.at(at++) = value;
    return bytes;
}

// The smallest header that tells a Windows module's machine: the field at 0x3C gives the offset of
// the PE signature, 0x40, and the machine follows its four bytes at 0x44, low byte first. 0x14C is
// stored as 4C 01.
Bytes MinimalPe(std::uint16_t machine) {
    Bytes bytes(0x200, 0);
    bytes[0] = 'M', bytes[1] = 'Z', bytes[0x3C] = 0x40;
    bytes[0x40] = 'P', bytes[0x41] = 'E';
    bytes[0x44] = static_cast<unsigned char>(machine), bytes[0x45] = static_cast<unsigned char>(machine >> 8);
    return bytes;
}

class RefusedModuleFile : public testing::TestWithParam<MutatedModule> {};

TEST_P(RefusedModuleFile, IsNamedForWhatItIs) {
    const MutatedModule& c = GetParam();
    const testing_support::ScratchFolder folder("gauge-host-module-file");
    const Bytes gear = ReadAll(testing_support::ModulePath("Gear.gau"));
    // Keeps the fixed cuts at 40 and 100 bytes, and the pokes into the ELF header, inside the real
    // module.
    ASSERT_GT(gear.size(), 4096u);
    const auto path = folder / "Gear.gau";
    WriteAll(path, c.mutate(gear));
    const std::string report = OpenAndReport(path);
    // The message must come straight after the path and a colon, so the report names both the file
    // and its fault.
    EXPECT_NE(report.find(path.string() + ": " + c.message), std::string::npos) << report;
    // These are the dynamic loader's own phrases; one of them in the report would mean the file
    // had got as far as the loader.
    for (const char* loader_words : {"No such file", "invalid ELF header", "file too short"})
        EXPECT_EQ(report.find(loader_words), std::string::npos) << report;
}

// Pokes use the offsets of the 64-bit ELF header: 4 is the class, 16 the file type, 18 the machine
// (183 is AArch64) and 32 the program header offset. Bytes 0, 0, 0, 0x10 there read as 0x10000000,
// far past the end of the file.
const MutatedModule kMutations[] = {
    {"cut in the ELF header", [](Bytes b) { return CutAt(b, 40); }, "cut short at 40 of 64 bytes"},
    {"cut after the ELF header", [](Bytes b) { return CutAt(b, 100); }, "cut short at 100 of "},
    {"cut in half", [](Bytes b) { return CutAt(b, b.size() / 2); }, "cut short at "},
    {"cut one byte short", [](Bytes b) { return CutAt(b, b.size() - 1); }, "cut short at "},
    {"32-bit class", [](Bytes b) { return Poke(b, 4, {1}); }, "is a 32-bit ELF module; this host loads 64-bit ones"},
    {"another machine", [](Bytes b) { return Poke(b, 18, {183, 0}); }, "is an ELF module for AArch64"},
    {"a program, not a library", [](Bytes b) { return Poke(b, 16, {2, 0}); }, "is an ELF file of type 2, not a shared library"},
    {"program headers past the end", [](Bytes b) { return Poke(b, 32, {0, 0, 0, 0x10}); }, "cut short at "},
    {"a 32-bit Windows module", [](Bytes) { return MinimalPe(0x14C); }, "is a 32-bit Windows module; this host runs the Linux build of a module (gauge-host check reads this one as it is)"},
    {"a text file", [](Bytes) { return Bytes{'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'}; }, "is not a module: no ELF library header (it begins \"just text\")"},
    {"an empty file", [](Bytes) { return Bytes{}; }, "is empty"},
};

INSTANTIATE_TEST_SUITE_P(Mutations, RefusedModuleFile, testing::ValuesIn(kMutations));

TEST(ModuleFile, CutShortSaysHowMuchOfTheFileIsThere) {
    const Bytes gear = ReadAll(testing_support::ModulePath("Gear.gau"));
    const std::string fault = host::ModuleImageFault(std::span(gear.data(), 17456));
    // Searching backwards from position 0 makes this a prefix test. The function sees only the
    // first 17456 bytes, so the full size it reports has to come from what the headers say.
    EXPECT_EQ(fault.rfind("cut short at 17456 of " + std::to_string(gear.size()) + " bytes", 0), 0u) << fault;
    EXPECT_EQ(host::ModuleImageFault(gear), "");
}

// A bare name is the file in the current folder or nothing: never another
// file of that name found along the library search path (which holds the
// built Gear.gau for this test program).
TEST(ModuleFile, ABareNameLoadsTheLocalFileOrNothing) {
    const testing_support::ScratchFolder folder("gauge-host-bare-name");
    std::ofstream(folder / "Gear.gau") << "a text file where the module should be\n";
    const auto before = std::filesystem::current_path();
    // The current folder belongs to the whole process, so both opens and the LoaderPath call must
    // happen before it is put back.
    std::filesystem::current_path(folder.Path());
    const std::string report = OpenAndReport("Gear.gau");
    const auto given = host::LoaderPath("Gear.gau");
    std::filesystem::remove("Gear.gau");
    // With the local file gone, a search along the library path would find the built module and
    // give "loaded" here.
    const std::string missing = OpenAndReport("Gear.gau");
    std::filesystem::current_path(before);
    EXPECT_NE(report.find("Gear.gau: is not a module"), std::string::npos) << report;
    EXPECT_NE(missing.find("Gear.gau: no such module file"), std::string::npos) << missing;
    // The bare name was resolved while the scratch folder was current, giving a full path into it.
    EXPECT_EQ(given, folder / "Gear.gau");
}

// A file the linker is still writing may change between the read and the
// load: the file as loaded must be the file as read, or it is refused.
TEST(ModuleFile, AFileChangedAfterItWasReadIsRefused) {
    const testing_support::ScratchFolder folder("gauge-host-changing");
    const auto path = folder / "Gear.gau";
    // A copy, because the test appends to the file and the built module must stay as it is for
    // other tests.
    std::filesystem::copy_file(testing_support::ModulePath("Gear.gau"), path);
    const host::ModuleFileStamp read = host::VetModuleFile(path);
    // The untouched file has to pass first, so that the later refusal can only be due to the
    // append.
    EXPECT_NO_THROW(host::CheckModuleFileUnchanged(path, read));
    std::ofstream(path, std::ios::app) << "more of the build";
    try {
        host::CheckModuleFileUnchanged(path, read);
        // Without this, a check that threw nothing would let the test pass.
        ADD_FAILURE() << "a file that grew was taken as read";
    } catch (const host::HostError& error) {
        EXPECT_NE(std::string(error.what()).find("Gear.gau: changed while it was loaded"), std::string::npos) << error.what();
    }
}

}  // namespace
