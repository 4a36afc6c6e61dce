// The cross-built .gau files, read as the simulator's loader sees them: a
// 32-bit i386 DLL exporting the two data records and nothing else, importing
// only system libraries, carrying its script's resources and version.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "built_modules.h"
#include "pe_file.h"
#include "pe_version.h"
#include "winapi/resource_blob.h"

namespace {

namespace pe = host::pe;
using pe::PeFile;
using pe::Resource;
using pe::ResourceKey;
using pe_checks::BuiltModule;

// Resource types and languages are plain numbers in the file: 2 is the bitmap type, 16 the version
// type, and 1033 is 0x409, English (United States).
constexpr std::uint32_t kBitmap = 2;
constexpr std::uint32_t kVersion = 16;
constexpr std::uint32_t kEnglishUs = 1033;

// What each module is, by its file name.
struct ModuleFacts {
    // Compared exactly, case included, with the file name of the module under test.
    const char* file;
    const char* gauge;
    // Expected in the word at offset 44 of the gauge header.
    std::uint32_t nominal_width;
    // Bitmaps that have to be present; a further one in the module is not reported by the test
    // that uses this list.
    std::vector<std::uint32_t> bitmaps;
    std::optional<std::uint32_t> bitmap_language;  // where the module's description fixes it
    bool plays_sound;                              // the STOP wave and DirectSound
    // False means that a version resource is not required. If the module has one all the same, its
    // contents are still checked.
    bool has_version;
};

const std::vector<ModuleFacts>& AllFacts() {
    // Static, because SetUp keeps a pointer to one of these entries for the length of a test.
    static const std::vector<ModuleFacts> facts = {
        {"Gear.gau", "Zul_Gear_Handle", 57, {0x1000, 0x2000, 0x2003}, std::nullopt, false, true},
        {"kivo-set.gau", "KIVO_SET", 180, {0x1000, 0x2000, 0x2003, 0x3000, 0x3003}, kEnglishUs, false, true},
        {"Qarv.Lumo.Lights.gau", "Qarv.Lumo.Lights", 100,
         {0x1000, 0x2000, 0x2003, 0x3000, 0x3003, 0x4000, 0x4003, 0x5000, 0x5003}, std::nullopt, true, false},
        {"Qarv.Lumo.Ralt.gau", "Qarv.Lumo.Ralt", 128, {0x1000, 0x2000, 0x2100, 0x2200, 0x2300}, std::nullopt, false, false},
        // The example gauge for gauge authors, built like the four.
        {"example-altimeter.gau", "Example_Altimeter", 120, {0x1000, 0x2000, 0x2100, 0x2200, 0x2300, 0x2303}, std::nullopt, false, true},
    };
    return facts;
}

std::vector<unsigned char> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The character is taken as unsigned because tolower is undefined for negative values other than
// EOF. Lowering lets "KERNEL32.dll" and "kernel32.dll" compare equal, as library names do on
// Windows.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

struct PackedResource {
    ResourceKey type, name;
    std::uint32_t language = 0;
    std::vector<unsigned char> data;
};

// The resources the Linux build packed from the same script, in blob order.
std::vector<PackedResource> ReadBlob(const std::filesystem::path& path) {
    using namespace winapi::blob;
    const auto bytes = ReadAll(path);
    // This also catches a file that could not be opened, since ReadAll gives no bytes for one.
    if (bytes.size() < sizeof(BlobHeader)) throw std::runtime_error(path.string() + ": no resource blob");
    BlobHeader header;
    // Copied out instead of cast in place, so the structure's alignment does not depend on where
    // the bytes lie.
    std::memcpy(&header, bytes.data(), sizeof header);
    std::vector<PackedResource> out;
    // Text offsets count from the start of the blob. The header lies at offset 0, so that value is
    // free to mean that there is no text and the key is a number.
    const auto text = [&](std::uint32_t at) { return at ? std::string(reinterpret_cast<const char*>(&bytes.at(at))) : std::string(); };
    for (std::uint32_t i = 0; i < header.count; ++i) {
        const std::size_t at = sizeof header + i * sizeof(BlobEntry);
        // The entry has to lie wholly inside the file before it is copied out below.
        if (at + sizeof(BlobEntry) > bytes.size()) throw std::runtime_error(path.string() + ": entry past the end");
        BlobEntry entry;
        std::memcpy(&entry, bytes.data() + at, sizeof entry);
        // Unlike the text offsets, data_offset counts from the start of its own entry. For an
        // entry at 100 with a data_offset of 60 and a size of 20, the data runs from 160 up to
        // 180, and the file has to be at least 180 bytes long.
        if (at + entry.data_offset + entry.data_size > bytes.size()) throw std::runtime_error(path.string() + ": data past the end");
        const auto* data = bytes.data() + at + entry.data_offset;
        out.push_back({{entry.type_id, text(entry.type_text)}, {entry.name_id, text(entry.name_text)}, entry.language,
                       {data, data + entry.data_size}});
    }
    return out;
}

// SetUp gives every test the parsed module and the facts expected of it. GoogleTest skips the test
// body after a fatal failure in SetUp, so the tests use image_ and facts_ without checking them
// for null.
class GaugeDll : public testing::TestWithParam<BuiltModule> {
protected:
    void SetUp() override {
        const auto path = pe_checks::WindowsBuild("bin") / GetParam().file;
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: build the windows-i686 preset first";
        image_ = std::make_unique<PeFile>(pe::ReadFileBytes(path.string(), 1u << 24));
        const auto found = std::find_if(AllFacts().begin(), AllFacts().end(),
                                        [&](const ModuleFacts& f) { return std::strcmp(f.file, GetParam().file) == 0; });
        // Guards the dereference below, and makes a module added to the build fail until it has an
        // entry in AllFacts().
        ASSERT_NE(found, AllFacts().end()) << GetParam().file << " is a module these checks do not know";
        facts_ = &*found;
    }

