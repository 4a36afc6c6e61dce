// pack-resources: turns a module's resource script into the resource blob that
// the module carries in its own file on this host (see platform/winapi/resource_blob.h).
//
// It reads the subset of the resource-script language our modules use:
//   LANGUAGE primary, sub
//   <name> BITMAP "file.bmp"      the bitmap without its 14-byte file header, as rc stores it
//   <name> <TYPE> "file"          any other type: the file's bytes
// where a name or type is a number (decimal or 0x hex) or a word. Lines that
// start with '#', comments and VERSIONINFO blocks are passed over: the Windows
// resource compiler handles those.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "winapi/resource_blob.h"

namespace {

namespace fs = std::filesystem;
using namespace winapi::blob;

// A resource type or name, either a number or a word. An empty text is what marks a number, so id
// counts only then; KeyOf leaves id at 0 for a word.
struct Key {
    std::uint32_t id = 0;
    std::string text;  // empty for a number
};

struct Resource {
    Key type;
    Key name;
    std::uint32_t language = 0;
    std::vector<unsigned char> data;
};

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Splits a line at white space and commas. A // ends the line only where a token would start, so
// one inside quotes or in the middle of a word stays in its token. No token is ever empty, which
// lets ReadScript look at a token's first character unchecked.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            ++i;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            break;
        } else if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) throw ScriptError("unterminated string");
            // Both quotes stay on the token, so that ReadScript can tell a file from a bare word.
            tokens.push_back(line.substr(i, close - i + 1));
            i = close + 1;
        } else {
            std::size_t j = i;
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])) && line[j] != ',') ++j;
            tokens.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return tokens;
}

// Looks at the first character only: 12ab counts as a number here, and Number then rejects it.
bool IsNumber(const std::string& token) {
    return !token.empty() && std::isdigit(static_cast<unsigned char>(token[0]));
}

std::uint32_t Number(const std::string& token) {
    std::size_t used = 0;
    // Base 0 lets the prefix choose: 0x10 gives 16, and a leading zero means octal, so 010 gives
    // 8.
    const unsigned long value = std::stoul(token, &used, 0);
    if (used != token.size() || value > 0xFFFF) throw ScriptError("bad number '" + token + "'");
    return static_cast<std::uint32_t>(value);
}

// Words are put in upper case, so bitmap and BITMAP give the same key and the type test in
// ReadScript needs one spelling.
Key KeyOf(const std::string& token) {
    if (IsNumber(token)) return {Number(token), {}};
    Key key{0, token};
    std::transform(key.text.begin(), key.text.end(), key.text.begin(), [](unsigned char c) { return std::toupper(c); });
    return key;
}

