// `gauge-host check` on the Windows build's .gau files, read as data on this
// host: the built modules check clean and read as their Linux builds do, and
// each damaged copy of one gets the finding that names its damage.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "built_modules.h"
#include "module_check.h"
#include "pe_file.h"

namespace {

namespace fs = std::filesystem;
namespace pe = host::pe;
using host::check::CheckModule;
using host::check::CheckReport;
using pe_checks::BuiltModule;

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector and no error, because the stream iterator of
// a failed stream equals the end iterator at once.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every piece starts with a newline and an indent, so the result can be streamed straight after a
// failure message. Findings come first, with the word "note: " before those that are notes, then
// the lines of the report's contents.
std::string Describe(const CheckReport& report) {
    std::string text;
    for (const auto& finding : report.findings)
        text += "\n  " + finding.where + ": " + (finding.note ? "note: " : "") + finding.what + " [" + finding.rule + "]";
    for (const auto& line : report.contents) text += "\n  " + line;
    return text;
}

// A scratch folder of this test program's own, made afresh.
fs::path Scratch(const std::string& name) {
    // The process id keeps two runs of this program at the same time from emptying each other's
    // folders.
    const fs::path folder = fs::temp_directory_path() / ("gauge-check-windows-" + std::to_string(::getpid())) / name;
    // Emptying comes first, so a file left by an earlier call cannot be checked by mistake. It
    // also means that a path got from an earlier call with the same name is gone after this one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The copy keeps the module's own file name and differs from the build in its bytes and folder.
// The next call empties the same folder, so one copy exists at a time.
CheckReport CheckBytes(const std::string& file, const Bytes& bytes) {
    const fs::path path = Scratch("copies") / file;
    // The stream is a temporary that is destroyed at the end of this statement. That flushes and
    // closes the file before CheckModule opens it; a named stream would still hold unwritten bytes
    // at that point.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return CheckModule(path);
}

// The mouse records of each module's one list.
const std::map<std::string, int> kMouseRecords = {
    {"Gear.gau", 4}, {"kivo-set.gau", 31}, {"Qarv.Lumo.Lights.gau", 15}, {"Qarv.Lumo.Ralt.gau", 7}, {"example-altimeter.gau", 4}};

class BuiltWindowsModule : public testing::TestWithParam<BuiltModule> {};

TEST_P(BuiltWindowsModule, ChecksCleanWithItsMouseListFoundByItsShape) {
    const fs::path path = pe_checks::WindowsBuild("bin") / GetParam().file;
    ASSERT_TRUE(fs::exists(path)) << path << " is missing: build the windows-i686 preset first";
    const CheckReport report = CheckModule(path);
    EXPECT_EQ(report.Faults(), 0) << Describe(report);
    EXPECT_EQ(report.counts.gauges, 1);
    // An unknown module stops here with a message, before the at() below could throw. A new module
    // in BuiltModules() therefore needs its count in kMouseRecords.
    ASSERT_TRUE(kMouseRecords.count(GetParam().file)) << GetParam().file << " is a module these checks do not know";
    EXPECT_EQ(report.counts.mouse_records, kMouseRecords.at(GetParam().file)) << Describe(report);
    bool found_by_shape = false, resources = false;
    // The wanted lines may stand anywhere in the contents, so both flags are gathered over the
    // whole list and judged after the loop.
    for (const std::string& line : report.contents) {
        found_by_shape = found_by_shape || line.find("mouse list: found by its shape, at the address the install routine's code holds") != std::string::npos;
        resources = resources || line.starts_with(std::string(GetParam().file) + ": resources: ");
    }
    EXPECT_TRUE(found_by_shape) << Describe(report);
    EXPECT_TRUE(resources) << Describe(report);
}

// One set of rules over two layouts: the 32-bit file read as data and the
// Linux build loaded give the same findings, notes and counts.
TEST_P(BuiltWindowsModule, ReadsAsItsLinuxBuildDoes) {
    const CheckReport windows = CheckModule(pe_checks::WindowsBuild("bin") / GetParam().file);
    const CheckReport linux = CheckModule(fs::path(GAUGE_LINUX_MODULE_DIR) / GetParam().file);
    // The Linux report is the yardstick, so it has to be free of faults before the comparison
    // means anything.
    ASSERT_EQ(linux.Faults(), 0) << Describe(linux);
    EXPECT_EQ(windows.counts.gauges, linux.counts.gauges);
    EXPECT_EQ(windows.counts.elements, linux.counts.elements);
    EXPECT_EQ(windows.counts.mouse_records, linux.counts.mouse_records);
    EXPECT_EQ(windows.counts.bitmaps, linux.counts.bitmaps);
    // This has to be a fatal check, since the loop below indexes both lists up to the size of the
    // Windows one. Findings are compared by position, so their order has to agree as well as their
    // text.
    ASSERT_EQ(windows.findings.size(), linux.findings.size()) << "Windows:" << Describe(windows) << "\nLinux:" << Describe(linux);
    for (std::size_t i = 0; i < windows.findings.size(); ++i) {
        EXPECT_EQ(windows.findings[i].where, linux.findings[i].where);
        EXPECT_EQ(windows.findings[i].what, linux.findings[i].what);
    }
}

// The naming function is needed because GoogleTest takes letters, digits and underscores in a
// parameter's name, and file names such as Qarv.Lumo.Ralt.gau hold dots.
INSTANTIATE_TEST_SUITE_P(Built, BuiltWindowsModule, testing::ValuesIn(pe_checks::BuiltModules()),
                         [](const testing::TestParamInfo<BuiltModule>& param) { return pe_checks::TestName(param.param); });

// Where the parts of a built module lie in its file, for damaging a copy.
class ModuleBytes {
public:
    // Members are initialised in the order they are declared, so bytes has to stay above file_:
    // the reader is built from the filled vector. Because it is built here, before any damage,
    // lookups through file_ answer for the undamaged layout.
    explicit ModuleBytes(const char* file) : bytes(ReadAll(pe_checks::WindowsBuild("bin") / file)), file_(bytes) {}

    // Reads the low half of the 32-bit header offset that a DOS header keeps at 0x3C, which is
    // enough for a PE header that starts below 64 KiB.
    std::size_t PeHeader() const { return bytes.at(0x3C) | bytes.at(0x3D) << 8; }
    // Skips the 4-byte signature and the 20-byte file header.
    std::size_t OptionalHeader() const { return PeHeader() + 24; }
    // In a 32-bit module 96 bytes of fields come before the directories, and a directory is an
    // address and a size of 4 bytes each. Directory 2, the resources, thus lies 96 + 16 = 112
    // bytes into the optional header.
    std::size_t Directory(int index) const { return OptionalHeader() + 96 + 8 * static_cast<std::size_t>(index); }
    // Turns an address in the loaded image into a place in the file. In a section at RVA 0x3000
    // whose data starts at file offset 0x1800, RVA 0x3024 gives 0x1824. An address outside every
    // section throws, so no unrelated byte is changed.
    std::size_t Offset(std::uint32_t rva) const {
        const pe::Section* section = file_.SectionAt(rva);
        if (section == nullptr) throw std::runtime_error("no section holds " + std::to_string(rva));
        return section->file_offset + (rva - section->rva);
    }
    std::uint32_t ExportRva(const std::string& name) const {
        for (const pe::Export& entry : file_.Exports())
            if (entry.name == name) return entry.rva;
        throw std::runtime_error("no export " + name);
    }
    const pe::Resource& Resource(const pe::ResourceKey& type, const pe::ResourceKey& name) const {
        const pe::Resource* resource = file_.FindResource(type, name);
        if (resource == nullptr) throw std::runtime_error("no resource " + name.Describe());
        return *resource;
    }
    // Where the tree's data entry of a resource lies: its RVA and size, side by side.
    std::size_t DataEntry(const pe::Resource& resource) const {
        // The entry is found by its contents: the first two neighbouring words that equal the
        // resource's RVA and size, tried at every fourth byte. The search reads the current bytes,
        // so it has to run before the entry is overwritten.
        for (std::size_t at = 0; at + 8 <= bytes.size(); at += 4)
            if (U32(at) == resource.data_rva && U32(at + 4) == resource.size) return at;
        throw std::runtime_error("no data entry found");
    }
    // Gives the first match in the file. The length of the string counts, not a terminator, so the
    // text may hold zero bytes.
    std::size_t Find(const std::string& text) const {
        const auto found = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
        if (found == bytes.end()) throw std::runtime_error("no \"" + text + "\" in the file");
        return static_cast<std::size_t>(found - bytes.begin());
    }
    // The top byte is widened to unsigned before the shift, since 0x80 or more moved up by 24 bits
    // would not fit a signed int. The lower three bytes fit without that.
    std::uint32_t U32(std::size_t at) const { return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | std::uint32_t{bytes.at(at + 3)} << 24; }
    // Writes the low byte first, so 0x1234 becomes 34 12 00 00. An offset past the end throws, as
    // at() checks it.
    void Put32(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes.at(at + static_cast<std::size_t>(i)) = static_cast<unsigned char>(value >> (8 * i));
    }
    void Put16(std::size_t at, std::uint16_t value) {
        bytes.at(at) = static_cast<unsigned char>(value);
        bytes.at(at + 1) = static_cast<unsigned char>(value >> 8);
    }
    const pe::PeFile& File() const { return file_; }

    Bytes bytes;

private:
    pe::PeFile file_;  // of the bytes as built
};

// A resource key is a number with an empty text, as here, or zero with a text, as in {0, "WAV"}.
const pe::ResourceKey kBitmapType{pe::kResourceBitmap, {}};

// Where the check found a module's mouse list, from its report.
std::uint32_t MouseListAddress(const char* file) {
    // The address is the last hexadecimal number on the report's line. It includes the image base,
    // which a caller has to subtract before asking Offset for its place in the file.
    for (const std::string& line : CheckModule(pe_checks::WindowsBuild("bin") / file).contents)
        if (const auto at = line.find("mouse list: found"); at != std::string::npos) return static_cast<std::uint32_t>(std::stoul(line.substr(line.rfind("0x")), nullptr, 16));
    throw std::runtime_error(std::string(file) + ": no mouse list found");
}

struct Damage {
    const char* name;
    const char* module;
    // Changes the module's bytes in place. It runs inside the test and not while the table is
    // built, so listing the cases opens no file.
    std::function<void(ModuleBytes&)> damage;
    const char* rule;
    const char* says;  // part of the finding's text
};

// GoogleTest finds this by argument type and prints the case's name; without it a failing
// parameter would be shown as raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

const std::vector<Damage>& Damages() {
    // Offsets added to PeHeader() are fields of the file header: 4 is the machine, 22 the
    // characteristics, where 0x2000 marks a DLL. In the resource root, 14 is the count of numbered
    // entries and 20 the target of the first entry; 0x80000000 there means a subdirectory at
    // offset 0, the root itself, which makes the loop. In the wave, byte 15 is the space that ends
    // "fmt ".
    static const std::vector<Damage> damages = {
        {"cut_short", "Gear.gau", [](ModuleBytes& m) { m.bytes.resize(m.bytes.size() * 2 / 3); }, "pe-module", "cut short at "},
        {"cut_in_the_headers", "Gear.gau", [](ModuleBytes& m) { m.bytes.resize(m.PeHeader() + 40); }, "pe-module", "(the optional header ends past the file)"},
        {"export_table_outside_the_file", "Gear.gau", [](ModuleBytes& m) { m.Put32(m.Directory(0), 0x7F7F7F00); }, "pe-exports",
         "export table: the export directory at 0x7F7F7F00 lies in no section of the file"},
        {"linkage_with_a_wild_gauge_pointer", "Gear.gau", [](ModuleBytes& m) { m.Put32(m.Offset(m.ExportRva("Linkage")) + 24, 0x00001234); },
         "header-record", "is 0x1234, which is not a whole gauge header inside the module's data"},
        {"bitmap_resource_past_the_file", "Gear.gau",
         [](ModuleBytes& m) {
             const auto& bitmap = m.Resource(kBitmapType, {0x2000, {}});
             // The size is the second word of the data entry, hence the 4. Adding 1 MiB to it
             // leaves the start of the bitmap valid and moves its end past the section's data.
             m.Put32(m.DataEntry(bitmap) + 4, bitmap.size + 0x100000);
         },
         "bitmap-valid", "run past the data that section .rsrc has in the file"},
        {"bitmap_resource_cut_short", "Gear.gau",
         [](ModuleBytes& m) { m.Put32(m.DataEntry(m.Resource(kBitmapType, {0x2000, {}})) + 4, 1200); }, "bitmap-valid",
         "bitmap 0x2000: pixel rows run past the end of the resource"},
        {"version_block_damaged", "Gear.gau",
         [](ModuleBytes& m) { m.Put16(m.Offset(m.Resource({pe::kResourceVersion, {}}, {1, {}}).data_rva), 0xFFFF); }, "version-info",
         "gives a length of 65535 bytes"},
        {"import_table_outside_the_file", "Gear.gau", [](ModuleBytes& m) { m.Put32(m.Directory(1), 0x7F7F7F00); }, "pe-module",
         "import table: an import descriptor at 0x7F7F7F00 lies in no section of the file"},
        {"pe32_plus", "Gear.gau", [](ModuleBytes& m) { m.Put16(m.OptionalHeader(), 0x20B); }, "pe-module", "is a 64-bit Windows module (PE32+)"},
        {"another_machine", "Gear.gau", [](ModuleBytes& m) { m.Put16(m.PeHeader() + 4, 0x8664); }, "pe-module", "for x86-64"},
        {"a_program_not_a_library", "Gear.gau", [](ModuleBytes& m) { m.Put16(m.PeHeader() + 22, static_cast<std::uint16_t>(m.File().Characteristics() & ~0x2000)); },
         "pe-module", "is a Windows program, not a library (DLL)"},
        {"a_library_that_is_no_gauge", "Gear.gau",
         [](ModuleBytes& m) {
             // The length of 8 takes in the terminating zero, so the match has to end where the
             // name ends. Index 6 is the last letter, which makes the name "Linkagx"; the line
             // below does the same at index 10 of "ImportTable". Lengths stay as they were, so the
             // export table remains well formed.
             m.bytes.at(m.Find(std::string("Linkage", 8)) + 6) = 'x';
             m.bytes.at(m.Find(std::string("ImportTable", 12)) + 10) = 'x';
         },
         "pe-exports", "exports neither Linkage nor ImportTable"},
        {"resource_tree_damaged", "Gear.gau", [](ModuleBytes& m) { m.Put16(m.Offset(m.U32(m.Directory(2))) + 14, 0xFFFF); }, "pe-resources",
         "the resource tree"},
        {"resource_tree_that_loops", "Gear.gau", [](ModuleBytes& m) { m.Put32(m.Offset(m.U32(m.Directory(2))) + 20, 0x80000000); }, "pe-resources",
         "is a directory where the tree has a resource's data entry"},
        {"mouse_record_of_a_wild_kind", "Gear.gau",
         [](ModuleBytes& m) { m.Put32(m.Offset(MouseListAddress("Gear.gau") - m.File().ImageBase()) + 44, 9); }, "mouse-kind",
         "mouse list[2]: is of kind 9"},
        {"wave_without_its_format", "Qarv.Lumo.Lights.gau",
         [](ModuleBytes& m) { m.bytes.at(m.Offset(m.Resource({0, "WAV"}, {0, "STOP"}).data_rva) + 15) = 'x'; }, "wave-valid", "no \"fmt \" chunk"},
    };
    return damages;
}

class DamagedCopy : public testing::TestWithParam<Damage> {};

TEST_P(DamagedCopy, GetsTheFindingThatNamesItsDamage) {
    // Read afresh for each case, so one case's damage does not carry over into another.
    ModuleBytes module(GetParam().module);
    ASSERT_GT(module.bytes.size(), 4096u) << "build the windows-i686 preset first";
    GetParam().damage(module);
    const CheckReport report = CheckBytes(GetParam().module, module.bytes);
    bool found = false;
    for (const auto& finding : report.findings) {
        EXPECT_NE(finding.rule, "module-survives") << Describe(report);
        // Place and text are joined because an expected text may span both, as "mouse list[2]: is
        // of kind 9" does.
        const std::string line = finding.where + ": " + finding.what;
        // The rule has to match exactly, the text as a part of the line, and a note does not
        // count. Other findings may stand beside the expected one.
        found = found || (!finding.note && finding.rule == GetParam().rule && line.find(GetParam().says) != std::string::npos);
    }
    EXPECT_TRUE(found) << "no " << GetParam().rule << " finding saying \"" << GetParam().says << "\":" << Describe(report);
}

INSTANTIATE_TEST_SUITE_P(Gauges, DamagedCopy, testing::ValuesIn(Damages()), [](const testing::TestParamInfo<Damage>& param) { return param.param.name; });

// A module whose start-up code writes a file and then crashes, were it ever
// run, has sound records: the check reads them clean. (That it runs none of
// the code is held under Wine, where the code could run.)
TEST(CheckWindowsModule, ReadsAModuleWithStartUpCodeAsData) {
    const fs::path module = fs::path(GAUGE_WINDOWS_FIXTURE_DIR) / "broken-start-up.gau";
    ASSERT_TRUE(fs::exists(module)) << module << " is missing: build the windows-i686 preset first";
    const CheckReport report = CheckModule(module);
    EXPECT_EQ(report.Faults(), 0) << Describe(report);
    EXPECT_EQ(report.counts.gauges, 1);
    // The count shows that the records were read, so a clean report cannot come from finding
    // nothing to check.
    EXPECT_EQ(report.counts.mouse_records, 4) << Describe(report);
}

}  // namespace