    const Resource* FindResource(const ResourceKey& type, const ResourceKey& name) const {
        return image_->FindResource(type, name);
    }

    // The address a 32-bit pointer in the file's data stands for, as an RVA.
    std::uint32_t Rva(std::uint32_t pointer) const { return pointer - image_->ImageBase(); }

    std::unique_ptr<PeFile> image_;
    const ModuleFacts* facts_ = nullptr;
};

TEST_P(GaugeDll, IsA32BitI386Dll) {
    EXPECT_EQ(image_->Machine(), 0x14C) << "not built for i386";
    EXPECT_EQ(image_->OptionalMagic(), 0x10B) << "not PE32";
    // Tested as a bit, since the field holds other flags next to the DLL one.
    EXPECT_TRUE(image_->Characteristics() & 0x2000) << "not a DLL";
}

TEST_P(GaugeDll, ExportsTheTwoDataRecordsAndNoFunction) {
    std::set<std::string> names;
    for (const pe::Export& e : image_->Exports()) {
        names.insert(e.name);
        const pe::Section* section = image_->SectionAt(e.rva);
        // Fatal, because the lines below read the section's flags through this pointer.
        ASSERT_NE(section, nullptr) << e.name << " points into no section";
        EXPECT_FALSE(section->characteristics & pe::kSectionExecutable) << e.name << " is code, in " << section->name;
        EXPECT_TRUE(section->characteristics & pe::kSectionInitialisedData) << e.name << " is not initialised data";
    }
    // Whole sets are compared, so an extra export fails as surely as a missing one.
    EXPECT_EQ(names, (std::set<std::string>{"ImportTable", "Linkage"}));
}

// The exported records as the simulator reads them: 32-bit fields, 4-byte packing.
TEST_P(GaugeDll, RecordsHaveTheir32BitLayoutAndValues) {
    std::uint32_t linkage = 0, imports = 0;
    // Any name other than "Linkage" is taken as the import table. That is right for a module with
    // exactly these two exports, which the test above holds it to. The values are RVAs and go to
    // U32At as they are, unlike pointers read from the records.
    for (const pe::Export& e : image_->Exports()) (e.name == "Linkage" ? linkage : imports) = e.rva;
    ASSERT_NE(linkage, 0u);
    ASSERT_NE(imports, 0u);

    // The record is read as four words: the value 0x0F, the services pointer, and a pair that is
    // zero.
    EXPECT_EQ(image_->U32At(imports + 0), 0x0Fu);
    EXPECT_EQ(image_->U32At(imports + 4), 0u) << "services pointer must be NULL in the file";
    EXPECT_EQ(image_->U32At(imports + 8), 0u);
    EXPECT_EQ(image_->U32At(imports + 12), 0u);

    EXPECT_EQ(image_->U32At(linkage + 0), 0x13u);
    // The words at 4 and 8 are stored addresses, so they pass through Rva before their section is
    // looked up. Lying in an executable section is what is asked of them; where in the code they
    // point is not checked.
    for (std::uint32_t routine : {image_->U32At(linkage + 4), image_->U32At(linkage + 8)}) {
        const pe::Section* section = image_->SectionAt(Rva(routine));
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(section->characteristics & pe::kSectionExecutable) << "module_init/deinit is not code";
    }
    for (std::uint32_t word = 12; word < 24; word += 4) EXPECT_EQ(image_->U32At(linkage + word), 0u);
    // The gauge list starts at offset 24 with a pointer to the one header, and the null word at 28
    // ends it.
    const std::uint32_t header = image_->U32At(linkage + 24);
    EXPECT_EQ(image_->U32At(linkage + 28), 0u) << "the gauge list ends after one gauge";

    ASSERT_NE(header, 0u);
    EXPECT_EQ(image_->U32At(Rva(header)), 0x262u);
    // Two steps: the word at header offset 4 is a pointer to the name, and the text is read from
    // where that points.
    EXPECT_EQ(image_->TextAt(Rva(image_->U32At(Rva(header) + 4))), facts_->gauge);
    EXPECT_EQ(image_->U32At(Rva(header) + 44), facts_->nominal_width);
    // Covers the seven words at offsets 12, 16, 20, 24, 28, 32 and 36. They have to be non-null;
    // their targets are not looked at.
    for (std::uint32_t field = 12; field <= 36; field += 4)
        EXPECT_NE(image_->U32At(Rva(header) + field), 0u) << "gauge routine at header offset " << field;
}

TEST_P(GaugeDll, ImportsOnlySystemLibraries) {
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "msvcrt.dll"};
    // Kept apart from the set above, because whether dsound.dll is right depends on the module.
    bool dsound = false;
    for (const pe::Import& import : image_->Imports()) {
        const std::string dll = Lower(import.library);
        if (dll == "dsound.dll") {
            dsound = true;
            EXPECT_NE(std::find(import.functions.begin(), import.functions.end(), "DirectSoundCreate"), import.functions.end());
            continue;
        }
        EXPECT_TRUE(system.count(dll)) << GetParam().file << " imports " << import.library;
    }
    // An equality, so it fails both when a module with sound lacks the import and when a silent
    // one has it.
    EXPECT_EQ(dsound, facts_->plays_sound) << (facts_->plays_sound ? "DirectSound is not imported" : "imports DirectSound");
}

