// Multi-point colour patterns: their texts, and finding them in a picture.

#include "Pattern.h"

#include "BinarizeVector.h"
#include "DeviationSet.h"
#include "RangeTables.h"
#include "RowBands.h"

#include <algorithm>
#include <array>
#include <bit>
#include <thread>
#include <utility>

namespace colour {

// ---- Texts ----------------------------------------------------------------------------------

namespace {

using Token = PatternTextError::Token;
using Kind = PatternTextError::Kind;

std::string errorSummary(PatternTextError::Part part,
                         const std::vector<PatternTextError::Token>& tokens) {
    std::string text = part == PatternTextError::Part::First    ? "bad first colours:"
                       : part == PatternTextError::Part::Points ? "bad points:"
                                                                : "bad pattern file:";
    for (const Token& token : tokens) {
        text += " \"" + token.text + "\"";
    }
    return text;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text, bool blanks) {
    if (!blanks) {
        return text;
    }
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string_view> split(std::string_view text, char separator, bool blanks) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(trimmed(text.substr(start, end - start), blanks));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// RRGGBB or RRGGBB-DRDGDB as a deviation text in upper case; nothing for anything else.
std::optional<std::string> patternColour(std::string_view token) {
    if (IsColourText(token)) {
        return UpperHex(token) + "-000000";
    }
    if (IsDeviationText(token)) {
        return UpperHex(token);
    }
    return std::nullopt;
}

std::vector<std::string> parseSet(std::string_view text, bool blanks) {
    text = trimmed(text, blanks);
    if (text.empty()) {
        throw PatternTextError(PatternTextError::Part::First, {{Kind::NoText, ""}});
    }
    std::vector<std::string> colours;
    std::vector<Token> bad;
    bool emptyPart = false;
    for (const std::string_view part : split(text, '|', blanks)) {
        if (part.empty()) {
            emptyPart = true;
        } else if (std::optional<std::string> colour = patternColour(part)) {
            colours.push_back(std::move(*colour));
        } else {
            bad.push_back({Kind::BadColour, std::string(part)});
        }
    }
    if (emptyPart) {
        // Named once, with the text it is in, however many there are.
        bad.push_back({Kind::EmptyPart, std::string(text)});
    }
    if (!bad.empty()) {
        throw PatternTextError(PatternTextError::Part::First, std::move(bad));
    }
    return colours;
}

std::vector<PatternPoint> parsePoints(std::string_view text, bool blanks) {
    text = trimmed(text, blanks);
    std::vector<PatternPoint> points;
    if (text.empty()) {
        return points;
    }
    std::vector<Token> bad;
    bool emptyPoint = false;
    for (const std::string_view pointText : split(text, ',', blanks)) {
        if (pointText.empty()) {
            emptyPoint = true;
            continue;
        }
        const std::vector<std::string_view> fields = split(pointText, '|', blanks);
        if (fields.size() < 3) {
            bad.push_back({Kind::BadPoint, std::string(pointText)});
            continue;
        }
        PatternPoint point;
        const std::optional<std::int32_t> dx = ParseDecimalInt32(fields[0]);
        const std::optional<std::int32_t> dy = ParseDecimalInt32(fields[1]);
        for (const auto& [value, field] : {std::pair{dx, fields[0]}, std::pair{dy, fields[1]}}) {
            if (!value) {
                bad.push_back({Kind::BadOffset, std::string(field)});
            }
        }
        point.dx = dx.value_or(0);
        point.dy = dy.value_or(0);
        for (std::size_t i = 2; i < fields.size(); ++i) {
            std::string_view field = fields[i];
            if (field.empty()) {
                bad.push_back({Kind::EmptyPart, std::string(pointText)});
                continue;
            }
            if (i == 2 && field.front() == '-') {
                point.negative = true;
                field = trimmed(field.substr(1), blanks);
            }
            if (std::optional<std::string> colour = patternColour(field)) {
                point.colours.push_back(std::move(*colour));
            } else {
                bad.push_back({Kind::BadColour, std::string(fields[i])});
            }
        }
        points.push_back(std::move(point));
    }
    if (emptyPoint) {
        bad.push_back({Kind::EmptyPart, std::string(text)});
    }
    if (!bad.empty()) {
        throw PatternTextError(PatternTextError::Part::Points, std::move(bad));
    }
    return points;
}

} // namespace

PatternTextError::PatternTextError(Part part, std::vector<Token> tokens)
    : std::runtime_error(errorSummary(part, tokens)), part_(part), tokens_(std::move(tokens)) {}

std::vector<std::string> ParsePatternSet(std::string_view text) {
    return parseSet(text, false);
}

std::vector<PatternPoint> ParsePatternPoints(std::string_view text) {
    return parsePoints(text, false);
}

Pattern ParsePattern(std::string_view first, std::string_view points) {
    Pattern pattern;
    pattern.first = ParsePatternSet(first);
    pattern.points = ParsePatternPoints(points);
    return pattern;
}

Pattern ParsePatternFile(std::string_view content) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            end = content.size();
        }
        std::string_view line = content.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (!trimmed(line, true).empty()) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    if (lines.size() > 2) {
        throw PatternTextError(PatternTextError::Part::File,
                               {{Kind::ExtraLines, std::string(trimmed(lines[2], true))}});
    }
    Pattern pattern;
    pattern.first = parseSet(lines.empty() ? std::string_view() : lines[0], true);
    if (lines.size() == 2) {
        pattern.points = parsePoints(lines[1], true);
    }
    return pattern;
}

