// make-art: writes every bitmap and sound of the gauges, and the default
// panel's picture, under an output root.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "core/byte_io.h"
#include "pictures/art_catalogue.h"

namespace {

void print_usage(std::ostream& out) {
    out << "usage: make-art --out DIR\n"
           "\n"
           "Writes the gauges' art under DIR, creating folders as needed:\n"
           "  DIR/gear/art/*.bmp  DIR/kivo-set/art/*.bmp  DIR/lights/art/*.bmp\n"
           "  DIR/lights/art/stop.wav  DIR/ralt/art/*.bmp  DIR/examples/altimeter/art/*.bmp\n"
           "  DIR/panels/default/panel.bmp (the default panel's picture, 24-bit)\n"
           "  DIR/tests/aircraft/panel/*.bmp (the sample aircraft panel's pictures)\n"
           "Output is deterministic; run with the source tree as DIR to refresh the committed art.\n"
           "\n"
           "  --out DIR   output root\n"
           "  --help      show this text\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            print_usage(std::cout);
            return 0;
        }
        // A trailing `--out` with no value fails this test and is reported below as unexpected. If
        // the option is repeated, the last one wins.
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
            continue;
        }
        std::cerr << "make-art: unexpected argument '" << arg << "'\n";
        print_usage(std::cerr);
        return 2;
    }
    // Catches `--out ""` as well as a missing option. An empty root would make every path below
    // relative to the current directory.
    if (out.empty()) {
        std::cerr << "make-art: --out DIR is required\n";
        print_usage(std::cerr);
        return 2;
    }

    try {
        // The full list is built in memory before the first write, so an exception while drawing
        // leaves the disk untouched, while one during the loop leaves the files already written.
        for (const art::ArtFile& file : art::all_art()) {
            const auto path = out / file.path;
            // Folders that already exist are not an error, so a rerun over the same root works.
            std::filesystem::create_directories(path.parent_path());
            art::write_file_bytes(path, file.bytes);
            std::cout << path.string() << '\n';
        }
    } catch (const std::exception& e) {
        std::cerr << "make-art: " << e.what() << '\n';
        // Exit status 1 means generating or writing failed; 2 is kept for a bad command line.
        return 1;
    }
    return 0;
}
