#include "CubeMatch.h"

#include "ColourCube.h"
#include "RowBands.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>

namespace colour::detail {
namespace {

// A range's box within the cube, each channel's bounds within 0..255.
ColourBox boxOf(const TColorFw& range) {
    auto low = [](std::int32_t v) { return static_cast<int>(std::clamp<std::int32_t>(v, 0, 256)); };
    auto high = [](std::int32_t v) {
        return static_cast<int>(std::clamp<std::int32_t>(v, -1, 255));
    };
    return ColourBox{{low(range.minr), low(range.ming), low(range.minb)},
                     {high(range.maxr), high(range.maxg), high(range.maxb)}};
}

std::size_t colourIndex(int r, int g, int b) {
    return static_cast<std::size_t>(r) << 16 | static_cast<std::size_t>(g) << 8 |
           static_cast<std::size_t>(b);
}

// Every cell becomes the sum of the cells at or below it on all three channels. The sums are
// taken modulo 2^32: a result that is known to fit, a count or a box sum of counts, comes out
// exact even where the marks summed on the way wrap round.
void runningSums(std::uint32_t* cube, unsigned threads) {
    // Along blue and then green, each red plane on its own.
    ForRowBands(256, threads, [cube](int first, int end) {
        for (int r = first; r < end; ++r) {
            for (int g = 0; g < 256; ++g) {
                std::uint32_t* row = cube + colourIndex(r, g, 0);
                for (int b = 1; b < 256; ++b) {
                    row[b] += row[b - 1];
                }
                if (g > 0) {
                    const std::uint32_t* below = row - 256;
                    for (int b = 0; b < 256; ++b) {
                        row[b] += below[b];
                    }
                }
            }
        }
    });
    // Along red, each green row on its own.
    ForRowBands(256, threads, [cube](int first, int end) {
        for (int r = 1; r < 256; ++r) {
            for (int g = first; g < end; ++g) {
                std::uint32_t* row = cube + colourIndex(r, g, 0);
                const std::uint32_t* below = cube + colourIndex(r - 1, g, 0);
                for (int b = 0; b < 256; ++b) {
                    row[b] += below[b];
                }
            }
        }
    });
}

// The sum over a box of the cells of a cube of running sums.
std::uint32_t boxSum(const std::uint32_t* sums, const ColourBox& box) {
    auto at = [sums](int r, int g, int b) -> std::uint32_t {
        return r < 0 || g < 0 || b < 0 ? 0 : sums[colourIndex(r, g, b)];
    };
    const int r0 = box.lo[0] - 1, g0 = box.lo[1] - 1, b0 = box.lo[2] - 1;
    const int r1 = box.hi[0], g1 = box.hi[1], b1 = box.hi[2];
    return at(r1, g1, b1) - at(r0, g1, b1) - at(r1, g0, b1) - at(r1, g1, b0) + at(r0, g0, b1) +
           at(r0, g1, b0) + at(r1, g0, b0) - at(r0, g0, b0);
}

unsigned cubeBands(unsigned threads) {
    const unsigned wanted = threads != 0 ? threads : std::thread::hardware_concurrency();
    return std::clamp(wanted, 1u, 64u);
}

// Runs work(i) for i in [0, count) on `count` threads (the last on the calling thread).
template <typename Work> void onEachBand(unsigned count, const Work& work) {
    ForRowBands(static_cast<int>(count), count, [&work](int first, int end) {
        for (int i = first; i < end; ++i) {
            work(static_cast<unsigned>(i));
        }
    });
}

// Which of `owners` threads writes the cells of the red plane `red`: the planes are dealt out
// in turn, so that pictures of few reds still spread their colours over the threads.
std::array<std::uint8_t, 256> planeOwners(unsigned owners) {
    std::array<std::uint8_t, 256> owner{};
    for (unsigned red = 0; red < 256; ++red) {
        owner[red] = static_cast<std::uint8_t>(red % owners);
    }
    return owner;
}

// Columns [x0, x1) of rows [y0, y1).
struct Area {
    int x0, x1, y0, y1;
};

// Adds the colours of the pixels in `areas` to `counts`; returns how many of those pixels some
// range admits. On several threads the pixels go in pieces: each thread sorts a band of the
// piece by the thread that owns each colour's cell, then each thread adds the colours it owns,
// so that no cell is written by two threads and nothing is allocated on a thread.
std::uint64_t addColours(const ImageView& source, std::span<const Area> areas,
                         const CoveredColours& covered, std::uint32_t* counts, unsigned bands) {
    std::uint64_t admitted = 0;
    if (bands == 1) {
        for (const Area& area : areas) {
            for (int y = area.y0; y < area.y1; ++y) {
                const std::uint8_t* p = source.row(y) + static_cast<std::ptrdiff_t>(area.x0) * 3;
                for (int x = area.x0; x < area.x1; ++x, p += 3) {
                    ++counts[rgbOfPixel(p)];
                    admitted += covered.admits(p) ? 1 : 0;
                }
            }
        }
        return admitted;
    }
    constexpr std::size_t piecePixels = std::size_t{1} << 21;
    const unsigned owners = bands;
    const std::array<std::uint8_t, 256> ownerOf = planeOwners(owners);
    // A piece is at least one row, however wide.
    int widest = 0;
    for (const Area& area : areas) {
        widest = std::max(widest, area.x1 - area.x0);
    }
    std::vector<std::uint32_t> sorted(std::max(piecePixels, static_cast<std::size_t>(widest)));
    // Per band, where each owner's colours start in `sorted`, and where the band's end.
    std::vector<std::size_t> starts(std::size_t{bands} * (owners + 1));
    std::vector<std::uint64_t> admittedBy(bands, 0);
    for (const Area& area : areas) {
        const int width = area.x1 - area.x0;
        const int pieceRows = static_cast<int>(std::max<std::size_t>(1, piecePixels / width));
        for (int top = area.y0; top < area.y1; top += pieceRows) {
            const int rows = std::min(pieceRows, area.y1 - top);
            onEachBand(bands, [&](unsigned band) {
                const int first = static_cast<int>(std::int64_t{rows} * band / bands);
                const int end = static_cast<int>(std::int64_t{rows} * (band + 1) / bands);
                std::array<std::size_t, 64> next{};
                std::uint64_t in = 0;
                for (int y = top + first; y < top + end; ++y) {
                    const std::uint8_t* p =
                        source.row(y) + static_cast<std::ptrdiff_t>(area.x0) * 3;
                    for (int x = 0; x < width; ++x, p += 3) {
                        ++next[ownerOf[p[0]]];
                        in += covered.admits(p) ? 1 : 0;
                    }
                }
                admittedBy[band] += in;
                std::size_t* start = &starts[std::size_t{band} * (owners + 1)];
                std::size_t at = static_cast<std::size_t>(first) * static_cast<std::size_t>(width);
                for (unsigned owner = 0; owner < owners; ++owner) {
                    start[owner] = at;
                    at += next[owner];
                    next[owner] = start[owner];
                }
                start[owners] = at;
                for (int y = top + first; y < top + end; ++y) {
                    const std::uint8_t* p =
                        source.row(y) + static_cast<std::ptrdiff_t>(area.x0) * 3;
                    for (int x = 0; x < width; ++x, p += 3) {
                        sorted[next[ownerOf[p[0]]]++] = rgbOfPixel(p);
                    }
                }
            });
            onEachBand(owners, [&](unsigned owner) {
                for (unsigned band = 0; band < bands; ++band) {
                    const std::size_t* start = &starts[std::size_t{band} * (owners + 1)];
                    for (std::size_t i = start[owner]; i < start[owner + 1]; ++i) {
                        ++counts[sorted[i]];
                    }
                }
            });
        }
    }
    for (const std::uint64_t in : admittedBy) {
        admitted += in;
    }
    return admitted;
}

// The counts of one part of the picture, whose colour counts are in `cube` (made running sums
// here).
void countPart(std::uint32_t* cube, std::span<const TColorFw> ranges, unsigned bands,
               MatchCounts& counts) {
    runningSums(cube, bands);
    counts.perRange.assign(ranges.size(), 0);
    ForRowBands(static_cast<int>(ranges.size()), bands, [&](int first, int end) {
        for (int k = first; k < end; ++k) {
            const ColourBox box = boxOf(ranges[static_cast<std::size_t>(k)]);
            counts.perRange[static_cast<std::size_t>(k)] = box.empty() ? 0 : boxSum(cube, box);
        }
    });
}

// Marks every range at the corners of its box: +1 at the lowest corner and alternately -1 and
// +1 at the others, one past its top on each channel, so that the running sums then add one to
// every colour in the box and nothing elsewhere. Corners past 255 lie outside the cube and are
// left out. The ranges are shared among the threads; two of them seldom mark the same cell,
// and an atomic addition makes that safe when they do.
void markRanges(std::span<const TColorFw> ranges, unsigned bands, std::uint32_t* marks) {
    ForRowBands(static_cast<int>(ranges.size()), bands, [&](int first, int end) {
        for (int k = first; k < end; ++k) {
            const ColourBox box = boxOf(ranges[static_cast<std::size_t>(k)]);
            if (box.empty()) {
                continue;
            }
            for (unsigned corner = 0; corner < 8; ++corner) {
                std::array<int, 3> at{};
                bool inCube = true;
                bool negative = false;
                for (std::size_t c = 0; c < 3; ++c) {
                    const bool top = (corner >> c) & 1;
                    at[c] = top ? box.hi[c] + 1 : box.lo[c];
                    inCube = inCube && at[c] < 256;
                    negative = negative != top;
                }
                if (inCube) {
                    std::atomic_ref<std::uint32_t>(marks[colourIndex(at[0], at[1], at[2])])
                        .fetch_add(negative ? 0xFFFFFFFFu : 1u, std::memory_order_relaxed);
                }
            }
        }
    });
}

// The rows of blue words that filling in the ranges' boxes one by one writes, and how many
// are still quicker than marking the ranges into the cube.
std::uint64_t rowsToFill(std::span<const TColorFw> ranges) {
    std::uint64_t rows = 0;
    for (const TColorFw& range : ranges) {
        const ColourBox box = boxOf(range);
        if (!box.empty()) {
            rows += std::uint64_t(box.hi[0] - box.lo[0] + 1) *
                    std::uint64_t(box.hi[1] - box.lo[1] + 1) *
                    std::uint64_t(box.hi[2] / 64 - box.lo[2] / 64 + 1);
        }
    }
    return rows;
}
constexpr std::uint64_t maxRowsToFill = std::uint64_t{1} << 24;

} // namespace

bool cubeMatchUsable(CubeWork work, std::size_t pixels, std::size_t ranges, bool forced) {
    // The counts of the colours, and of the ranges admitting each, must fit in 32 bits; the
    // ranges are also numbered with an int.
    if (pixels > std::numeric_limits<std::uint32_t>::max() ||
        ranges > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return false;
    }
    if (forced) {
        return true;
    }
    // Testing a pixel against the ranges costs about one step per 64 ranges, and binarizing
    // stops at the first range that admits it. Measured on every thread of a 15-core machine
    // with a 4K picture, the cube costs about as much as 2^28 such steps when counting and
    // 2^29 when binarizing (where a pixel often needs only some of them), whatever the picture.
    const std::size_t words = (ranges + 63) / 64;
    const int worthFrom = work == CubeWork::Count ? 28 : 29;
    return ranges > 64 && pixels * words >= (std::size_t{1} << worthFrom);
}

void ColourCells::clear(unsigned bands) {
    std::uint32_t* cells = cells_.get();
    ForRowBands(256, bands, [cells](int first, int end) {
        std::fill(cells + colourIndex(first, 0, 0), cells + colourIndex(end, 0, 0), 0u);
    });
}

bool CoveredColours::throughCube(std::span<const TColorFw> ranges, CubeUse use) {
    return use == CubeUse::Always ||
           (use == CubeUse::Automatic && rowsToFill(ranges) > maxRowsToFill);
}

CoveredColours::CoveredColours(std::span<const TColorFw> ranges, unsigned threads, CubeUse use,
                               ColourCells* cells)
    : bits_(ColourCells::size / 64, 0) {
    if (!throughCube(ranges, use)) {
        fillRows(ranges);
        return;
    }
    std::optional<ColourCells> own;
    markInCube(ranges, cubeBands(threads), cells != nullptr ? *cells : own.emplace());
}

void CoveredColours::fillRows(std::span<const TColorFw> ranges) {
    for (const TColorFw& range : ranges) {
        const ColourBox box = boxOf(range);
        if (box.empty()) {
            continue;
        }
        for (int r = box.lo[0]; r <= box.hi[0]; ++r) {
            for (int g = box.lo[1]; g <= box.hi[1]; ++g) {
                std::uint64_t* row = &bits_[colourIndex(r, g, 0) / 64];
                for (int word = box.lo[2] / 64; word <= box.hi[2] / 64; ++word) {
                    const int lo = std::max(box.lo[2], word * 64) & 63;
                    const int hi = std::min(box.hi[2], word * 64 + 63) & 63;
                    row[word] |= (~std::uint64_t{0} >> (63 - hi)) & (~std::uint64_t{0} << lo);
                }
            }
        }
    }
}

void CoveredColours::markInCube(std::span<const TColorFw> ranges, unsigned bands,
                                ColourCells& cells) {
    cells.clear(bands);
    std::uint32_t* marks = cells.data();
    markRanges(ranges, bands, marks);
    runningSums(marks, bands);
    ForRowBands(static_cast<int>(ColourCells::size / 64), bands, [&](int first, int end) {
        for (int word = first; word < end; ++word) {
            const std::uint32_t* cells = marks + static_cast<std::size_t>(word) * 64;
            std::uint64_t bits = 0;
            for (unsigned i = 0; i < 64; ++i) {
                bits |= std::uint64_t{cells[i] != 0} << i;
            }
            bits_[static_cast<std::size_t>(word)] = bits;
        }
    });
}

TargetCounts countByCube(const ImageView& source, std::span<const TColorFw> ranges,
                         const std::optional<PixelRect>& inside, unsigned threads, CubeUse use) {
    const unsigned bands = cubeBands(threads);
    ColourCells cells;
    const CoveredColours covered(ranges, bands, use, &cells);
    TargetCounts counts;

    // Outside the target, or the whole picture without one.
    const int width = source.width;
    const int height = source.height;
    std::vector<Area> outside;
    if (inside) {
        const PixelRect& t = *inside;
        for (const Area area :
             {Area{0, width, 0, t.y1}, Area{0, t.x1, t.y1, t.y2 + 1},
              Area{t.x2 + 1, width, t.y1, t.y2 + 1}, Area{0, width, t.y2 + 1, height}}) {
            if (area.x0 < area.x1 && area.y0 < area.y1) {
                outside.push_back(area);
            }
        }
    } else {
        outside.push_back({0, width, 0, height});
    }
    cells.clear(bands);
    std::uint32_t* colours = cells.data();
    counts.outside.any = addColours(source, outside, covered, colours, bands);
    countPart(colours, ranges, bands, counts.outside);

    counts.inside.perRange.assign(ranges.size(), 0);
    if (inside) {
        cells.clear(bands);
        const Area target{inside->x1, inside->x2 + 1, inside->y1, inside->y2 + 1};
        counts.inside.any = addColours(source, {&target, 1}, covered, colours, bands);
        countPart(colours, ranges, bands, counts.inside);
    }
    return counts;
}

} // namespace colour::detail
