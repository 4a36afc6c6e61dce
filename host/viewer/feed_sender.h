// Datagrams to a port on this machine's loopback, as a bridge on the same
// machine sends its lines to the viewer's live feed: what the feed's tests and
// its flood tool send with.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>

namespace host {

class FeedSender {
public:
    explicit FeedSender(std::uint16_t port) : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        to_.sin_family = AF_INET;
        to_.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &to_.sin_addr);
    }
    ~FeedSender() { ::close(socket_); }
    FeedSender(const FeedSender&) = delete;
    FeedSender& operator=(const FeedSender&) = delete;

    // Whether the whole datagram went out.
    bool Send(std::string_view text) const {
        return ::sendto(socket_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_) == static_cast<ssize_t>(text.size());
    }

private:
    int socket_;
    sockaddr_in to_{};
};

}  // namespace host
