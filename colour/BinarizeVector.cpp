/*
 * Tests pixels against colour ranges 32 at a time with AVX2, to write white-or-black match images,
 * count hits per range or produce one bit per pixel. Each 96-byte load is regrouped into one
 * register per channel; the range tests then work either on nibbles looked up in prepared tables,
 * eight ranges to a byte, or on whole bytes compared with each range's bounds. The tables are only
 * read once built, so bands of rows on several threads can share them. Callers ask
 * vectorLoopAvailable() first, because the entry points at the end do not check the processor
 * themselves.
 */
#include "BinarizeVector.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
// The AVX2 functions each carry their own target attribute, so the rest of the program can be
// built for a plain x86-64 processor; whether they may run is decided at run time.
#define ZERITH_VECTOR_LOOP 1
#include <immintrin.h>
#endif

namespace colour::detail {

// Turns each range into one bit of a group of eight: range k owns bit k % 8 in the tables of group
// k / 8. The group count is rounded up, so 10 ranges take 2 groups, and the six unused bits of the
// second stay clear and never admit a pixel.
NibbleTables::NibbleTables(std::span<const TColorFw> ranges)
    : groups_((ranges.size() + 7) / 8), tables_(groups_ * 3 * kinds) {
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        const std::int32_t mins[3] = {ranges[k].minr, ranges[k].ming, ranges[k].minb};
        const std::int32_t maxs[3] = {ranges[k].maxr, ranges[k].maxg, ranges[k].maxb};
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << (k % 8));
        for (int channel = 0; channel < 3; ++channel) {
            // Bounds may lie outside a byte, since a maximum is a base plus a deviation: 250 + 10
            // gives 260, cut to 255 here. After the check below both bounds are within 0 to 255,
            // so their high nibbles are valid table indexes.
            const int lo = std::max(mins[channel], 0);
            const int hi = std::min(maxs[channel], 255);
            if (lo > hi) {
                continue; // admits no value: its bit stays clear in the "v >= lo"
                          // tables
            }
            auto mark = [&](Kind kind, auto admits) {
                // Tables are laid out by group, then channel, then kind.
                Table& table =
                    tables_[((k / 8) * 3 + static_cast<std::size_t>(channel)) * kinds + kind];
                for (int n = 0; n < 16; ++n) {
                    if (admits(n)) {
                        table[n] |= bit;
                        // The byte shuffle looks up each 128-bit half of a register separately, so
                        // both halves need the same 16 entries.
                        table[n + 16] |= bit;
                    }
                }
            };
            // A value is at least lo when its high nibble is greater, or is equal and its low
            // nibble is not smaller. With lo = 0x3A, 0x41 passes by its high nibble alone, 0x3C
            // passes as 3 == 3 and 12 >= 10, and 0x35 fails. The three kinds after these test the
            // upper bound in the same way.
            mark(HighAbove, [&](int n) { return n > lo >> 4; });
            mark(HighAtLow, [&](int n) { return n == lo >> 4; });
            mark(LowFromLow, [&](int n) { return n >= (lo & 15); });
            mark(HighBelow, [&](int n) { return n < hi >> 4; });
            mark(HighAtHigh, [&](int n) { return n == hi >> 4; });
            mark(LowUpToHigh, [&](int n) { return n <= (hi & 15); });
        }
    }
}

// Stores each range as a low bound and a width per channel, both of which fit a byte: a full
// channel is low 0, width 255. A range with an empty channel is dropped, so positions in the list
// need not match those in the input.
ByteRanges::ByteRanges(std::span<const TColorFw> ranges) {
    for (const TColorFw& range : ranges) {
        const std::int32_t mins[3] = {range.minr, range.ming, range.minb};
        const std::int32_t maxs[3] = {range.maxr, range.maxg, range.maxb};
        Range bytes{};
        bool admitsSome = true;
        for (int c = 0; c < 3; ++c) {
            const int lo = std::max(mins[c], 0);
            const int hi = std::min(maxs[c], 255);
            admitsSome = admitsSome && lo <= hi;
            bytes.low[c] = static_cast<std::uint8_t>(lo);
            bytes.width[c] = static_cast<std::uint8_t>(hi - lo);
        }
        // With lo > hi in some channel the width above has wrapped round and would admit wrong
        // values, so such a range must not reach the list.
        if (admitsSome) {
            ranges_.push_back(bytes);
        }
    }
}