std::vector<unsigned char> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError("cannot read '" + path.string() + "'");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the script line by line into resources, kept in script order. A LANGUAGE line holds for
// the resources after it, until the next one; before the first, the language is 0.
std::vector<Resource> ReadScript(const fs::path& script) {
    std::ifstream in(script);
    if (!in) throw std::runtime_error(script.string() + ": cannot open");
    std::vector<Resource> resources;
    std::uint32_t language = 0;
    int skip_depth = -1;  // inside a VERSIONINFO block when >= 0
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        try {
            const auto tokens = Tokens(line);
            if (tokens.empty() || tokens[0][0] == '#') continue;
            // The depth is 0 between the VERSIONINFO line and its first BEGIN, so the lines in
            // between are passed over too. Two nested blocks run 0, 1, 2, 1, 0, and the return to
            // 0 sets -1, which ends the skipping.
            if (skip_depth >= 0) {
                for (const auto& t : tokens) {
                    if (t == "BEGIN" || t == "{") ++skip_depth;
                    if (t == "END" || t == "}") {
                        if (--skip_depth == 0) skip_depth = -1;
                    }
                }
                continue;
            }
            if (tokens[0] == "LANGUAGE") {
                if (tokens.size() != 3) throw ScriptError("LANGUAGE takes two numbers");
                // The sub-language sits above the low ten bits: LANGUAGE 9, 1 gives 9 + 1024 =
                // 1033.
                language = Number(tokens[1]) | (Number(tokens[2]) << 10);
                continue;
            }
            if (tokens.size() >= 2 && tokens[1] == "VERSIONINFO") {
                skip_depth = 0;
                continue;
            }
            if (tokens.size() != 3 || tokens[2].front() != '"')
                throw ScriptError("expected: NAME TYPE \"FILE\"");
            Resource resource{KeyOf(tokens[1]), KeyOf(tokens[0]), language, {}};
            // Tokens lets a quoted token through only with its closing quote, so cutting one
            // character from each end leaves the path.
            const fs::path file = script.parent_path() / tokens[2].substr(1, tokens[2].size() - 2);
            resource.data = ReadFile(file);
            if (resource.type.text == "BITMAP") {
                // rc keeps a bitmap as a device-independent bitmap: no file header.
                if (resource.data.size() < 14 || resource.data[0] != 'B' || resource.data[1] != 'M')
                    throw ScriptError("'" + file.string() + "' is not a .bmp file");
                resource.data.erase(resource.data.begin(), resource.data.begin() + 14);
                // Type 2 is the number Windows gives bitmaps (RT_BITMAP), so the word BITMAP never
                // reaches the blob.
                resource.type = {2, {}};
            }
            resources.push_back(std::move(resource));
        } catch (const std::exception& error) {
            // Caught inside the loop, where the line number is still known; this also covers what
            // std::stoul throws for a number it cannot convert.
            throw std::runtime_error(script.string() + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    if (skip_depth >= 0) throw std::runtime_error(script.string() + ": VERSIONINFO block not closed");
    return resources;
}

// Overwrites four bytes that must already exist, in the host's byte order; it never grows the
// buffer.
void Put32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
    std::memcpy(out.data() + at, &value, 4);
}

// Adds the bytes at the end and returns the offset where they start. Zeros then fill up to a
// multiple of 4, so the next piece starts aligned: 6 bytes added at 100 return 100 and leave the
// size at 108. Growing may move the buffer, so callers keep offsets, not pointers.
std::uint32_t Append(std::vector<unsigned char>& out, const void* bytes, std::size_t size) {
    const auto at = static_cast<std::uint32_t>(out.size());
    const auto* p = static_cast<const unsigned char*>(bytes);
    out.insert(out.end(), p, p + size);
    while (out.size() % 4) out.push_back(0);
    return at;
}

// Lays out the header, then one fixed-size entry per resource, then the texts and data. The table
// is reserved in full before anything is appended, so each entry's place follows from its index
// alone. The field offsets written here must match BlobHeader and BlobEntry.
std::vector<unsigned char> Pack(const std::vector<Resource>& resources) {
    std::vector<unsigned char> out(sizeof(BlobHeader) + resources.size() * sizeof(BlobEntry), 0);
    Put32(out, 0, kMagic);
    Put32(out, 4, kVersion);
    Put32(out, 8, static_cast<std::uint32_t>(resources.size()));
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const Resource& r = resources[i];
        const std::size_t entry = sizeof(BlobHeader) + i * sizeof(BlobEntry);
        // Offset 0 can stand for no text, since the header lies there. A word is stored with its
        // closing zero byte.
        const auto text = [&](const Key& key) { return key.text.empty() ? 0u : Append(out, key.text.c_str(), key.text.size() + 1); };
        Put32(out, entry + 0, r.type.id);
        Put32(out, entry + 4, text(r.type));
        Put32(out, entry + 8, r.name.id);
        Put32(out, entry + 12, text(r.name));
        Put32(out, entry + 16, r.language);
        // Unlike the text offsets, which count from the start of the blob, this one counts from
        // the entry itself: data at 200 for an entry at 40 is written as 160.
        Put32(out, entry + 20, Append(out, r.data.data(), r.data.size()) - static_cast<std::uint32_t>(entry));
        // The size is the data's own, without the padding Append puts after it.
        Put32(out, entry + 24, static_cast<std::uint32_t>(r.data.size()));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << "usage: pack-resources SCRIPT.rc OUTPUT.bin\n"
                     "Packs the bitmaps and other resources a resource script names into the blob\n"
                     "that a gauge module carries in its own file. Paths in the script are relative\n"
                     "to the script's folder.\n";
        return 0;
    }
    if (argc != 3) {
        std::cerr << "usage: pack-resources SCRIPT.rc OUTPUT.bin (--help for more)\n";
        return 2;
    }
    try {
        // The blob is complete before the output is opened, so an error in the script leaves an
        // existing output file as it was.
        const auto blob = Pack(ReadScript(argv[1]));
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
        // A file that could not be opened is caught here too, because the stream is then already
        // in a failed state.
        if (!out) throw std::runtime_error(std::string(argv[2]) + ": cannot write");
    } catch (const std::exception& error) {
        std::cerr << "pack-resources: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
