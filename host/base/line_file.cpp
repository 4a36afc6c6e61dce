/*
 * Reads a text file whole, then hands its lines one by one to a callback, without comments and
 * blank lines. The number readers throw a LineError that knows only the word at fault; ReadLines
 * catches it around the callback and adds the source and line number.
 */
#include "line_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "host_error.h"

namespace host {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t CommentStart(std::string_view line, Comments comments) {
    switch (comments) {
        case Comments::kHash: return line.find('#');
        // npos is the largest value, so the minimum is the earlier of the two marks, or npos when
        // neither occurs.
        case Comments::kSemicolonOrSlashes: return std::min(line.find(';'), line.find("//"));
        case Comments::kHashWord: {
            const std::size_t first = line.find_first_not_of(" \t");
            if (first != std::string_view::npos && line[first] == '#') return first;
            // Starts at 1 since it looks at the character before. In "gauge #3 # note" the '#' at
            // 6 is part of a word, and the one at 9 starts the comment.
            for (std::size_t i = 1; i < line.size(); ++i) {
                const bool alone = i + 1 == line.size() || IsBlank(line[i + 1]);
                if (line[i] == '#' && IsBlank(line[i - 1]) && alone) return i;
            }
            return std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

}  // namespace

// The words are views into the caller's text, which must outlive this object.
LineWords::LineWords(std::string_view text) : text_(text) {
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        if (at >= text.size()) return;
        std::size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        words_.push_back(text.substr(at, end - at));
        at = end;
    }
}

std::string_view LineWords::From(std::size_t first) const {
    if (first >= words_.size()) return {};
    // Each word points into text_, so the pointer difference is its offset: From(1) of "set 10
    // 20" is "10  20", inner blanks kept.
    return text_.substr(static_cast<std::size_t>(words_[first].data() - text_.data()));
}

void ReadLines(std::string_view text, const std::string& source, Comments comments, const std::function<void(const TextLine&)>& take) {
    TextLine line;
    for (line.number = 1; !text.empty(); ++line.number) {
        const std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // The comment is cut before the NUL check, so a NUL within a comment is not reported.
        line.text = std::string(raw.substr(0, CommentStart(raw, comments)));
        if (Trim(line.text).empty()) continue;
        try {
            // A NUL is no end of a line here, and would cut a name short where the system reads it.
            if (const auto nul = line.text.find('\0'); nul != std::string::npos) throw LineError{"a NUL byte at column " + std::to_string(nul + 1)};
            take(line);
        } catch (const LineError& error) {
            // Only a LineError is given a place; other exceptions from the callback pass through
            // unchanged.
            throw HostError(source + ":" + std::to_string(line.number) + ": " + error.what);
        }
    }
}

std::string ReadTextFile(const std::filesystem::path& file, const std::string& what) {
    const std::string where = file.string() + ": ";
    std::error_code error;
    // On POSIX systems fopen can open a folder for reading and only the read fails, so this is
    // checked first.
    if (std::filesystem::is_directory(file, error)) throw HostError(where + "is a folder, not a " + what);
#if defined(_WIN32)
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(_wfopen(file.c_str(), L"rb"), std::fclose);
#else
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
#endif
    if (!in) throw HostError(where + "cannot open the " + what + " (" + std::strerror(errno) + ")");
    std::string text;
    char piece[64 * 1024];
    for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, in.get())) > 0;) {
        text.append(piece, got);
        // Checked after each piece, so an endless source such as /dev/zero stops at most 64 KiB
        // past the limit.
        if (text.size() > kMostTextFileBytes)
            throw HostError(where + "the " + what + " is larger than the " + std::to_string(kMostTextFileBytes / (1024 * 1024)) +
                            " MiB a text file may be");
    }
    // fread returns 0 both at the end and on a fault; only ferror tells them apart.
    if (std::ferror(in.get())) throw HostError(where + "cannot read the " + what + " (" + std::strerror(errno) + ")");
    return text;
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values other than EOF, which bytes above 127 would be
    // where char is signed.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::int64_t WholeWord(std::string_view word, std::string_view what, WholeRange range) {
    const auto value = ReadWhole(word, range);
    if (!value) throw LineError{NotWhole(what, word, range)};
    return *value;
}

std::uint32_t FigureWord(std::string_view word, std::string_view what) {
    const auto value = ReadFigure(word);
    if (!value) throw LineError{NotWhole(what, word, kAny32Bits)};
    return *value;
}

double ValueWord(std::string_view word, std::string_view what) {
    const auto value = ReadValue(word);
    if (!value) throw LineError{NotAValue(what, word)};
    return *value;
}

}  // namespace host
