// The one way the host reads numbers, in files, lines and options.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "numbers.h"

namespace {

// An empty value means that the text must be refused.
struct WholeCase {
    const char* text;
    host::WholeRange range;
    std::optional<std::int64_t> value;
};

TEST(ReadWhole, DecimalOrHexWithinItsRangeAndNothingElse) {
    // The edges of kAny32Bits are tried in both notations: 0xFFFFFFFF is the last value taken, and
    // 4294967296, one more, is refused. A sign comes before the hexadecimal prefix, as in "-0x8".
    // Blanks on either side are refused, so a caller has to trim first.
    const WholeCase cases[] = {
        {"0", host::kAny32Bits, 0},
        {"42", host::kAny32Bits, 42},
        {"010", host::kAny32Bits, 10},  // a leading zero is no octal
        {"0009", host::kAny32Bits, 9},
        {"0x10", host::kAny32Bits, 16},
        {"0X1f", host::kAny32Bits, 31},
        {"0xFFFFFFFF", host::kAny32Bits, 0xFFFFFFFF},
        {"0x100000000", host::kAny32Bits, std::nullopt},
        {"4294967296", host::kAny32Bits, std::nullopt},
        {"-1", host::kAny32Bits, std::nullopt},
        {"-5", {-10, 10}, -5},
        {"+7", {-10, 10}, 7},
        {"-0x8", {-10, 10}, -8},
        {"11", {-10, 10}, std::nullopt},
        {"-11", {-10, 10}, std::nullopt},
        {"99999999999999999999999", host::kAnyWhole, std::nullopt},  // past 64 bits
        {"0x", host::kAny32Bits, std::nullopt},
        {"", host::kAny32Bits, std::nullopt},
        {"-", host::kAnyWhole, std::nullopt},
        {"1.0", host::kAny32Bits, std::nullopt},
        {"1e3", host::kAnyWhole, std::nullopt},
        {" 1", host::kAny32Bits, std::nullopt},
        {"1 ", host::kAny32Bits, std::nullopt},
        {"0x1g", host::kAny32Bits, std::nullopt},
        {"08x", host::kAny32Bits, std::nullopt},
        {"--1", host::kAnyWhole, std::nullopt},
    };
    // Comparing the optionals checks refusal and value at once: an accepted 0 differs from an
    // empty result.
    for (const WholeCase& c : cases) EXPECT_EQ(host::ReadWhole(c.text, c.range), c.value) << "'" << c.text << "'";
}

struct ValueCase {
    const char* text;
    std::optional<double> value;  // NaN stands for a NaN
};

TEST(ReadValue, DecimalHexInfAndNanAndNothingElse) {
    // The whole text must be used up, so "12abc" fails instead of giving 12. A point needs a digit
    // on at least one side, and an exponent needs a digit after its letter and sign. As with whole
    // numbers, "010" is decimal.
    const ValueCase cases[] = {
        {"1", 1.0},
        {"-0.5", -0.5},
        {"+2.5e3", 2500.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1E-3", 0.001},
        {"010", 10.0},
        {"0x20", 32.0},
        {"-0x20", -32.0},
        {"inf", INFINITY},
        {"-Infinity", -INFINITY},
        {"nan", NAN},
        {"NaN", NAN},
        {"1e-400", 0.0},  // below the smallest double: it reads as nothing at all
        {"1e999", std::nullopt},  // above the largest: refused, never infinity
        {"-1e309", std::nullopt},
        {"0x1p3", std::nullopt},  // no hexadecimal fractions
        {"", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1.2.3", std::nullopt},
        {"12abc", std::nullopt},
        {" 1", std::nullopt},
        {"nan(1)", std::nullopt},
        {"infinite", std::nullopt},
    };
    for (const ValueCase& c : cases) {
        const auto value = host::ReadValue(c.text);
        // Leaving the test on a mismatch keeps the code below sound: once value is known to be
        // set, c.value is set too and may be dereferenced.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << "'" << c.text << "'";
        if (!value) continue;
        // A NaN is unequal even to itself, so EXPECT_EQ could not confirm one.
        if (std::isnan(*c.value))
            EXPECT_TRUE(std::isnan(*value)) << c.text;
        else
            EXPECT_EQ(*value, *c.value) << c.text;
    }
}

TEST(NumberMessages, NameWhatTheTextAndTheRange) {
    // The message writes the upper end of the 32-bit range in hexadecimal, but the ends of
    // kAnyWhole in decimal.
    EXPECT_EQ(host::NotWhole("token", "-3", host::kAny32Bits), "token '-3' is not a whole number from 0 to 0xFFFFFFFF");
    EXPECT_EQ(host::NotWhole("x", "one", host::kAnyWhole), "x 'one' is not a whole number from -1000000 to 1000000");
    EXPECT_EQ(host::NotAValue("value", "up"), "value 'up' is not a number");
    // NotAValue looks at the text again to choose its reason: "up" is no number in form, while
    // "-1e309" is well formed but too large.
    EXPECT_EQ(host::NotAValue("value", "-1e309"), "value '-1e309' is beyond the largest number a double holds (about 1.8e308)");
    // The text is the short form, 0.1, not the longer decimal expansion of the double nearest to
    // it.
    EXPECT_EQ(host::NumberText(0.1), "0.1");
    EXPECT_EQ(host::NumberText(1000.0), "1000");
    EXPECT_EQ(host::NumberText(std::nan("")), "nan");
}

// A count takes the word for one only when it is one.
TEST(NumberMessages, ACountTakesTheWordForOneOnlyForOne) {
    // The caller passes both forms of the word, and zero takes the plural.
    EXPECT_EQ(host::CountText(1, "sound", "sounds"), "1 sound");
    EXPECT_EQ(host::CountText(0, "sound", "sounds"), "0 sounds");
    EXPECT_EQ(host::CountText(4, "mouse record", "mouse records"), "4 mouse records");
}

}  // namespace
