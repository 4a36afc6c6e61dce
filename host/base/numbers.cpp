/*
 * Turns text into integers and doubles, and words the messages for text that is refused. Integers
 * pass through ReadMagnitude, which takes unsigned digits, and then ReadWhole, which adds the sign
 * and the range. ReadValue tries the words for infinity and nan, then hexadecimal through the same
 * ReadMagnitude, then decimals, which IsDecimal must accept before strtod sees them. No state is
 * kept between calls.
 */
#include "numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "hex.h"

namespace host {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a whole number without its sign; nothing past 64 bits.
std::optional<std::uint64_t> ReadMagnitude(std::string_view digits) {
    unsigned base = 10;
    // A bare "0x" has only two characters, so it stays decimal and is refused at the 'x'.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        unsigned digit = 0;
        if (IsDigit(c)) digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) digit = static_cast<unsigned>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        else return std::nullopt;
        // Tests before multiplying, because unsigned overflow would wrap unnoticed. With value
        // 1844674407370955161 in base 10, a digit 5 gives exactly UINT64_MAX and passes; a digit 6
        // lowers the limit to 1844674407370955160 and is refused.
        if (value > (UINT64_MAX - digit) / base) return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

// Sign, digits, an optional fraction, an optional exponent: what strtod may read and nothing more.
bool IsDecimal(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    // Counts digits on both sides of the point together, so "5." and ".5" pass but "." does not.
    std::size_t digits = 0;
    while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
    }
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        std::size_t exponent = 0;
        while (at < text.size() && IsDigit(text[at])) ++at, ++exponent;
        // Without this, strtod would read "1e" as 1 and leave the 'e' behind.
        if (exponent == 0) return false;
    }
    return at == text.size();
}

// Only `text` is lowered, so `word` must be given in lower case.
bool SameWord(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

std::string Bound(std::int64_t bound) {
    // The top of the 32-bit range reads best as the figure it is.
    if (bound == kAny32Bits.high) return Hex(static_cast<std::uint32_t>(bound));
    return std::to_string(bound);
}

}  // namespace

std::optional<std::int64_t> ReadWhole(std::string_view text, WholeRange range) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const auto magnitude = ReadMagnitude(text);
    // Capping the magnitude at INT64_MAX keeps the cast and the negation below from overflowing. A
    // second sign, as in "+-5", has already failed in ReadMagnitude.
    if (!magnitude || *magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    const auto value = negative ? -static_cast<std::int64_t>(*magnitude) : static_cast<std::int64_t>(*magnitude);
    if (value < range.low || value > range.high) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ReadFigure(std::string_view text) {
    const auto value = ReadWhole(text, kAny32Bits);
    if (!value) return std::nullopt;
    // The range check has kept the value within 0 to 0xFFFFFFFF, so the cast loses nothing.
    return static_cast<std::uint32_t>(*value);
}

std::optional<double> ReadValue(std::string_view text) {
    std::string_view unsigned_text = text;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) unsigned_text.remove_prefix(1);
    // Matching the words here keeps them from strtod, so an infinite result further down can only
    // mean overflow.
    if (SameWord(unsigned_text, "inf") || SameWord(unsigned_text, "infinity")) return negative ? -INFINITY : INFINITY;
    if (SameWord(unsigned_text, "nan")) return negative ? -NAN : NAN;
    if (unsigned_text.size() > 2 && unsigned_text[0] == '0' && (unsigned_text[1] == 'x' || unsigned_text[1] == 'X')) {
        const auto magnitude = ReadMagnitude(unsigned_text);
        if (!magnitude) return std::nullopt;
        const auto value = static_cast<double>(*magnitude);
        return negative ? -value : value;
    }
    if (!IsDecimal(text)) return std::nullopt;
    // A string_view need not end in NUL, which strtod relies on to stop.
    const std::string copy(text);
    const double value = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(value)) return std::nullopt;  // more than a double holds
    return value;
}

std::string NumberText(double value) {
    char text[64];
    // to_chars writes no terminating NUL, so the length comes from result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string RangeText(WholeRange range) { return "from " + Bound(range.low) + " to " + Bound(range.high); }

std::string NotWhole(std::string_view what, std::string_view text, WholeRange range) {
    return std::string(what) + " '" + std::string(text) + "' is not a whole number " + RangeText(range);
}

// Call it only for text that ReadValue has refused: it does not convert the text, so "5" would be
// called too large.
std::string WhyNotAValue(std::string_view text) {
    // A decimal that does not read was too large for a double.
    return IsDecimal(text) ? "is beyond the largest number a double holds (about 1.8e308)" : "is not a number";
}

std::string CountText(std::int64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string NotAValue(std::string_view what, std::string_view text) { return std::string(what) + " '" + std::string(text) + "' " + WhyNotAValue(text); }

}  // namespace host