std::string FormatPatternSet(std::span<const std::string> colours) {
    return JoinDeviationSet(colours);
}

std::string FormatPatternPoints(std::span<const PatternPoint> points) {
    std::string text;
    for (const PatternPoint& point : points) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(point.dx) + '|' + std::to_string(point.dy) + '|';
        if (point.negative) {
            text += '-';
        }
        text += JoinDeviationSet(point.colours);
    }
    return text;
}

// ---- Scan orders ----------------------------------------------------------------------------

namespace {

PixelRect orderedRegion(const FindOptions& options, int width, int height) {
    PixelRect r = options.region.value_or(PixelRect{0, 0, width - 1, height - 1});
    if (r.x1 > r.x2) {
        std::swap(r.x1, r.x2);
    }
    if (r.y1 > r.y2) {
        std::swap(r.y1, r.y2);
    }
    return r;
}

// The scan order as a key compared from its first field: smaller comes first.
struct OrderKey {
    int dir;
    std::int64_t centreX2; // X1 + X2: twice the centre, so that halves stay whole
    std::int64_t centreY2;

    std::array<std::int64_t, 3> operator()(const PixelPoint& p) const {
        const std::int64_t x = p.x;
        const std::int64_t y = p.y;
        switch (dir) {
        case 1:
            return {-y, x, 0};
        case 2:
            return {y, -x, 0};
        case 3:
            return {-y, -x, 0};
        case 4: {
            const std::int64_t ddx = 2 * x - centreX2;
            const std::int64_t ddy = 2 * y - centreY2;
            return {ddx * ddx + ddy * ddy, y, x};
        }
        case 5:
            return {x, y, 0};
        case 6:
            return {-x, y, 0};
        case 7:
            return {x, -y, 0};
        case 8:
            return {-x, -y, 0};
        default:
            return {y, x, 0};
        }
    }
};

OrderKey orderKey(const FindOptions& options, int width, int height) {
    const PixelRect r = orderedRegion(options, width, height);
    const int dir = options.dir >= 0 && options.dir < kScanOrders ? options.dir : 0;
    return {dir, std::int64_t{r.x1} + r.x2, std::int64_t{r.y1} + r.y2};
}

} // namespace

bool ScansBefore(const PixelPoint& a, const PixelPoint& b, const FindOptions& options, int width,
                 int height) {
    const OrderKey key = orderKey(options, width, height);
    return key(a) < key(b);
}

void PutInScanOrder(std::vector<PixelPoint>& matches, const FindOptions& options, int width,
                    int height) {
    const OrderKey key = orderKey(options, width, height);
    auto before = [&](const PixelPoint& a, const PixelPoint& b) { return key(a) < key(b); };
    if (key.dir != 0) {
        if (options.limit < matches.size()) {
            std::partial_sort(matches.begin(),
                              matches.begin() + static_cast<std::ptrdiff_t>(options.limit),
                              matches.end(), before);
        } else {
            std::sort(matches.begin(), matches.end(), before);
        }
    }
    if (options.limit < matches.size()) {
        matches.resize(options.limit);
    }
}