// Each function a module imports is one the simulator's own systems have, from
// Windows 95 and NT 4.0 on; a runtime part that needs a later Windows (MinGW's
// thread library brings GetTickCount64 of Vista) shows here by name.
TEST_P(GaugeDll, ImportsOnlyWhatWindows95Has) {
    // The table is an upper bound: a module need not import all of these, but a name outside its
    // library's set fails. Library names are looked up in lower case, function names exactly as
    // written.
    static const std::map<std::string, std::set<std::string>> kFunctions = {
        {"kernel32.dll",
         {"DeleteCriticalSection", "EnterCriticalSection", "FindResourceA", "FreeLibrary", "GetLastError", "GetModuleHandleA",
          "GetProcAddress", "InitializeCriticalSection", "LeaveCriticalSection", "LoadLibraryA", "LoadResource", "LockResource",
          "SizeofResource", "Sleep", "TlsGetValue", "VirtualProtect", "VirtualQuery"}},
        {"msvcrt.dll",
         {"_amsg_exit", "_errno", "_fpreset", "_initterm", "_iob", "_lock", "_unlock", "abort", "calloc", "free", "fwrite", "localeconv",
          "malloc", "memcpy", "memset", "realloc", "strlen", "strncmp", "vfprintf"}},
        {"user32.dll", {"FindWindowA"}},
        {"dsound.dll", {"DirectSoundCreate"}},
    };
    for (const pe::Import& import : image_->Imports()) {
        const auto known = kFunctions.find(Lower(import.library));
        if (known == kFunctions.end()) continue;  // ImportsOnlySystemLibraries says so
        for (const std::string& function : import.functions)
            EXPECT_TRUE(known->second.count(function)) << GetParam().file << " imports " << import.library << " " << function
                                                       << ", which these checks do not know from the Windows of the simulator's time";
    }
}

