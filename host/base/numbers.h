// Numbers as every file, line and option the host reads writes them.
//
// A whole number is decimal or 0x hexadecimal, with an optional sign; a
// leading zero is still decimal (010 is ten, never octal). A value is a
// decimal number with an optional fraction and exponent (1, -0.5, 2.5e3), a
// whole number in 0x hexadecimal, or inf or nan. Nothing else reads as a
// number, and a number too large for its range is refused, never clipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct WholeRange {
    std::int64_t low;
    std::int64_t high;
};

// Any 32-bit figure: a variable token, an event id, a bitmap id, a BCD figure.
inline constexpr WholeRange kAny32Bits{0, 0xFFFFFFFF};
// Where no tighter rule holds: coordinates and the other whole numbers of lines and options.
inline constexpr WholeRange kAnyWhole{-1000000, 1000000};
// A count of things, none allowed.
inline constexpr WholeRange kAnyCount{0, kAnyWhole.high};

// Nothing when the text is not a whole number within `range`.
std::optional<std::int64_t> ReadWhole(std::string_view text, WholeRange range);
std::optional<std::uint32_t> ReadFigure(std::string_view text);  // within kAny32Bits
// Nothing when the text is not a value, or one too large for a double.
std::optional<double> ReadValue(std::string_view text);

// The messages that name a text which is not such a number:
// "x 'one' is not a whole number from -1000000 to 1000000", "value 'up' is not a number",
// "value '1e309' is beyond the largest number a double holds (about 1.8e308)".
std::string NotWhole(std::string_view what, std::string_view text, WholeRange range);
std::string NotAValue(std::string_view what, std::string_view text);
// "is not a number", or why a number is none: "is beyond the largest number a double holds (about 1.8e308)".
std::string WhyNotAValue(std::string_view text);

// "from 0 to 0xFFFFFFFF", "from 1 to 4096".
std::string RangeText(WholeRange range);

// The shortest text that reads back as the same double: "0.1", "1e+300", "nan".
std::string NumberText(double value);

// A count with the word for one or for more: "1 finding", "3 findings", "0 findings".
std::string CountText(std::int64_t count, std::string_view one, std::string_view many);

}  // namespace host
