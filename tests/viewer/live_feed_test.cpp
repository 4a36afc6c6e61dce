// The live feed: lines of TOKEN=VALUE pairs sent over a real UDP socket on
// the loopback reach the variables; lines that do not read are counted.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "host_error.h"
#include "live_feed.h"

namespace {

class Sender {
public:
    explicit Sender(std::uint16_t port) {
        socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        to_.sin_family = AF_INET;
        to_.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &to_.sin_addr);
    }
    ~Sender() { ::close(socket_); }
    void Send(const std::string& text) {
        ASSERT_EQ(::sendto(socket_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_), static_cast<ssize_t>(text.size()));
    }

private:
    int socket_;
    sockaddr_in to_{};
};

// Polls until `datagrams` have arrived, or a second has passed.
void PollFor(host::LiveFeed& feed, host::VariableStore& variables, std::uint64_t datagrams) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (feed.Counts().datagrams < datagrams && std::chrono::steady_clock::now() < until) {
        feed.Poll(variables);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST(LiveFeed, LinesSentOverUdpSetTheVariablesAndBadLinesAreCounted) {
    host::VariableStore variables;
    variables.Register("VOR1_FREQ", 0.0);
    host::LiveFeed feed(host::ParseFeedAddress("udp:0"));
    ASSERT_NE(feed.Port(), 0);
    EXPECT_EQ(feed.Describe(), "udp:127.0.0.1:" + std::to_string(feed.Port()));
    std::vector<std::string> reports;
    feed.on_malformed = [&](const std::string& report) { reports.push_back(report); };

    Sender sender(feed.Port());
    sender.Send("73=1200.5 2=64000,335=2\n");
    sender.Send("24=bcd:0x1130; VOR1_FREQ=113.9\r\n\n16=bcd:0x0344\n");
    sender.Send("331=1 10=oops\n");  // refused whole: 331 stays as it was
    sender.Send("nonsense\n11=1");
    PollFor(feed, variables, 4);

    EXPECT_EQ(variables.Float(73), 1200.5);
    EXPECT_EQ(variables.Float(2), 64000.0);
    EXPECT_EQ(variables.Float(335), 2.0);
    EXPECT_EQ(variables.Raw32(24), 0x1130u);
    EXPECT_EQ(variables.Raw32(16), 0x0344u);
    EXPECT_EQ(*variables.Named("VOR1_FREQ"), 113.9);
    EXPECT_EQ(variables.Float(331), 0.0);
    EXPECT_EQ(variables.Float(11), 1.0);
    EXPECT_EQ(feed.Counts().datagrams, 4u);
    EXPECT_EQ(feed.Counts().lines, 4u);
    EXPECT_EQ(feed.Counts().malformed, 2u);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], "line 4: 'oops' is not a number");
    EXPECT_EQ(reports[1], "line 5: 'nonsense' is not KEY=VALUE");
}

TEST(LiveFeed, EachFaultOfALineIsNamed) {
    host::VariableStore variables;
    variables.Register("ADF1_FREQ", 0.0);
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"=5", "'=5' is not KEY=VALUE"},
        {"73=", "'73=' is not KEY=VALUE"},
        {"ALT=5", "'ALT' is neither a token number nor a registered named variable"},
        {"-3=5", "'-3' is neither a token number nor a registered named variable"},
        {"0x100000000=1", "'0x100000000' is neither a token number"},
        {"24=bcd:xyz", "'bcd:xyz' is not bcd:FIGURE"},
        {"ADF1_FREQ=bcd:0x344", "'ADF1_FREQ' is a named variable, which holds a number, not a bcd figure"},
        {" , ; ", "no TOKEN=VALUE pair"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(host::ApplyFeedLine(variables, c.line, error)) << c.line;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(LiveFeed, AddressesAreReadOrRefusedWithAReason) {
    EXPECT_EQ(host::ParseFeedAddress("udp:5005").port, 5005);
    EXPECT_EQ(host::ParseFeedAddress("udp:5005").host, "127.0.0.1");
    EXPECT_EQ(host::ParseFeedAddress("udp:0.0.0.0:7").host, "0.0.0.0");
    for (const char* bad : {"tcp:5005", "udp:", "udp:70000", "udp:here:5", "5005"}) EXPECT_THROW(host::ParseFeedAddress(bad), host::HostError) << bad;
    // A port in use is refused with the address named.
    host::LiveFeed first(host::ParseFeedAddress("udp:0"));
    try {
        host::LiveFeed second(host::FeedAddress{"127.0.0.1", first.Port()});
        FAIL() << "two feeds on one port";
    } catch (const host::HostError& error) {
        EXPECT_NE(std::string(error.what()).find("udp:127.0.0.1:" + std::to_string(first.Port()) + ": cannot listen there"), std::string::npos);
    }
}

}  // namespace