namespace {

void binarizePixelsByMasks(const std::uint8_t* in, std::uint8_t* out, int count,
                           const RangeMasks& masks) {
    for (int x = 0; x < count; ++x, in += 3, out += 3) {
        const std::uint8_t value = masks.admits(in) ? 0xFF : 0x00;
        out[0] = value;
        out[1] = value;
        out[2] = value;
    }
}

#if defined(ZERITH_VECTOR_LOOP)

// Byte shuffles, per 128-bit half, that gather one channel of 16 pixels from
// the three 16-byte thirds of their 48 bytes, and that spread 16 result bytes
// over 48 output bytes.
struct Shuffles {
    // An entry with its top bit set (0x80) makes the shuffle write zero, so the three shuffled
    // thirds can simply be ORed. Green of pixel 6 is byte 3 * 6 + 1 = 19, taken from third 1 at
    // index 3 and zero in the other two.
    std::uint8_t gather[3][3][32]; // [channel][third]
    std::uint8_t spread[3][32];    // [third of the output]
};

constexpr Shuffles shuffles = [] {
    Shuffles s{};
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i < 16; ++i) {
            for (int channel = 0; channel < 3; ++channel) {
                const int byte = 3 * i + channel;
                for (int third = 0; third < 3; ++third) {
                    s.gather[channel][third][half * 16 + i] =
                        byte / 16 == third ? static_cast<std::uint8_t>(byte % 16) : 0x80;
                }
            }
            for (int third = 0; third < 3; ++third) {
                // Each output byte takes the result of the pixel it belongs to: the first byte of
                // third 1 is byte 16 of the output, and 16 / 3 = 5, so it repeats pixel 5.
                s.spread[third][half * 16 + i] = static_cast<std::uint8_t>((16 * third + i) / 3);
            }
        }
    }
    return s;
}();

[[gnu::target("avx2")]] inline __m256i load(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The bytes of a 16-entry table (repeated in both halves) picked by the nibbles
// of `index`.
[[gnu::target("avx2")]] inline __m256i lookup(const std::uint8_t* table, __m256i index) {
    return _mm256_shuffle_epi8(load(table), index);
}

// The red, green and blue values of 32 pixels (96 bytes at `in`), split into their high and
// low nibbles. The low half of each register holds pixels 0-15, the high half pixels 16-31.
struct ChannelNibbles {
    __m256i high[3];
    __m256i low[3];
};

// The red, green and blue values of 32 pixels (96 bytes at `in`), one register a channel; the
// low half of each holds pixels 0-15, the high half pixels 16-31.
struct ChannelValues {
    __m256i value[3];
};

// Pairs each third of pixels 0-15 with the same third of pixels 16-31, 48 bytes further on.
// Shuffles cannot move bytes across the 128-bit halves, and this way each half holds all it needs.
// Reads exactly 96 bytes, with no alignment required.
[[gnu::target("avx2")]] inline ChannelValues channelValues(const std::uint8_t* in) {
    __m256i thirds[3];
    for (int t = 0; t < 3; ++t) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * t));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 48 + 16 * t));
        thirds[t] = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    }
    ChannelValues values;
    for (int c = 0; c < 3; ++c) {
        values.value[c] = _mm256_or_si256(
            _mm256_or_si256(_mm256_shuffle_epi8(thirds[0], load(shuffles.gather[c][0])),
                            _mm256_shuffle_epi8(thirds[1], load(shuffles.gather[c][1]))),
            _mm256_shuffle_epi8(thirds[2], load(shuffles.gather[c][2])));
    }
    return values;
}

[[gnu::target("avx2")]] inline ChannelNibbles channelNibbles(const std::uint8_t* in) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const ChannelValues values = channelValues(in);
    ChannelNibbles nibbles;
    for (int c = 0; c < 3; ++c) {
        // There is no shift for single bytes, so the 16-bit shift drags bits of the neighbouring
        // byte in; the mask removes them. It also keeps the top bit of each index clear, without
        // which the lookup would give zero.
        nibbles.high[c] = _mm256_and_si256(_mm256_srli_epi16(values.value[c], 4), nibble);
        nibbles.low[c] = _mm256_and_si256(values.value[c], nibble);
    }
    return nibbles;
}

// For each of the 32 pixels, a byte whose bit k says whether range 8 * group + k admits it.
[[gnu::target("avx2")]] inline __m256i insideGroup(const NibbleTables& tables, std::size_t group,
                                                   const ChannelNibbles& nibbles) {
    // Starts with all eight ranges admitted and lets each channel clear the bits of those it rules
    // out, so a bit survives only if all three channels lie within its range.
    __m256i inside = _mm256_set1_epi8(-1);
    for (int c = 0; c < 3; ++c) {
        auto table = [&](NibbleTables::Kind kind) { return tables.table(group, c, kind).data(); };
        const __m256i fromLow = _mm256_or_si256(
            lookup(table(NibbleTables::HighAbove), nibbles.high[c]),
            _mm256_and_si256(lookup(table(NibbleTables::HighAtLow), nibbles.high[c]),
                             lookup(table(NibbleTables::LowFromLow), nibbles.low[c])));
        const __m256i upToHigh = _mm256_or_si256(
            lookup(table(NibbleTables::HighBelow), nibbles.high[c]),
            _mm256_and_si256(lookup(table(NibbleTables::HighAtHigh), nibbles.high[c]),
                             lookup(table(NibbleTables::LowUpToHigh), nibbles.low[c])));
        inside = _mm256_and_si256(inside, _mm256_and_si256(fromLow, upToHigh));
    }
    return inside;
}

