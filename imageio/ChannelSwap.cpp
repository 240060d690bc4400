#include "ChannelSwap.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZERITH_CHANNEL_SWAP_SSSE3 1
#endif

namespace imageio::detail {
namespace {

void CopySwappingPortable(const std::uint8_t* in, std::uint8_t* out, int pixels) {
    for (int x = 0; x < pixels; ++x, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

#if defined(ZERITH_CHANNEL_SWAP_SSSE3)
// Five pixels per byte shuffle: each 16-byte load holds five whole pixels and one byte of the
// next, which the following step (15 bytes further on) writes again correctly.
[[gnu::target("ssse3")]] void CopySwappingSsse3(const std::uint8_t* in, std::uint8_t* out,
                                                int pixels) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    int x = 0;
    // The last load must stay inside the row: 16 bytes from pixel x need x + 6 pixels.
    for (; x + 6 <= pixels; x += 5) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm_shuffle_epi8(block, order));
    }
    CopySwappingPortable(in + 3 * x, out + 3 * x, pixels - x);
}

bool HasSsse3() {
    static const bool available = __builtin_cpu_supports("ssse3");
    return available;
}
#endif

} // namespace

void CopySwappingRedBlue(const std::uint8_t* in, std::uint8_t* out, int pixels) {
#if defined(ZERITH_CHANNEL_SWAP_SSSE3)
    if (HasSsse3()) {
        CopySwappingSsse3(in, out, pixels);
        return;
    }
#endif
    CopySwappingPortable(in, out, pixels);
}

} // namespace imageio::detail
