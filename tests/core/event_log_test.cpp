// The host's log of events: the last few thousand, in order, however long the session.
#include <gtest/gtest.h>

#include "event_log.h"

namespace {

TEST(EventLog, KeepsTheLastEventsInOrderAndCountsThemAll) {
    host::EventLog log;
    EXPECT_TRUE(log.empty());
    // Enough events to replace the whole log more than once and stop 3 past a multiple of its
    // size.
    const std::size_t sent = host::EventLog::kKept * 2 + 3;
    for (std::uint32_t i = 0; i < sent; ++i) log.Add({0x10000 + i, i % 2});
    ASSERT_EQ(log.size(), host::EventLog::kKept);
    EXPECT_EQ(log.Total(), sent);
    // If kKept were 1000, 2003 events would be sent and the oldest one kept would be number 1003.
    const auto oldest = static_cast<std::uint32_t>(sent - host::EventLog::kKept);
    for (std::size_t i = 0; i < log.size(); ++i) {
        // ASSERT stops at the first wrong event instead of reporting thousands.
        ASSERT_EQ(log[i].id, 0x10000 + oldest + i) << i;
        ASSERT_EQ(log[i].value, (oldest + i) % 2) << i;
    }
    EXPECT_EQ(log.back().id, 0x10000 + sent - 1);
}

TEST(EventLog, BelowItsSizeItHoldsEveryEvent) {
    host::EventLog log;
    log.Add({1, 0});
    log.Add({2, 1});
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].id, 1u);
    EXPECT_EQ(log.back().id, 2u);
    EXPECT_EQ(log.back().value, 1u);
    EXPECT_EQ(log.Total(), 2u);
}

}  // namespace
