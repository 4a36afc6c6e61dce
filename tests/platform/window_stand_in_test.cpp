// FindWindowA over the windows the host has opened.
#include <gtest/gtest.h>

#include "host_window.h"
#include "winapi/user.h"

namespace {

// A null class or title matches anything, while a given one must match in full: the cases below
// fail on a longer class and on a title that is only the beginning of the real one.
TEST(FindWindowA, MatchesClassAndTitleWithoutRegardToCase) {
    HWND window = winapi::OpenHostWindow("FS98MAIN", "Microsoft Flight Simulator 98");
    EXPECT_EQ(FindWindowA("FS98MAIN", "Microsoft Flight Simulator 98"), window);
    EXPECT_EQ(FindWindowA("fs98main", "MICROSOFT FLIGHT SIMULATOR 98"), window);
    EXPECT_EQ(FindWindowA(nullptr, "Microsoft Flight Simulator 98"), window);
    EXPECT_EQ(FindWindowA("FS98MAIN", nullptr), window);
    EXPECT_EQ(FindWindowA("FS98MAIN", "Microsoft Flight Simulator 2000"), nullptr);
    EXPECT_EQ(FindWindowA("FS98MAINX", "Microsoft Flight Simulator 98"), nullptr);
    EXPECT_EQ(FindWindowA("FS98MAIN", "Microsoft Flight Simulator"), nullptr);
    EXPECT_TRUE(IsWindow(window));
    winapi::CloseHostWindow(window);
    // Searches by class alone, so this holds only if no other window of the class was left open.
    EXPECT_EQ(FindWindowA("FS98MAIN", nullptr), nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(nullptr));
}

// The word none parses to a kind of its own, whose window handle is null; an unknown word such as
// 95 gives no kind at all.
TEST(HostWindow, OpensTheWindowOfEachKindAndNoneForNone) {
    const struct {
        const char* word;
        const char* title;
    } kinds[] = {{"98", "Microsoft Flight Simulator 98"}, {"2000", "Microsoft Flight Simulator 2000"}, {"none", nullptr}};
    for (const auto& kind : kinds) {
        const auto parsed = host::ParseHostWindowKind(kind.word);
        ASSERT_TRUE(parsed.has_value()) << kind.word;
        // Lives for one round of the loop and closes at its end, so the next search by class alone
        // cannot find the window of the round before.
        host::HostWindow window(*parsed);
        // For none both sides are null, so the same check covers the kind without a window.
        EXPECT_EQ(FindWindowA("FS98MAIN", nullptr), window.Handle()) << kind.word;
        if (kind.title) {
            EXPECT_EQ(FindWindowA("FS98MAIN", kind.title), window.Handle());
            EXPECT_NE(window.Handle(), nullptr);
        }
    }
    EXPECT_EQ(FindWindowA("FS98MAIN", nullptr), nullptr) << "each window closes with its HostWindow";
    EXPECT_FALSE(host::ParseHostWindowKind("95").has_value());
}

TEST(HostWindow, ReopeningGivesANewHandleAndTheOldOneDies) {
    host::HostWindow window(host::HostWindowKind::kSimulator98);
    HWND first = window.Handle();
    // Opening again closes the window held so far, so the saved handle goes dead and the old title
    // is no longer found.
    window.Open(host::HostWindowKind::kSimulator2000);
    EXPECT_NE(window.Handle(), first);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(FindWindowA("FS98MAIN", "Microsoft Flight Simulator 98"), nullptr);
    EXPECT_EQ(window.Kind(), host::HostWindowKind::kSimulator2000);
}

}  // namespace
