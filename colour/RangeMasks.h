#pragma once
// Per-channel lookup tables for testing a pixel against many colour ranges at once; internal
// to the engine.

#include "colour.h"

#include <cstdint>
#include <span>
#include <vector>

namespace colour::detail {

// For each channel and each channel value, a bit mask over the ranges: bit k is set when range
// k admits that value on that channel. A pixel lies in range k exactly when bit k survives
// the AND of its three masks. Masks longer than 64 ranges take several words.
class RangeMasks {
public:
    explicit RangeMasks(std::span<const TColorFw> ranges);

    std::size_t words() const { return words_; }
    const std::uint64_t* red(unsigned value) const { return red_.data() + value * words_; }
    const std::uint64_t* green(unsigned value) const { return green_.data() + value * words_; }
    const std::uint64_t* blue(unsigned value) const { return blue_.data() + value * words_; }

private:
    std::size_t words_ = 0;
    std::vector<std::uint64_t> red_;
    std::vector<std::uint64_t> green_;
    std::vector<std::uint64_t> blue_;
};

} // namespace colour::detail