[[gnu::target("avx2")]] void binarizeRowsAvx2(const ImageView& source, const NibbleTables& tables,
                                              const RangeMasks& masks, Image& result, int firstRow,
                                              int endRow) {
    const int width = source.width;
    const int vectorPixels = width / 32 * 32;
    const __m256i zero = _mm256_setzero_si256();
    const std::size_t groups = tables.groups();
    for (int y = firstRow; y < endRow; ++y) {
        const std::uint8_t* in = source.row(y);
        std::uint8_t* out = result.row(y);
        for (int x = 0; x < vectorPixels; x += 32, in += 96, out += 96) {
            const ChannelNibbles nibbles = channelNibbles(in);
            __m256i any = zero;
            for (std::size_t g = 0; g < groups; ++g) {
                any = _mm256_or_si256(any, insideGroup(tables, g, nibbles));
            }
            // A pixel's byte in `any` holds range bits such as 0x04, not a colour. Comparing with
            // zero and inverting turns any nonzero byte into 0xFF and zero into 0x00.
            const __m256i white =
                _mm256_xor_si256(_mm256_cmpeq_epi8(any, zero), _mm256_set1_epi8(-1));
            for (int t = 0; t < 3; ++t) {
                const __m256i bytes = _mm256_shuffle_epi8(white, load(shuffles.spread[t]));
                // The low halves carry pixels 0-15 and fill output bytes 0-47; the high halves
                // carry pixels 16-31 and fill bytes 48-95.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * t),
                                 _mm256_castsi256_si128(bytes));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48 + 16 * t),
                                 _mm256_extracti128_si256(bytes, 1));
            }
        }
        // Both pointers now stand just after the last whole vector. For a width of 100 the loop
        // did 96 pixels and the masks do the last 4, so nothing is read or written past the row.
        binarizePixelsByMasks(in, out, width - vectorPixels, masks);
    }
}

// Adds to `perRange` and `any` rather than setting them, and returns how many pixels it counted, a
// multiple of 32; the caller counts the rest. `rangeCount` must be the number the tables were
// built from, at most NibbleTables::maxRanges, which sizes the array of group results.
[[gnu::target("avx2,popcnt")]] int countPixelsAvx2(const NibbleTables& tables,
                                                   const std::uint8_t* in, int count,
                                                   std::uint64_t* perRange, std::size_t rangeCount,
                                                   std::uint64_t& any) {
    const int vectorPixels = count / 32 * 32;
    const __m256i zero = _mm256_setzero_si256();
    const std::size_t groups = tables.groups();
    std::uint64_t inAny = 0;
    for (int x = 0; x < vectorPixels; x += 32, in += 96) {
        const ChannelNibbles nibbles = channelNibbles(in);
        __m256i inside[NibbleTables::maxRanges / 8];
        __m256i anyGroup = zero;
        for (std::size_t g = 0; g < groups; ++g) {
            inside[g] = insideGroup(tables, g, nibbles);
            anyGroup = _mm256_or_si256(anyGroup, inside[g]);
        }
        // Most stretches of 32 pixels of a picture are in no range at all.
        if (_mm256_testz_si256(anyGroup, anyGroup)) {
            continue;
        }
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t first = 8 * g;
            // The last group may be partly filled: with 10 ranges, group 1 has 2, and going on to
            // 8 would write past the end of `perRange`.
            const std::size_t bits = std::min<std::size_t>(8, rangeCount - first);
            for (std::size_t k = 0; k < bits; ++k) {
                // Shifting the 16-bit lanes left by 7 - k brings bit k of both their bytes to
                // the top of each byte, where the byte mask picks it up.
                const auto ofRange = static_cast<unsigned>(
                    _mm256_movemask_epi8(_mm256_slli_epi16(inside[g], static_cast<int>(7 - k))));
                perRange[first + k] += static_cast<unsigned>(_mm_popcnt_u32(ofRange));
            }
        }
        const auto outside =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(anyGroup, zero)));
        // A pixel in several ranges counts once here but once for each of them in `perRange`, so
        // those counts can add up to more than `any`.
        inAny += 32 - static_cast<unsigned>(_mm_popcnt_u32(outside));
    }
    any += inAny;
    return vectorPixels;
}

