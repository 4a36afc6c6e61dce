// Sends a steady flood of feed datagrams, to try the viewer's live feed as a
// busy bridge would load it:
//
//   build/bin/feed-flood PORT [--rate DATAGRAMS-A-SECOND] [--seconds N] [--new-tokens]
//
// Each datagram is one line of the simulator's state (altitude, ground,
// units, a receiver), the altitude changing; --new-tokens sends a token never
// sent before in each instead. It sends in steps of a millisecond and says at
// the end how many it sent in how long.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "feed_sender.h"
#include "numbers.h"

namespace {

constexpr const char* kUsage = "usage: feed-flood PORT [--rate DATAGRAMS-A-SECOND] [--seconds N] [--new-tokens]\n";

int Usage(const char* why) {
    std::fprintf(stderr, "feed-flood: %s\n%s", why, kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2) return Usage("no port");
    const auto port = host::ReadWhole(argv[1], {1, 65535});
    if (!port) return Usage("the port is a number from 1 to 65535");
    double rate = 10000, seconds = 10;
    bool new_tokens = false;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--new-tokens") {
            new_tokens = true;
            continue;
        }
        if (i + 1 >= argc) return Usage("an option without its number");
        const auto value = host::ReadValue(argv[++i]);
        if (!value || !(*value > 0)) return Usage("a rate and a time are numbers above 0");
        if (option == "--rate") rate = *value;
        else if (option == "--seconds") seconds = *value;
        else return Usage("an unknown option");
    }

    const host::FeedSender sender(static_cast<std::uint16_t>(*port));

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    unsigned long long sent = 0, failed = 0;
    for (Clock::time_point now = start; now < until; now = Clock::now()) {
        // As many as are due by now, then a millisecond's rest.
        const double due = std::chrono::duration<double>(now - start).count() * rate;
        for (; static_cast<double>(sent + failed) < due; ) {
            if ((sent + failed) % 1024 == 0 && Clock::now() >= until) break;  // a rate faster than this system sends ends on time too
            const std::string line = new_tokens ? std::to_string(100000 + sent + failed) + "=1\n"
                                                : "73=" + std::to_string(1200.0 + static_cast<double>(sent % 5000) / 10.0) + " 2=64000 335=2 24=bcd:0x1130\n";
            if (sender.Send(line))
                ++sent;
            else
                ++failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("sent %llu datagrams in %.2f s (%.0f a second), %llu not sent\n", sent, took, static_cast<double>(sent) / took, failed);
    return 0;
}
