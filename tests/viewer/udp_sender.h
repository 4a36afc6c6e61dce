// Sends datagrams to a port on the loopback, as a bridge feeding the viewer would.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace testing_support {

class UdpSender {
public:
    explicit UdpSender(std::uint16_t port) {
        socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        to_.sin_family = AF_INET;
        to_.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &to_.sin_addr);
    }
    ~UdpSender() { ::close(socket_); }
    UdpSender(const UdpSender&) = delete;
    UdpSender& operator=(const UdpSender&) = delete;

    void Send(const std::string& text) {
        ASSERT_EQ(::sendto(socket_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_), static_cast<ssize_t>(text.size()));
    }

private:
    int socket_;
    sockaddr_in to_{};
};

}  // namespace testing_support
