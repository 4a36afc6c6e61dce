// The scenario runner on any text, with a stub module and small limits on
// what a run may ask (frames, pictures, gauges), so that no input runs for
// long: every line is carried out or the run stops with a HostError naming
// the file and the line; no other exception, crash or half-written file.
//
// The run is kept to a folder of its own: an input that names a module other
// than the stub, or a file outside that folder, is not run.
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <streambuf>
#include <string>

#include "host_error.h"
#include "module_finder.h"
#include "scenario.h"

namespace {

namespace fs = std::filesystem;
namespace sc = host::scenario;

// A folder of the fuzzer's own, gone when it ends.
class RunFolder {
public:
    RunFolder() {
        std::string pattern = (fs::temp_directory_path() / "gauge-fuzz-scenario-run-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) __builtin_trap();
        path_ = pattern;
    }
    ~RunFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }
    void Empty() const {
        for (const auto& entry : fs::directory_iterator(path_)) fs::remove_all(entry.path());
    }

private:
    fs::path path_;
};

// A plain file name: nothing above or beside the run's folder.
bool Plain(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." && name != "..";
}

// Whether a line keeps to the run's folder; it notes the files it may write.
struct Confined {
    std::set<std::string>& written;

    bool operator()(const sc::Place& place) const { return place.module == "stub" || place.module == "stub.gau"; }
    bool operator()(const sc::PlacePanel& panel) const { return Plain(panel.file); }
    bool operator()(const sc::ModelOn& model) const { return model.profile.empty() || Plain(model.profile); }
    bool operator()(const sc::Snapshot& snapshot) const { return Writes(snapshot.file); }
    bool operator()(const sc::Record& record) const { return Writes(record.file); }
    bool operator()(const sc::Sheet& sheet) const { return Writes(sheet.file); }
    bool operator()(const auto&) const { return true; }

    bool Writes(const std::string& file) const {
        written.insert(file);
        return Plain(file);
    }
};

class NoOutput : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const RunFolder folder;
    static NoOutput nothing;
    static std::ostream out(&nothing);
    static const host::ModuleFinder finder = [] {
        // The stub stays mapped while the fuzzer runs, however often a run
        // unloads it: the fuzzer reads its coverage counters after every input.
        if (dlopen(GAUGE_FUZZ_STUB_DIR "/stub.gau", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) == nullptr) __builtin_trap();
        host::ModuleFinder stub;
        stub.AddFolder(GAUGE_FUZZ_STUB_DIR);
        return stub;
    }();

    host::Scenario scenario;
    try {
        scenario = host::ParseScenario(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", folder.Path());
    } catch (const host::HostError&) {
        return 0;  // the parser has a fuzz target of its own
    }
    std::set<std::string> written{"values.txt"};
    for (const host::ScenarioLine& line : scenario.lines)
        if (!std::visit(Confined{written}, line.command)) return 0;

    folder.Empty();
    const host::RunLimits limits{
        .most_frames_at_once = 64, .most_frames = 512, .most_picture_pixels = 1 << 18, .most_kept_pixels = 1 << 20, .most_gauges = 8};
    try {
        host::RunScenario(scenario,
                          {.finder = finder, .output_folder = folder.Path(), .values_out = folder.Path() / "values.txt", .rate = 18.0, .limits = limits},
                          out, out);
    } catch (const host::HostError& error) {
        if (std::string(error.what()).rfind("fuzz.txt:", 0) != 0) __builtin_trap();
    }
    // Whatever happened, no file is left half-written: what is there was asked for.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        if (!written.contains(entry.path().filename().string())) __builtin_trap();
    return 0;
}
