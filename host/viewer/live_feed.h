// A live feed of variable values from another program, such as a bridge from a
// running simulator: UDP datagrams of text lines, each a list of TOKEN=VALUE
// pairs ("73=1200.5 2=64000 335=2"; pairs apart by spaces, commas or semicolons).
//
// A key is a token number (decimal or 0x hex) or the name of a registered named
// variable; a value is a number, or bcd:FIGURE for a raw 32-bit figure such as
// a BCD frequency (24=bcd:0x1130). A line is taken whole or not at all; a line
// that does not read is counted and reported, never fatal.
//
// A flood is borne: the socket asks for a large receive buffer, each poll
// takes a bounded number of datagrams, the datagrams the system had to drop
// are counted, and the feed makes a bounded number of variables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "variable_store.h"

namespace host {

// The most variables the feed makes: tokens it sets that nothing had set
// before. A line that would make one more is refused.
inline constexpr std::size_t kMostFeedVariables = 256;
// The most datagrams one poll takes, so that a flood cannot hold up a
// frame; what is left waits in the system's buffer for the next poll.
inline constexpr std::size_t kMostDatagramsAPoll = 4096;
// The receive buffer the feed asks for: at 10,000 small datagrams a second
// it holds more than half a second of them. The system may give less.
inline constexpr int kFeedReceiveBuffer = 4 * 1024 * 1024;

// The lines of a feed, applied to the variables each whole or not at all.
class FeedLines {
public:
    explicit FeedLines(std::size_t most_made = kMostFeedVariables) : most_made_(most_made) {}

    // Applies one line; on a fault changes nothing and returns why, with the
    // pieces of the line it names escaped and cut short.
    std::optional<std::string> Apply(VariableStore& variables, std::string_view line);

    std::size_t Made() const { return made_; }  // variables the feed made
    std::size_t MostMade() const { return most_made_; }

private:
    std::size_t most_made_;
    std::size_t made_ = 0;
};

// Calls `take` with each line of a datagram that holds more than blanks.
void ForEachFeedLine(std::string_view datagram, const std::function<void(std::string_view)>& take);

struct FeedAddress {
    std::string host = "127.0.0.1";  // loopback unless another address is given
    std::uint16_t port = 0;           // 0: any free port
};

// "udp:PORT" or "udp:ADDRESS:PORT". Throws HostError saying what is expected.
FeedAddress ParseFeedAddress(const std::string& text);

struct FeedCounts {
    std::uint64_t datagrams = 0;
    std::uint64_t lines = 0;       // lines taken
    std::uint64_t malformed = 0;   // lines refused
    std::uint64_t dropped = 0;     // datagrams the system dropped, its buffer full
    std::uint64_t held_over = 0;   // polls that left datagrams waiting for the next
    std::size_t made = 0;          // variables the feed made
    std::string last_error;        // why the last refused line was refused
};

class LiveFeed {
public:
    // Binds the socket; throws HostError naming the address when it cannot.
    explicit LiveFeed(const FeedAddress& address, std::size_t most_made = kMostFeedVariables);
    ~LiveFeed();
    LiveFeed(const LiveFeed&) = delete;
    LiveFeed& operator=(const LiveFeed&) = delete;

    std::uint16_t Port() const { return port_; }
    std::string Describe() const;  // "udp:127.0.0.1:PORT"
    int ReceiveBuffer() const { return receive_buffer_; }  // bytes the system gave
    bool CountsDrops() const { return counts_drops_; }     // whether the system tells of dropped datagrams
    std::size_t MostMade() const { return lines_.MostMade(); }

    // Reads the datagrams waiting, up to kMostDatagramsAPoll, without
    // blocking, and applies their lines.
    void Poll(VariableStore& variables);
    const FeedCounts& Counts() const { return counts_; }

    // Called with "line N: what is wrong: \"the line\"" for each refused line.
    std::function<void(const std::string&)> on_malformed;

private:
    void Take(VariableStore& variables, std::string_view datagram);

    int socket_ = -1;
    std::string host_;
    std::uint16_t port_ = 0;
    int receive_buffer_ = 0;
    bool counts_drops_ = false;
    std::uint32_t drops_seen_ = 0;  // the system's own count, as it last told it
    FeedLines lines_;
    FeedCounts counts_;
    std::vector<char> buffer_;
};

}  // namespace host
