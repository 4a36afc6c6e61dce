// Sends datagrams to a port on the loopback, as a bridge feeding the viewer
// would; a datagram that does not go out whole fails the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "feed_sender.h"

namespace testing_support {

class UdpSender {
public:
    explicit UdpSender(std::uint16_t port) : sender_(port) {}

    void Send(const std::string& text) { ASSERT_TRUE(sender_.Send(text)) << "the datagram did not go out whole: " << text; }

private:
    host::FeedSender sender_;
};

}  // namespace testing_support
