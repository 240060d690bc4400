#pragma once
// Turning rows of BGR pixels (as BMP files store them) into RGB (internal to imageio).

#include <cstdint>

namespace imageio::detail {

// Copies `pixels` three-byte pixels from `in` to `out` with the first and third byte of each
// swapped. The two rows must not overlap.
void CopySwappingRedBlue(const std::uint8_t* in, std::uint8_t* out, int pixels);

} // namespace imageio::detail
