/*
 * Receives UDP datagrams of KEY=VALUE lines and writes them into a VariableStore. The constructor
 * opens and binds a non-blocking socket; each Poll takes what is waiting, up to a limit, and
 * passes every datagram through Take and ForEachFeedLine to FeedLines::Apply, which carries out a
 * line whole or not at all. An error text from Apply comes back to Take, which counts and reports
 * it. The receive buffer is reused for the next datagram, so the views handed down hold only
 * during the call.
 */
#include "live_feed.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host_error.h"
#include "numbers.h"
#include "shown_text.h"
#include "variable_setting.h"

namespace host {
namespace {

// More than a UDP datagram over IPv4 can carry (65507 bytes), so none is cut short.
constexpr std::size_t kLargestDatagram = 65536;

// The carriage return is included so that a line ending in "\r\n" does not leave one in its last
// value.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r'; }

std::string Quoted(std::string_view piece) { return "'" + ShownText(piece, kShownPiece) + "'"; }

}  // namespace

// Reads every pair into settings first and applies them only after the last check, so each early
// return leaves the store and made_ untouched. Returns nothing on success, else the reason.
std::optional<std::string> FeedLines::Apply(VariableStore& variables, std::string_view line) {
    if (const auto nul = line.find('\0'); nul != std::string_view::npos) return "a NUL byte at column " + std::to_string(nul + 1);
    std::vector<VariableSetting> settings;
    std::vector<std::uint32_t> made;  // tokens this line would make
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsSeparator(line[at])) ++at;
        if (at >= line.size()) break;
        std::size_t end = at;
        while (end < line.size() && !IsSeparator(line[end])) ++end;
        const std::string_view pair = line.substr(at, end - at);
        at = end;
        const auto equals = pair.find('=');
        // Refuses "abc", "=5" and "5=". Only the first equals sign splits, so "a=b=c" has the key
        // "a" and the value "b=c".
        if (equals == std::string_view::npos || equals == 0 || equals + 1 == pair.size()) return Quoted(pair) + " is not KEY=VALUE";
        std::string error;
        const auto setting = ReadVariableSetting(variables, pair.substr(0, equals), pair.substr(equals + 1), error);
        if (!setting) return error;
        // A new token given twice in one line is counted once, since the store does not have it
        // yet at the second pair.
        if (setting->named == nullptr && !variables.Has(setting->token) && std::find(made.begin(), made.end(), setting->token) == made.end())
            made.push_back(setting->token);
        settings.push_back(*setting);
    }
    // A line of separators such as ",;" gets past ForEachFeedLine, which skips only blanks, and
    // ends here.
    if (settings.empty()) return "no TOKEN=VALUE pair";
    // With a limit of 4 and 3 already made, a line that would make 2 more is refused whole. An
    // accepted line leaves made_ within the limit, so the sum can only pass it when made has an
    // entry for back() to return.
    if (made_ + made.size() > most_made_)
        return "token " + std::to_string(made.back()) + " would be a new variable past the " + std::to_string(most_made_) + " the feed may make";
    for (const VariableSetting& setting : settings) ApplyVariableSetting(variables, setting);
    made_ += made.size();
    return std::nullopt;
}

// The last line needs no newline, and blank lines are dropped before they can count as malformed:
// "a=1\n\nb=2" calls take twice.
void ForEachFeedLine(std::string_view datagram, const std::function<void(std::string_view)>& take) {
    while (!datagram.empty()) {
        const auto newline = datagram.find('\n');
        const std::string_view line = datagram.substr(0, newline);
        datagram = newline == std::string_view::npos ? std::string_view() : datagram.substr(newline + 1);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) take(line);
    }
}

FeedAddress ParseFeedAddress(const std::string& text) {
    const char* usage = "a feed is udp:PORT or udp:ADDRESS:PORT";
    if (text.rfind("udp:", 0) != 0) throw HostError("'" + text + "': " + usage);
    FeedAddress address;
    std::string rest = text.substr(4);
    const auto colon = rest.rfind(':');
    // Without a second colon, as in "udp:5000", the host stays as FeedAddress sets it.
    if (colon != std::string::npos) {
        address.host = rest.substr(0, colon);
        rest = rest.substr(colon + 1);
        in_addr parsed{};
        if (inet_pton(AF_INET, address.host.c_str(), &parsed) != 1) throw HostError("'" + text + "': '" + address.host + "' is not an IPv4 address");
    }
    // Port 0 is accepted: the system then chooses a free port, and LiveFeed reads back which one.
    constexpr WholeRange kPorts{0, 65535};
    const auto port = ReadWhole(rest, kPorts);
    if (!port) throw HostError("'" + text + "': the port must be a number " + RangeText(kPorts));
    address.port = static_cast<std::uint16_t>(*port);
    return address;
}

