// A live feed of variable values from another program, such as a bridge from a
// running simulator: UDP datagrams of text lines, each a list of TOKEN=VALUE
// pairs ("73=1200.5 2=64000 335=2"; pairs apart by spaces, commas or semicolons).
//
// A key is a token number (decimal or 0x hex) or the name of a registered named
// variable; a value is a number, or bcd:FIGURE for a raw 32-bit figure such as
// a BCD frequency (24=bcd:0x1130). A line is taken whole or not at all; a line
// that does not read is counted and reported, never fatal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "variable_store.h"

namespace host {

// Applies one line; on a fault changes nothing and says what is wrong in `error`.
bool ApplyFeedLine(VariableStore& variables, std::string_view line, std::string& error);

struct FeedAddress {
    std::string host = "127.0.0.1";  // loopback unless another address is given
    std::uint16_t port = 0;           // 0: any free port
};

// "udp:PORT" or "udp:ADDRESS:PORT". Throws HostError saying what is expected.
FeedAddress ParseFeedAddress(const std::string& text);

struct FeedCounts {
    std::uint64_t datagrams = 0;
    std::uint64_t lines = 0;      // lines taken
    std::uint64_t malformed = 0;  // lines refused
    std::string last_error;       // why the last refused line was refused
};

class LiveFeed {
public:
    // Binds the socket; throws HostError naming the address when it cannot.
    explicit LiveFeed(const FeedAddress& address);
    ~LiveFeed();
    LiveFeed(const LiveFeed&) = delete;
    LiveFeed& operator=(const LiveFeed&) = delete;

    std::uint16_t Port() const { return port_; }
    std::string Describe() const;  // "udp:127.0.0.1:PORT"

    // Reads every datagram waiting, without blocking, and applies its lines.
    void Poll(VariableStore& variables);
    const FeedCounts& Counts() const { return counts_; }

    // Called with "line N: what is wrong" for each refused line.
    std::function<void(const std::string&)> on_malformed;

private:
    int socket_ = -1;
    std::string host_;
    std::uint16_t port_ = 0;
    FeedCounts counts_;
};

}  // namespace host
