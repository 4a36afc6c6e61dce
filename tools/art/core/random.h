#pragma once

#include <cstdint>

namespace art {

// xorshift32: tiny, and identical on every platform, so generated art and
// sound never change from one build to the next.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}

    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    // Uniform in [-1, 1).
    double symmetric() { return double(next() >> 8) / double(1u << 23) - 1.0; }

private:
    std::uint32_t state_;
};

}  // namespace art
