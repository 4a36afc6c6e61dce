/*
 * Runs the make-art program as a child process and compares what it writes with the art in the
 * source tree. The main test generates a full set into a scratch folder, lists both trees with
 * files_under, and then compares the files byte for byte. The other tests look only at the exit
 * status and the text captured by run_make_art.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "art_test_support.h"
#include "scratch_folder.h"

namespace art {
namespace {

namespace fs = std::filesystem;

// Runs make-art with arguments, returning its exit status and stdout.
int run_make_art(const std::string& arguments, std::string* output = nullptr) {
    // CTest runs the cases as separate processes at once: each writes its own log.
    const testing_support::ScratchFolder folder("make-art");
    const fs::path log = folder / "output.txt";
    // Paths are quoted in case they hold spaces. Errors are redirected into the same log, so the
    // usage text is found whichever stream it was printed to.
    const std::string command = std::string("\"") + MAKE_ART_PATH + "\" " + arguments + " > \"" + log.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    if (output) {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        *output = text.str();
    }
    return status;
}

// Names are relative to the root and use forward slashes, so the sets from two different roots can
// be compared directly. Only the listed folders are searched, without their subfolders; art in a
// new folder goes unchecked until it is added here.
std::set<std::string> files_under(const fs::path& root) {
    std::set<std::string> out;
    for (const char* group : {"gear/art", "kivo-set/art", "lights/art", "ralt/art", "panels/default", "tests/aircraft/panel",
                              "examples/altimeter/art"}) {
        if (!fs::exists(root / group)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(root / group)) {
            const auto ext = entry.path().extension();
            if (ext == ".bmp" || ext == ".wav") {
                out.insert(fs::relative(entry.path(), root).generic_string());
            }
        }
    }
    return out;
}

// The committed art must be exactly what the generator makes today; run
// `cmake --build build --target regenerate-art` after changing a generator.
TEST(CommittedArt, MatchesAFreshRunOfTheGeneratorByteForByte) {
    const testing_support::ScratchFolder folder("make-art-fresh");
    const fs::path out = folder / "art";
    ASSERT_EQ(run_make_art("--out \"" + out.string() + "\""), 0);

    const std::set<std::string> generated = files_under(out);
    EXPECT_EQ(files_under(testing::source_root()), generated) << "committed art files and generated files differ";
    // Two empty sets would compare equal, so a run that produced nothing has to be caught
    // separately.
    EXPECT_FALSE(generated.empty());
    for (const std::string& file : generated) {
        EXPECT_TRUE(read_file_bytes(out / file) == testing::committed_bytes(file)) << file << " has drifted";
    }
}

TEST(MakeArt, HelpExplainsUsage) {
    std::string text;
    EXPECT_EQ(run_make_art("--help", &text), 0);
    EXPECT_NE(text.find("--out DIR"), std::string::npos) << text;
}

TEST(MakeArt, RefusesMissingOrUnknownArguments) {
    for (const char* arguments : {"", "--out", "--frobnicate", "--out a b"}) {
        std::string text;
        EXPECT_NE(run_make_art(arguments, &text), 0) << "make-art " << arguments;
        EXPECT_NE(text.find("usage"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace art
