#include "live_feed.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host_error.h"
#include "numbers.h"
#include "variable_setting.h"

namespace host {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r'; }

}  // namespace

bool ApplyFeedLine(VariableStore& variables, std::string_view line, std::string& error) {
    std::vector<VariableSetting> settings;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsSeparator(line[at])) ++at;
        if (at >= line.size()) break;
        std::size_t end = at;
        while (end < line.size() && !IsSeparator(line[end])) ++end;
        const std::string pair(line.substr(at, end - at));
        at = end;
        const auto equals = pair.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == pair.size()) {
            error = "'" + pair + "' is not KEY=VALUE";
            return false;
        }
        const auto setting = ReadVariableSetting(variables, pair.substr(0, equals), pair.substr(equals + 1), error);
        if (!setting) return false;
        settings.push_back(*setting);
    }
    if (settings.empty()) {
        error = "no TOKEN=VALUE pair";
        return false;
    }
    for (const VariableSetting& setting : settings) ApplyVariableSetting(variables, setting);
    return true;
}

FeedAddress ParseFeedAddress(const std::string& text) {
    const char* usage = "a feed is udp:PORT or udp:ADDRESS:PORT";
    if (text.rfind("udp:", 0) != 0) throw HostError("'" + text + "': " + usage);
    FeedAddress address;
    std::string rest = text.substr(4);
    const auto colon = rest.rfind(':');
    if (colon != std::string::npos) {
        address.host = rest.substr(0, colon);
        rest = rest.substr(colon + 1);
        in_addr parsed{};
        if (inet_pton(AF_INET, address.host.c_str(), &parsed) != 1) throw HostError("'" + text + "': '" + address.host + "' is not an IPv4 address");
    }
    constexpr WholeRange kPorts{0, 65535};
    const auto port = ReadWhole(rest, kPorts);
    if (!port) throw HostError("'" + text + "': the port must be a number " + RangeText(kPorts));
    address.port = static_cast<std::uint16_t>(*port);
    return address;
}

LiveFeed::LiveFeed(const FeedAddress& address) : host_(address.host) {
    const std::string where = "udp:" + address.host + ":" + std::to_string(address.port);
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) throw HostError(where + ": cannot open a socket (" + std::strerror(errno) + ")");
    sockaddr_in bind_to{};
    bind_to.sin_family = AF_INET;
    bind_to.sin_port = htons(address.port);
    if (inet_pton(AF_INET, address.host.c_str(), &bind_to.sin_addr) != 1 ||
        ::bind(socket_, reinterpret_cast<const sockaddr*>(&bind_to), sizeof bind_to) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(socket_);
        throw HostError(where + ": cannot listen there (" + reason + ")");
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(bound.sin_port);
}

LiveFeed::~LiveFeed() {
    if (socket_ >= 0) ::close(socket_);
}

std::string LiveFeed::Describe() const { return "udp:" + host_ + ":" + std::to_string(port_); }

void LiveFeed::Poll(VariableStore& variables) {
    std::vector<char> buffer(65536);
    while (true) {
        const ssize_t size = ::recv(socket_, buffer.data(), buffer.size(), 0);
        if (size < 0) return;  // nothing more waiting (or a transient fault; the next poll tries again)
        ++counts_.datagrams;
        std::string_view text(buffer.data(), static_cast<std::size_t>(size));
        while (!text.empty()) {
            const auto newline = text.find('\n');
            const std::string_view line = text.substr(0, newline);
            text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
            if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
            std::string error;
            if (ApplyFeedLine(variables, line, error)) {
                ++counts_.lines;
            } else {
                ++counts_.malformed;
                counts_.last_error = error;
                if (on_malformed) on_malformed("line " + std::to_string(counts_.lines + counts_.malformed) + ": " + error);
            }
        }
    }
}

}  // namespace host
