// Text from outside (a datagram, a line of a file) as a message may show it:
// every byte that is not printable ASCII escaped, and no more than a sane
// length of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// "73=5\x00x" for the bytes 7 3 = 5 NUL x; \n, \r, \t, \\ and \" as in C. A
// text of more than `most` bytes is cut there and said so: "aaaa... (70000 bytes)".
std::string ShownText(std::string_view text, std::size_t most);

}  // namespace host
