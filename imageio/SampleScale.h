#pragma once
// Samples of other widths brought to the eight bits a channel has here (internal to imageio).

#include <cstdint>

namespace imageio::detail {

// The 8-bit value nearest to `value` of a sample of `bits` bits (1 to 32): value * 255 /
// (2^bits - 1), rounded. The divisor is odd, so there is never a tie. BMP bit fields wider than
// eight bits are scaled the same way.
inline std::uint8_t ScaleSample(std::uint32_t value, int bits) {
    const std::uint64_t top = (std::uint64_t{1} << bits) - 1;
    return static_cast<std::uint8_t>((std::uint64_t{value} * 255 * 2 + top) / (2 * top));
}

} // namespace imageio::detail