// Writes one word per 32 pixels, with bit i of word x / 32 set when some range admits pixel x + i.
// Pixels beyond the returned count get no bits. The tables need at least one range, since group 0
// is read without a check.
[[gnu::target("avx2")]] int admittedBitsAvx2(const NibbleTables& tables, const std::uint8_t* in,
                                             int count, std::uint32_t* bits) {
    const int vectorPixels = count / 32 * 32;
    const __m256i zero = _mm256_setzero_si256();
    const std::size_t groups = tables.groups();
    for (int x = 0; x < vectorPixels; x += 32, in += 96) {
        const ChannelNibbles nibbles = channelNibbles(in);
        __m256i any = insideGroup(tables, 0, nibbles);
        for (std::size_t g = 1; g < groups; ++g) {
            any = _mm256_or_si256(any, insideGroup(tables, g, nibbles));
        }
        bits[x / 32] =
            ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(any, zero)));
    }
    return vectorPixels;
}

[[gnu::target("avx2")]] int admittedBitsBytesAvx2(const ByteRanges& ranges, const std::uint8_t* in,
                                                  int count, std::uint32_t* bits) {
    const int vectorPixels = count / 32 * 32;
    const std::span<const ByteRanges::Range> list = ranges.ranges();
    __m256i low[ByteRanges::maxRanges][3];
    __m256i width[ByteRanges::maxRanges][3];
    const std::size_t rangeCount = std::min(list.size(), ByteRanges::maxRanges);
    for (std::size_t k = 0; k < rangeCount; ++k) {
        for (int c = 0; c < 3; ++c) {
            low[k][c] = _mm256_set1_epi8(static_cast<char>(list[k].low[c]));
            width[k][c] = _mm256_set1_epi8(static_cast<char>(list[k].width[c]));
        }
    }
    for (int x = 0; x < vectorPixels; x += 32, in += 96) {
        const ChannelValues values = channelValues(in);
        __m256i any = _mm256_setzero_si256();
        for (std::size_t k = 0; k < rangeCount; ++k) {
            __m256i inside = _mm256_set1_epi8(-1);
            for (int c = 0; c < 3; ++c) {
                // The subtraction wraps, so one unsigned comparison tests both bounds. For 10 to
                // 20 (low 10, width 10), 15 gives 5 and passes, while 5 gives 251 and fails. AVX2
                // has no unsigned byte comparison, hence the test that the larger of offset and
                // width is the width.
                const __m256i offset = _mm256_sub_epi8(values.value[c], low[k][c]);
                inside = _mm256_and_si256(
                    inside, _mm256_cmpeq_epi8(_mm256_max_epu8(offset, width[k][c]), width[k][c]));
            }
            any = _mm256_or_si256(any, inside);
        }
        bits[x / 32] = static_cast<std::uint32_t>(_mm256_movemask_epi8(any));
    }
    return vectorPixels;
}

#endif

} // namespace

int admittedBitsVector(const ByteRanges& ranges, const std::uint8_t* in, int count,
                       std::uint32_t* bits) {
#if defined(ZERITH_VECTOR_LOOP)
    return admittedBitsBytesAvx2(ranges, in, count, bits);
#else
    (void)ranges, (void)in, (void)count, (void)bits;
    // Zero pixels done leaves the whole stretch to the caller's own handling of the rest.
    return 0;
#endif
}

int admittedBitsVector(const NibbleTables& tables, const std::uint8_t* in, int count,
                       std::uint32_t* bits) {
#if defined(ZERITH_VECTOR_LOOP)
    return admittedBitsAvx2(tables, in, count, bits);
#else
    (void)tables, (void)in, (void)count, (void)bits;
    return 0;
#endif
}

bool vectorLoopAvailable() {
#if defined(ZERITH_VECTOR_LOOP)
    // The processor is asked once, on the first call; the language makes this initialisation safe
    // when several threads arrive together.
    static const bool available =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return available;
#else
    return false;
#endif
}

int countPixelsVector(const NibbleTables& tables, const std::uint8_t* in, int count,
                      std::uint64_t* perRange, std::size_t rangeCount, std::uint64_t& any) {
#if defined(ZERITH_VECTOR_LOOP)
    return countPixelsAvx2(tables, in, count, perRange, rangeCount, any);
#else
    (void)tables, (void)in, (void)count, (void)perRange, (void)rangeCount, (void)any;
    return 0;
#endif
}

void binarizeRowsVector(const ImageView& source, const NibbleTables& tables,
                        const RangeMasks& masks, Image& result, int firstRow, int endRow) {
#if defined(ZERITH_VECTOR_LOOP)
    binarizeRowsAvx2(source, tables, masks, result, firstRow, endRow);
#else
    (void)tables;
    // Without the vector loop the masks decide every pixel, so the rows are still written in full.
    for (int y = firstRow; y < endRow; ++y) {
        binarizePixelsByMasks(source.row(y), result.row(y), source.width, masks);
    }
#endif
}

} // namespace colour::detail