// ---- Matching -------------------------------------------------------------------------------

namespace {

struct CompiledPoint {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    bool negative = false;
    detail::ByteRanges ranges;
};

// Where the first colour may lie so that a point's pixel stays inside the allowed area, for
// one axis: [lo, hi] shifted back by the offset, within [first, last]; empty when lo > hi.
std::pair<std::int64_t, std::int64_t> shiftedSpan(std::int64_t lo, std::int64_t hi,
                                                  std::int64_t offset) {
    return {lo - offset, hi - offset};
}

} // namespace

struct PatternMatcher::State {
    std::vector<TColorFw> first;
    detail::RangeMasks firstMasks;
    // The vector scan for the first colour: byte ranges for a few colours, nibble tables for
    // more, neither where the processor has no vector loop.
    std::optional<detail::ByteRanges> bytes;
    std::optional<detail::NibbleTables> nibbles;
    // The points, those that admit the fewest colours first, so that at most candidates the
    // first point checked already fails.
    std::vector<CompiledPoint> points;

    explicit State(const Pattern& pattern) : first(ToColorFws(pattern.first)), firstMasks(first) {
        if (!first.empty() && detail::vectorLoopAvailable()) {
            if (first.size() <= detail::ByteRanges::maxRanges) {
                bytes.emplace(first);
            } else if (first.size() <= detail::NibbleTables::maxRanges) {
                nibbles.emplace(first);
            }
        }
        std::vector<std::pair<double, CompiledPoint>> ranked;
        for (const PatternPoint& point : pattern.points) {
            CompiledPoint compiled{point.dx, point.dy, point.negative,
                                   detail::ByteRanges(ToColorFws(point.colours))};
            double admitted = 0; // colours admitted, overlaps counted twice
            for (const detail::ByteRanges::Range& range : compiled.ranges.ranges()) {
                admitted +=
                    (range.width[0] + 1.0) * (range.width[1] + 1.0) * (range.width[2] + 1.0);
            }
            // A negative point holds where its colours do not.
            const double holding = point.negative ? 16777216.0 - admitted : admitted;
            ranked.emplace_back(holding, std::move(compiled));
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [holding, point] : ranked) {
            points.push_back(std::move(point));
        }
    }

    // Scratch space for searching rows, kept from row to row.
    struct RowScratch {
        std::vector<std::uint32_t> bits; // bit i % 32 of word i / 32: pixel i admitted
        std::vector<int> admitted;       // the admitted pixels, in order
    };

    // The search of one picture with one set of options: where the first colour is looked
    // for, and where each point's pixel may lie.
    struct Search {
        const State& state;
        const ImageView& image;
        PixelRect area{};      // clipped region for the first colour
        bool possible = false; // some pixel of the area can match at all
        // Each point as checked at a candidate: the byte offset of its pixel and its ranges,
        // side by side.
        struct Check {
            std::ptrdiff_t offset = 0;
            const detail::ByteRanges* ranges = nullptr;
            bool negative = false;
        };
        std::vector<Check> checks;
        // The first colour's x and y for which every point's pixel lies where it must.
        std::int64_t xLo = 0, xHi = -1, yLo = 0, yHi = -1;

        Search(const State& s, const ImageView& view, const FindOptions& options)
            : state(s), image(view) {
            if (view.empty() || s.first.empty()) {
                return;
            }
            const PixelRect region = orderedRegion(options, view.width, view.height);
            const std::optional<PixelRect> clipped = ClipToImage(region, view.width, view.height);
            if (!clipped) {
                return;
            }
            area = *clipped;
            // Every point's pixel inside the picture (or, strictly, the region in it).
            const PixelRect allowed =
                options.strictRegion ? area : PixelRect{0, 0, view.width - 1, view.height - 1};
            xLo = area.x1;
            xHi = area.x2;
            yLo = area.y1;
            yHi = area.y2;
            for (const CompiledPoint& point : s.points) {
                const auto [x1, x2] = shiftedSpan(allowed.x1, allowed.x2, point.dx);
                const auto [y1, y2] = shiftedSpan(allowed.y1, allowed.y2, point.dy);
                xLo = std::max(xLo, x1);
                xHi = std::min(xHi, x2);
                yLo = std::max(yLo, y1);
                yHi = std::min(yHi, y2);
                checks.push_back({static_cast<std::ptrdiff_t>(point.dy) * view.stride +
                                      static_cast<std::ptrdiff_t>(point.dx) * 3,
                                  &point.ranges, point.negative});
            }
            possible = xLo <= xHi && yLo <= yHi;
        }

