// Text from outside (a datagram, a line of a file) as a message may show it:
// every byte that is not printable ASCII escaped, and no more than a sane
// length of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// How much of a refused line, and of a piece of it, a complaint shows.
inline constexpr std::size_t kShownLine = 80;
inline constexpr std::size_t kShownPiece = 40;

// "73=5\x00x" for the bytes 7 3 = 5 NUL x; \n, \r, \t, \\ and \" as in C. A
// text of more than `most` bytes is cut there and said so: "aaaa... (70000 bytes)".
std::string ShownText(std::string_view text, std::size_t most);

}  // namespace host
