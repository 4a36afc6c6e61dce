// The x87 modes gauge-host --fpu takes: the words they make and the texts it refuses.
#include <gtest/gtest.h>

#include "module_fpu.h"

namespace {

TEST(FpuMode, EachModeMakesItsControlWord) {
    const struct {
        const char* text;
        std::uint16_t control_word;  // exceptions masked; precision in bits 8-9, rounding in 10-11
    } cases[] = {
        {"24", 0x007F},      {"53", 0x027F},      {"64", 0x037F},      {"53,nearest", 0x027F},
        {"24,down", 0x047F}, {"53,up", 0x0A7F},   {"64,zero", 0x0F7F}, {"24,zero", 0x0C7F},
    };
    for (const auto& c : cases) {
        const auto mode = host::ParseFpuMode(c.text);
        ASSERT_TRUE(mode) << c.text;
        EXPECT_EQ(mode->ControlWord(), c.control_word) << c.text;
    }
    EXPECT_EQ(host::FpuMode{}.ControlWord(), 0x027F) << "53 bits to nearest unless told otherwise";
}

TEST(FpuMode, OtherTextsAreRefused) {
    for (const char* text : {"", "32", "80", "53,", ",up", "53,up,down", "53 up", "53,Up", "up", "053", "53.0"})
        EXPECT_FALSE(host::ParseFpuMode(text)) << '"' << text << '"';
}

}  // namespace