        // The points at (x, y), whose first colour is known to be admitted and which lies
        // within [xLo, xHi] x [yLo, yHi].
        bool pointsHold(const std::uint8_t* at) const {
            for (const Check& check : checks) {
                if (check.ranges->admits(at + check.offset) == check.negative) {
                    return false;
                }
            }
            return true;
        }

        // Calls visit(x) for the first-colour pixels of row y in [xLo, xHi] where the points
        // hold, left to right (or right to left); stops when visit returns false. Returns
        // false when stopped.
        template <typename Visit>
        bool row(int y, bool rightToLeft, RowScratch& scratch, const Visit& visit) const {
            const int x0 = static_cast<int>(xLo);
            const int count = static_cast<int>(xHi - xLo + 1);
            std::vector<std::uint32_t>& bits = scratch.bits;
            // Whole 64-bit words, read below two at a time.
            bits.assign(static_cast<std::size_t>(count + 63) / 64 * 2, 0);
            const std::uint8_t* in = image.row(y) + static_cast<std::ptrdiff_t>(x0) * 3;
            int done = 0;
            if (state.bytes) {
                done = detail::admittedBitsVector(*state.bytes, in, count, bits.data());
            } else if (state.nibbles) {
                done = detail::admittedBitsVector(*state.nibbles, in, count, bits.data());
            }
            for (int i = done; i < count; ++i) {
                if (state.firstMasks.admits(in + 3 * i)) {
                    bits[static_cast<std::size_t>(i) / 32] |= 1u << (i % 32);
                }
            }
            // The admitted pixels in a list. Where few are admitted, a branch for each word
            // or each pixel would be mispredicted about as often as taken, and cost more than
            // all else: the first four of a word are taken without one (writing one place past
            // the last when there are fewer), the rare others with one.
            std::vector<int>& admitted = scratch.admitted;
            if (admitted.size() < static_cast<std::size_t>(count) + 1) {
                admitted.resize(static_cast<std::size_t>(count) + 1);
            }
            int* const out = admitted.data();
            int found = 0;
            for (std::size_t w = 0; w < bits.size(); w += 2) {
                std::uint64_t word = bits[w] | std::uint64_t{bits[w + 1]} << 32;
                const int base = static_cast<int>(w) * 32;
                for (int k = 0; k < 4; ++k) {
                    out[found] = base + std::countr_zero(word);
                    found += word != 0 ? 1 : 0;
                    word &= word - 1;
                }
                for (; word != 0; word &= word - 1) {
                    out[found++] = base + std::countr_zero(word);
                }
            }
            for (int n = 0; n < found; ++n) {
                const int i = out[rightToLeft ? found - 1 - n : n];
                if (pointsHold(in + 3 * i) && !visit(x0 + i)) {
                    return false;
                }
            }
            return true;
        }
    };

    // Every match of rows [first, end) of the search area, in row order.
    void matchesInRows(const Search& search, int first, int end,
                       std::vector<PixelPoint>& out) const {
        RowScratch scratch;
        for (int y = first; y < end; ++y) {
            search.row(y, false, scratch, [&](int x) {
                out.push_back({x, y});
                return true;
            });
        }
    }