// The buffer size and drop counting are set before bind, so they hold from the first datagram on.
LiveFeed::LiveFeed(const FeedAddress& address, std::size_t most_made) : host_(address.host), lines_(most_made), buffer_(kLargestDatagram) {
    const std::string where = "udp:" + address.host + ":" + std::to_string(address.port);
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) throw HostError(where + ": cannot open a socket (" + std::strerror(errno) + ")");
    // A buffer the system will not make as large as asked is still a buffer; what it gave is shown.
    const int asked = kFeedReceiveBuffer;
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
    socklen_t length = sizeof receive_buffer_;
    ::getsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receive_buffer_, &length);
#if defined(SO_RXQ_OVFL)
    const int on = 1;
    counts_drops_ = ::setsockopt(socket_, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on) == 0;
#endif
    sockaddr_in bind_to{};
    bind_to.sin_family = AF_INET;
    bind_to.sin_port = htons(address.port);
    if (inet_pton(AF_INET, address.host.c_str(), &bind_to.sin_addr) != 1 ||
        ::bind(socket_, reinterpret_cast<const sockaddr*>(&bind_to), sizeof bind_to) != 0) {
        // Copied before close, which may change errno. The close is needed here because a
        // constructor that throws does not run its destructor.
        const std::string reason = std::strerror(errno);
        ::close(socket_);
        throw HostError(where + ": cannot listen there (" + reason + ")");
    }
    sockaddr_in bound{};
    // Set again because the socket calls write the length they used back into it.
    length = sizeof bound;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(bound.sin_port);
}

LiveFeed::~LiveFeed() {
    if (socket_ >= 0) ::close(socket_);
}

std::string LiveFeed::Describe() const { return "udp:" + host_ + ":" + std::to_string(port_); }

void LiveFeed::Poll(VariableStore& variables) {
    std::size_t taken = 0;
    // The limit keeps a steady flood from holding the caller here; what is left waits in the
    // socket for the next poll.
    while (taken < kMostDatagramsAPoll) {
        iovec piece{buffer_.data(), buffer_.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(std::uint32_t))];
        // Built afresh for each datagram, because recvmsg overwrites msg_controllen with the
        // length it used.
        msghdr message{};
        message.msg_iov = &piece;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t size = ::recvmsg(socket_, &message, MSG_DONTWAIT);
        // An interrupted call took nothing, so it is repeated without counting towards the limit.
        if (size < 0 && errno == EINTR) continue;
        if (size < 0) return;  // nothing more waiting (or a transient fault; the next poll tries again)
        ++taken;
#if defined(SO_RXQ_OVFL)
        // The system's count of datagrams it dropped on this socket so far, on those that follow a drop.
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SO_RXQ_OVFL) continue;
            std::uint32_t total = 0;
            std::memcpy(&total, CMSG_DATA(header), sizeof total);
            // The system's count is a running total, so only the growth is added. Unsigned
            // subtraction stays right when it wraps: from 4294967290 to 4 is 10.
            counts_.dropped += static_cast<std::uint32_t>(total - drops_seen_);
            drops_seen_ = total;
        }
#endif
        ++counts_.datagrams;
        Take(variables, std::string_view(buffer_.data(), static_cast<std::size_t>(size)));
    }
    // Reached only when the limit was used up. Peeking leaves the datagram queued, and an empty
    // one returns 0, hence the test for at least 0. held_over therefore counts polls that left
    // something waiting, not datagrams.
    char peek;
    if (::recv(socket_, &peek, 1, MSG_PEEK | MSG_DONTWAIT) >= 0) ++counts_.held_over;
}

void LiveFeed::Take(VariableStore& variables, std::string_view datagram) {
    ForEachFeedLine(datagram, [&](std::string_view line) {
        const std::optional<std::string> error = lines_.Apply(variables, line);
        counts_.made = lines_.Made();
        if (!error) {
            ++counts_.lines;
            return;
        }
        ++counts_.malformed;
        counts_.last_error = *error;
        if (on_malformed)
            on_malformed("line " + std::to_string(counts_.lines + counts_.malformed) + ": " + *error + ": \"" + ShownText(line, kShownLine) + "\"");
    });
}

}  // namespace host
