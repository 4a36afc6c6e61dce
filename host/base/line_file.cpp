#include "line_file.h"

#include <fstream>
#include <sstream>

#include "host_error.h"

namespace host {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t CommentStart(std::string_view line, Comments comments) {
    switch (comments) {
        case Comments::kHash: return line.find('#');
        case Comments::kSemicolonOrSlashes: return std::min(line.find(';'), line.find("//"));
        case Comments::kHashWord: {
            const std::size_t first = line.find_first_not_of(" \t");
            if (first != std::string_view::npos && line[first] == '#') return first;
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
    return text_.substr(static_cast<std::size_t>(words_[first].data() - text_.data()));
}

void ReadLines(std::string_view text, const std::string& source, Comments comments, const std::function<void(const TextLine&)>& take) {
    TextLine line;
    for (line.number = 1; !text.empty(); ++line.number) {
        const std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        line.text = std::string(raw.substr(0, CommentStart(raw, comments)));
        if (Trim(line.text).empty()) continue;
        try {
            take(line);
        } catch (const LineError& error) {
            throw HostError(source + ":" + std::to_string(line.number) + ": " + error.what);
        }
    }
}

std::string ReadTextFile(const std::filesystem::path& file, const std::string& what) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw HostError(file.string() + ": cannot open the " + what);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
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
