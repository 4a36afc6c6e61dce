// The live feed: lines of TOKEN=VALUE pairs sent over a real UDP socket on
// the loopback reach the variables; lines that do not read are counted.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "host_error.h"
#include "live_feed.h"
#include "udp_sender.h"

namespace {

using testing_support::UdpSender;

// Polls until `datagrams` have arrived, or a second has passed.
void PollFor(host::LiveFeed& feed, host::VariableStore& variables, std::uint64_t datagrams) {
    // The steady clock keeps the limit at one second even if the system's time is set meanwhile.
    // Running out of time is not reported here: the counts the caller checks will show it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (feed.Counts().datagrams < datagrams && std::chrono::steady_clock::now() < until) {
        feed.Poll(variables);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST(LiveFeed, LinesSentOverUdpSetTheVariablesAndBadLinesAreCounted) {
    host::VariableStore variables;
    // A named variable has to be registered before the feed may set it; an unknown name makes its
    // line malformed.
    variables.Register("VOR1_FREQ", 0.0);
    // Port 0 lets the system choose a free port, so tests running side by side do not collide.
    // Port then tells the sender where to go.
    host::LiveFeed feed(host::ParseFeedAddress("udp:0"));
    ASSERT_NE(feed.Port(), 0);
    EXPECT_EQ(feed.Describe(), "udp:127.0.0.1:" + std::to_string(feed.Port()));
    std::vector<std::string> reports;
    feed.on_malformed = [&](const std::string& report) { reports.push_back(report); };

    UdpSender sender(feed.Port());
    sender.Send("73=1200.5 2=64000,335=2\n");
    // One datagram may hold several lines. The blank one between these two is not counted, and
    // bcd: stores the figure's bits as they are, which is why they are read back with Raw32.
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
    // The pair 331=1 reads well by itself, but a later pair on its line does not, so neither is
    // applied.
    EXPECT_EQ(variables.Float(331), 0.0);
    EXPECT_EQ(variables.Float(11), 1.0);
    EXPECT_EQ(feed.Counts().datagrams, 4u);
    // Of six lines that are not blank, these four were applied; the two refused ones are counted
    // only as malformed.
    EXPECT_EQ(feed.Counts().lines, 4u);
    EXPECT_EQ(feed.Counts().malformed, 2u);
    ASSERT_EQ(reports.size(), 2u);
    // Line numbers run on across datagrams and pass over blank lines: one line in the first
    // datagram and two in the second make this the fourth.
    EXPECT_EQ(reports[0], "line 4: 'oops' is not a number: \"331=1 10=oops\"");
    EXPECT_EQ(reports[1], "line 5: 'nonsense' is not KEY=VALUE: \"nonsense\"");
}

// Everything a line may change, to see that a refused one changed nothing.
struct Held {
    // Raw values are kept, so a change in how a token is held shows as well as a change of its
    // number.
    std::vector<std::pair<std::uint32_t, host::RawValue>> tokens;
    std::vector<std::pair<std::string, double>> named;
    bool operator==(const Held&) const = default;
};

// The values are copied out, so what is returned stays as it was while later lines are applied to
// the same store.
Held HeldBy(const host::VariableStore& variables) {
    Held held;
    for (const std::uint32_t token : variables.Tokens()) held.tokens.emplace_back(token, variables.Raw(token));
    for (const std::string& name : variables.NamedVariables()) held.named.emplace_back(name, *variables.Named(name));
    return held;
}

TEST(FeedLines, EachFaultOfALineIsNamedWithItsPiecesShownAndChangesNothing) {
    host::VariableStore variables;
    variables.Register("ADF1_FREQ", 5.0);
    variables.SetFloat(73, 100.0);
    // The lines are std::string because some hold a NUL, where a plain C string would end. Columns
    // count from 1: in the nine bytes of "2=5 73=1" and its NUL, the NUL is at column 9.
    const struct {
        std::string line;
        std::string error;
    } cases[] = {
        {"=5", "'=5' is not KEY=VALUE"},
        {"73=", "'73=' is not KEY=VALUE"},
        {"ALT=5", "'ALT' is neither a token number nor a registered named variable"},
        {"-3=5", "token '-3' is not a whole number from 0 to 0xFFFFFFFF"},
        {"0x100000000=1", "token '0x100000000' is not a whole number from 0 to 0xFFFFFFFF"},
        {"4294967296=1", "token '4294967296' is not a whole number from 0 to 0xFFFFFFFF"},
        {"73=1e309", "'1e309' is beyond the largest number a double holds (about 1.8e308)"},
        {"73=oops", "'oops' is not a number"},
        {"24=bcd:xyz", "'bcd:xyz' is not bcd:FIGURE with a figure from 0 to 0xFFFFFFFF"},
        {"ADF1_FREQ=bcd:0x344", "'ADF1_FREQ' is a named variable, which holds a number, not a bcd figure"},
        {" , ; ", "no TOKEN=VALUE pair"},
        // A NUL is a fault of the line wherever it stands, never its end.
        {std::string("2=5 73=1\0", 9) + "garbage", "a NUL byte at column 9"},
        {std::string("\0", 1), "a NUL byte at column 1"},
        // What the line holds is shown escaped, and a long piece cut short.
        {"73=\x1b[2J\x07", "'\\x1B[2J\\x07' is not a number"},
        {"73=\"quoted\\", "'\\\"quoted\\\\' is not a number"},
        {"73=" + std::string(5000, '9') + "x", "'" + std::string(40, '9') + "... (5001 bytes)' is not a number"},
    };
    for (const auto& c : cases) {
        // A new FeedLines for each case keeps Made to that case alone. The variables are shared,
        // which works because no case may change them.
        host::FeedLines lines;
        const Held before = HeldBy(variables);
        const std::optional<std::string> error = lines.Apply(variables, c.line);
        ASSERT_TRUE(error.has_value()) << c.line;
        EXPECT_EQ(*error, c.error);
        EXPECT_TRUE(HeldBy(variables) == before) << c.line << " changed a variable";
        EXPECT_EQ(lines.Made(), 0u);
    }
}

TEST(FeedLines, TokensAreDecimalOrHexAndALeadingZeroIsNoOctal) {
    host::VariableStore variables;
    host::FeedLines lines;
    // Read as octal, 073 would be 59, 0331 would be 217 and 010 would be 8. The hexadecimal 0x18
    // is token 24, and the last pair gives token 10 the value 16.
    EXPECT_EQ(lines.Apply(variables, "073=5 0331=1;0x18=bcd:0x1130,010=0x10"), std::nullopt);
    EXPECT_EQ(variables.Float(73), 5.0);
    EXPECT_EQ(variables.Float(331), 1.0);
    EXPECT_EQ(variables.Raw32(24), 0x1130u);
    EXPECT_EQ(variables.Float(10), 16.0);
    EXPECT_FALSE(variables.Has(59)) << "073 is not octal";
    EXPECT_FALSE(variables.Has(217)) << "0331 is not octal";
}

TEST(FeedLines, TheFeedMakesAtMostItsShareOfVariablesAndSetsThoseThereAsOften) {
    host::VariableStore variables;
    variables.SetFloat(73, 0.0);  // set by another: the feed may set it any time
    host::FeedLines lines(3);
    EXPECT_EQ(lines.Apply(variables, "1=1 2=2"), std::nullopt);
    // Tokens 1 and 73 are there already, so only 3 is new and brings the count from two to three.
    EXPECT_EQ(lines.Apply(variables, "1=10 73=5 3=3"), std::nullopt);
    EXPECT_EQ(lines.Made(), 3u);
    const Held before = HeldBy(variables);
    // A line that would make a fourth is refused whole, its known tokens too.
    EXPECT_EQ(lines.Apply(variables, "73=6 4=4"), "token 4 would be a new variable past the 3 the feed may make");
    EXPECT_TRUE(HeldBy(variables) == before);
    EXPECT_EQ(lines.Apply(variables, "73=7 1=11 2=12 3=13"), std::nullopt);
    EXPECT_EQ(variables.Float(73), 7.0);
    EXPECT_EQ(lines.Made(), 3u);
    // These are the three the feed made and token 73, which was set before and takes nothing from
    // the share.
    EXPECT_EQ(variables.Tokens().size(), 4u);
}

TEST(FeedLines, ADatagramIsCutIntoItsLinesAndBlankLinesAreNone) {
    std::vector<std::string> lines;
    // Lines are cut at the line feed only, so the first keeps its carriage return. The last counts
    // without a line feed at its end. Each view is copied into a string, as it points into the
    // datagram's text.
    host::ForEachFeedLine("a=1\r\n\n  \t\r\nb=2\nc=3", [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, (std::vector<std::string>{"a=1\r", "b=2", "c=3"}));
}

TEST(LiveFeed, AddressesAreReadOrRefusedWithAReason) {
    EXPECT_EQ(host::ParseFeedAddress("udp:5005").port, 5005);
    EXPECT_EQ(host::ParseFeedAddress("udp:5005").host, "127.0.0.1");
    EXPECT_EQ(host::ParseFeedAddress("udp:0.0.0.0:7").host, "0.0.0.0");
    // Refused are another scheme, no port, a port above 65535, a host that is a word, and an
    // address with no scheme.
    for (const char* bad : {"tcp:5005", "udp:", "udp:70000", "udp:here:5", "5005"}) EXPECT_THROW(host::ParseFeedAddress(bad), host::HostError) << bad;
    // A port in use is refused with the address named.
    host::LiveFeed first(host::ParseFeedAddress("udp:0"));
    try {
        // The first feed is still alive and holds the port, so this constructor has to throw.
        host::LiveFeed second(host::FeedAddress{"127.0.0.1", first.Port()});
        FAIL() << "two feeds on one port";
    } catch (const host::HostError& error) {
        EXPECT_NE(std::string(error.what()).find("udp:127.0.0.1:" + std::to_string(first.Port()) + ": cannot listen there"), std::string::npos);
    }
}

// Polls until nothing more is waiting.
void Drain(host::LiveFeed& feed, host::VariableStore& variables) {
    // Starting from the largest value makes the loop run at least once. It ends when a pass adds
    // nothing to the datagrams read or dropped. One poll takes only a bounded share, so a long
    // queue needs several passes.
    for (std::uint64_t before = ~0ull; before != feed.Counts().datagrams + feed.Counts().dropped;) {
        before = feed.Counts().datagrams + feed.Counts().dropped;
        // The pause comes before the poll, to give datagrams just sent time to arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        feed.Poll(variables);
    }
}

TEST(LiveFeed, DatagramsTheSystemDroppedAreCountedAndAPollTakesABoundedShare) {
    host::VariableStore variables;
    host::LiveFeed feed(host::ParseFeedAddress("udp:0"));
    // The sums below depend on the system reporting its drops, so the test stops here if it does
    // not.
    ASSERT_TRUE(feed.CountsDrops()) << "this system does not tell of dropped datagrams";
    EXPECT_GT(feed.ReceiveBuffer(), 212992) << "the feed asked for a larger buffer than the usual";
    // Far more than any buffer holds, sent before the feed is read at all.
    constexpr std::uint64_t kSent = 100000;
    UdpSender sender(feed.Port());
    for (std::uint64_t i = 0; i < kSent; ++i) sender.Send("73=" + std::to_string(i) + "\n");
    feed.Poll(variables);
    EXPECT_EQ(feed.Counts().datagrams, host::kMostDatagramsAPoll) << "one poll takes no more than its share";
    // One poll that stopped at its share with more still waiting counts once here.
    EXPECT_EQ(feed.Counts().held_over, 1u);
    Drain(feed, variables);
    // The system tells of the drops with the next datagram that finds room.
    sender.Send("73=-1\n");
    // This second drain is needed to read the datagram that brings the number of drops; before it
    // the total may fall short.
    Drain(feed, variables);
    const host::FeedCounts& counts = feed.Counts();
    EXPECT_GT(counts.dropped, 0u);
    // The one added is the datagram with -1.
    EXPECT_EQ(counts.datagrams + counts.dropped, kSent + 1) << "every datagram was either read or counted as dropped";
    // Each datagram carried exactly one line that reads, so the two counts agree.
    EXPECT_EQ(counts.lines, counts.datagrams);
    EXPECT_EQ(variables.Float(73), -1.0) << "the last one sent is the last one read";
}

TEST(LiveFeed, AFloodOfDistinctTokensMakesNoMoreVariablesThanItsShareAndIsReported) {
    host::VariableStore variables;
    host::LiveFeed feed(host::ParseFeedAddress("udp:0"));
    std::vector<std::string> reports;
    feed.on_malformed = [&](const std::string& report) { reports.push_back(report); };
    UdpSender sender(feed.Port());
    for (int token = 1000; token < 3000; ++token) sender.Send(std::to_string(token) + "=1\n");
    Drain(feed, variables);
    // Nothing is read until all 2000 are sent, so this also requires that the receive buffer held
    // them without a drop.
    EXPECT_EQ(feed.Counts().datagrams, 2000u);
    EXPECT_EQ(feed.Counts().made, host::kMostFeedVariables);
    EXPECT_EQ(variables.Tokens().size(), host::kMostFeedVariables);
    // With a share of 256, the other 1744 lines are refused.
    EXPECT_EQ(feed.Counts().malformed, 2000u - host::kMostFeedVariables);
    ASSERT_FALSE(reports.empty());
    // Tokens 1000 to 1255 use up the share of 256, so the 257th line, with token 1256, is the
    // first refused.
    EXPECT_EQ(reports[0], "line 257: token 1256 would be a new variable past the 256 the feed may make: \"1256=1\"");
}

TEST(LiveFeed, AComplaintShowsTheLineEscapedAndCutShort) {
    host::VariableStore variables;
    host::LiveFeed feed(host::ParseFeedAddress("udp:0"));
    std::vector<std::string> reports;
    feed.on_malformed = [&](const std::string& report) { reports.push_back(report); };
    UdpSender sender(feed.Port());
    // The explicit length of 10 carries the literal past its NUL: four characters, the NUL, the
    // escape byte and four more. With the 60000 that follow, the line has 60010 bytes and still
    // fits in one UDP datagram.
    sender.Send(std::string("73=5\0\x1b[31m", 10) + std::string(60000, 'z'));
    PollFor(feed, variables, 1);
    ASSERT_EQ(reports.size(), 1u);
    // The report shows the first 80 bytes of the line, these 10 and 70 of the z's. An escaped byte
    // counts as one, though it takes four characters to show.
    EXPECT_EQ(reports[0], "line 1: a NUL byte at column 5: \"73=5\\x00\\x1B[31m" + std::string(70, 'z') + "... (60010 bytes)\"");
    // The pair before the NUL is complete, yet it is not applied, since the fault refuses the
    // whole line.
    EXPECT_FALSE(variables.Has(73));
}

}  // namespace