TEST_P(GaugeDll, CarriesEveryResourceOfItsScript) {
    // Checked in one direction: everything in the blob has to be in the module, while a resource
    // found in the module alone is not reported.
    for (const PackedResource& wanted : ReadBlob(GetParam().resource_blob)) {
        // The search goes by type and name without the language, so a wrong language shows as its
        // own failure below and not as a missing resource.
        const Resource* found = FindResource(wanted.type, wanted.name);
        ASSERT_NE(found, nullptr) << "resource " << wanted.name.Describe() << " of type " << wanted.type.Describe() << " is missing";
        EXPECT_EQ(found->language, wanted.language) << "language of " << wanted.name.Describe();
        // With both ends given, std::equal also fails when the lengths differ, so a cut or padded
        // resource is caught.
        EXPECT_TRUE(std::equal(found->data.begin(), found->data.end(), wanted.data.begin(), wanted.data.end())) << "bytes of resource " << wanted.name.Describe() << " differ";
    }
}

TEST_P(GaugeDll, HasItsBitmapsAndSound) {
    for (std::uint32_t id : facts_->bitmaps) {
        const Resource* bitmap = FindResource({kBitmap, {}}, {id, {}});
        ASSERT_NE(bitmap, nullptr) << "bitmap " << std::hex << id << " is missing";
        // A bitmap resource starts with a 40-byte information header whose first field is its own
        // size. The length check has to come first, as the next line reads into the data.
        ASSERT_GE(bitmap->data.size(), 40u);
        EXPECT_EQ(bitmap->data[0], 40) << "bitmap " << std::hex << id << " is not a DIB";
        if (facts_->bitmap_language) {
            // Reached where the facts fix a language; for the other modules any language passes
            // here.
            EXPECT_EQ(bitmap->language, *facts_->bitmap_language) << "bitmap " << std::hex << id;
        }
    }
    const Resource* stop = FindResource({0, "WAV"}, {0, "STOP"});
    // Like the DirectSound import, the wave has to be there for a module with sound and absent
    // from the others.
    EXPECT_EQ(stop != nullptr, facts_->plays_sound) << "the \"WAV\" resource \"STOP\"";
    if (stop) {
        // Twelve bytes hold the RIFF tag, the length and the form type, so the four bytes compared
        // below exist.
        ASSERT_GE(stop->data.size(), 12u);
        EXPECT_EQ(std::string(stop->data.begin(), stop->data.begin() + 4), "RIFF");
    }
}

// Required where the module's description gives one; any other must say the same.
TEST_P(GaugeDll, VersionResourceSaysWhatItIs) {
    const Resource* version = FindResource({kVersion, {}}, {1, {}});
    if (facts_->has_version) {
        ASSERT_NE(version, nullptr) << "no version resource";
    }
    // Reached with null just for a module that need not have the resource, since the assertion
    // above has already ended the test for the others.
    if (version == nullptr) return;
    pe::VersionInfo info = pe::ParseVersionInfo(version->data);
    EXPECT_EQ(info.file_version_ms, 0x00010000u);
    EXPECT_EQ(info.file_version_ls, 0u);
    EXPECT_EQ(info.product_version_ms, 0x00010000u);
    EXPECT_EQ(info.product_version_ls, 0u);
    EXPECT_EQ(info.strings["FileDescription"], "Flight Simulator 98 Gauge");
    EXPECT_EQ(info.strings["FileVersion"], "1.0.0");
    EXPECT_EQ(info.strings["ProductVersion"], "1.0.0");
}

INSTANTIATE_TEST_SUITE_P(Built, GaugeDll, testing::ValuesIn(pe_checks::BuiltModules()),
                         [](const testing::TestParamInfo<BuiltModule>& param) { return pe_checks::TestName(param.param); });

}  // namespace