    std::vector<PixelPoint> allInRowOrder(const Search& search, unsigned threads) const {
        std::vector<PixelPoint> all;
        if (!search.possible) {
            return all;
        }
        const int y0 = static_cast<int>(search.yLo);
        const int rows = static_cast<int>(search.yHi - search.yLo + 1);
        const std::size_t pixels =
            static_cast<std::size_t>(rows) * static_cast<std::size_t>(search.xHi - search.xLo + 1);
        threads = threads != 0 ? threads : std::thread::hardware_concurrency();
        const std::size_t useful = std::max<std::size_t>(1, pixels >> 16);
        const unsigned bands = static_cast<unsigned>(
            std::clamp<std::size_t>(std::min<std::size_t>(threads, useful), 1, rows));
        if (bands == 1) {
            matchesInRows(search, y0, y0 + rows, all);
            return all;
        }
        // Each band keeps its own matches, joined in the bands' order (ForRowBands numbers
        // them by their first row).
        std::vector<std::vector<PixelPoint>> perBand(bands);
        ForRowBands(rows, bands, [&](int first, int end) {
            unsigned band = 0;
            while (band + 1 < bands && static_cast<long long>(rows) * (band + 1) / bands <= first) {
                ++band;
            }
            matchesInRows(search, y0 + first, y0 + end, perBand[band]);
        });
        for (std::vector<PixelPoint>& part : perBand) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }
};

PatternMatcher::PatternMatcher(const Pattern& pattern) : state_(std::make_unique<State>(pattern)) {}
PatternMatcher::~PatternMatcher() = default;
PatternMatcher::PatternMatcher(PatternMatcher&&) noexcept = default;
PatternMatcher& PatternMatcher::operator=(PatternMatcher&&) noexcept = default;

bool PatternMatcher::matchesAt(const ImageView& image, int x, int y,
                               const FindOptions& options) const {
    const State::Search search(*state_, image, options);
    if (!search.possible || x < search.xLo || x > search.xHi || y < search.yLo || y > search.yHi) {
        return false;
    }
    const std::uint8_t* at = image.row(y) + static_cast<std::ptrdiff_t>(x) * 3;
    return state_->firstMasks.admits(at) && search.pointsHold(at);
}

std::optional<PixelPoint> PatternMatcher::findFirst(const ImageView& image,
                                                    const FindOptions& options) const {
    const State::Search search(*state_, image, options);
    if (!search.possible) {
        return std::nullopt;
    }
    const int dir = options.dir >= 0 && options.dir < kScanOrders ? options.dir : 0;
    if (dir <= 3) {
        // Row orders stop at the first match.
        const bool bottomUp = dir == 1 || dir == 3;
        const bool rightToLeft = dir == 2 || dir == 3;
        State::RowScratch scratch;
        std::optional<PixelPoint> found;
        const int top = static_cast<int>(search.yLo);
        const int bottom = static_cast<int>(search.yHi);
        for (int n = 0; n <= bottom - top && !found; ++n) {
            const int y = bottomUp ? bottom - n : top + n;
            search.row(y, rightToLeft, scratch, [&](int x) {
                found = PixelPoint{x, y};
                return false;
            });
        }
        return found;
    }
    const std::vector<PixelPoint> all = state_->allInRowOrder(search, options.threads);
    if (all.empty()) {
        return std::nullopt;
    }
    const OrderKey key = orderKey(options, image.width, image.height);
    return *std::min_element(all.begin(), all.end(), [&](const PixelPoint& a, const PixelPoint& b) {
        return key(a) < key(b);
    });
}

std::vector<PixelPoint> PatternMatcher::findAll(const ImageView& image,
                                                const FindOptions& options) const {
    const State::Search search(*state_, image, options);
    std::vector<PixelPoint> all = state_->allInRowOrder(search, options.threads);
    PutInScanOrder(all, options, image.width, image.height);
    return all;
}

std::uint64_t PatternMatcher::countAll(const ImageView& image, const FindOptions& options) const {
    const State::Search search(*state_, image, options);
    return state_->allInRowOrder(search, options.threads).size();
}

std::optional<PixelPoint> FindFirst(const ImageView& image, const Pattern& pattern,
                                    const FindOptions& options) {
    return PatternMatcher(pattern).findFirst(image, options);
}

std::vector<PixelPoint> FindAll(const ImageView& image, const Pattern& pattern,
                                const FindOptions& options) {
    return PatternMatcher(pattern).findAll(image, options);
}

PatternCounts CountPatternColours(const ImageView& image, const Pattern& pattern,
                                  unsigned threads) {
    const CountOptions options{.threads = threads};
    PatternCounts counts;
    counts.first = CountMatches(image, ToColorFws(pattern.first), options).any;
    for (const PatternPoint& point : pattern.points) {
        counts.points.push_back(CountMatches(image, ToColorFws(point.colours), options).any);
    }
    return counts;
}

} // namespace colour
