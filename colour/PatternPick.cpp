// Choosing a pattern's first colour and points automatically.

#include "PatternPick.h"

#include "DeviationSet.h"
#include "RowBands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <utility>

namespace colour {

namespace {

// Picks a first colour and a few points inside a target so that the pattern matches as little else
// as possible in the given pictures. PickPattern gathers the target's distinct colours,
// countEverywhere ranks them from rare to common, and a Builder grows one pattern for each of the
// rarest few. It adds points greedily, each ruling out places where the pattern still matches,
// then drops those that proved needless. The best pattern is counted again with PatternMatcher for
// the reported figures. The target's picture has to be number 0 in the list of pictures, and a
// progress callback that returns false ends the work without a result.
std::uint32_t rgbAt(const ImageView& image, int x, int y) {
    const std::uint8_t* p = image.row(y) + static_cast<std::ptrdiff_t>(x) * 3;
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

// The box a colour with the pick's deviation admits.
struct Box {
    int lo[3];
    int hi[3];

    bool admits(std::uint32_t rgb) const {
        const int c[3] = {static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF),
                          static_cast<int>(rgb & 0xFF)};
        for (int k = 0; k < 3; ++k) {
            if (c[k] < lo[k] || c[k] > hi[k]) {
                return false;
            }
        }
        return true;
    }
};

struct Deviation {
    int d[3];

    Box boxOf(std::uint32_t rgb) const {
        const int c[3] = {static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF),
                          static_cast<int>(rgb & 0xFF)};
        Box box{};
        for (int k = 0; k < 3; ++k) {
            // The limits are not cut to 0 and 255: channel 250 with deviation 10 gives 240 to 260.
            // That does no harm, as they are only compared with channels, which stay within a
            // byte.
            box.lo[k] = c[k] - d[k];
            box.hi[k] = c[k] + d[k];
        }
        return box;
    }
    std::string textOf(std::uint32_t rgb) const {
        // Thirteen characters and the terminator fit, as the colour has 24 bits and PickPattern
        // clamps each deviation to 0 to 255. Colour FF8000 with deviations 16, 0 and 8 gives
        // "FF8000-100008".
        char text[16];
        std::snprintf(text, sizeof text, "%06X-%02X%02X%02X", rgb, static_cast<unsigned>(d[0]),
                      static_cast<unsigned>(d[1]), static_cast<unsigned>(d[2]));
        return text;
    }
};

// A place where the pattern chosen so far still matches, besides the target's.
struct Place {
    // An index into the list of pictures, where 0 is the target's own. The x and y beside it are
    // where the first colour lies; points are offsets from there.
    std::uint32_t picture;
    int x;
    int y;
};

// One point of a pattern being built: its offset, sign and the box of its one colour.
struct Choice {
    int dx = 0;
    int dy = 0;
    bool negative = false;
    std::uint32_t rgb = 0;
    Box box{};

    // Tells whether the pattern can still match at this place as far as this point goes. A
    // positive point needs its box to admit the pixel, a negative one needs it not to. A point
    // that falls outside the picture fails with either sign, so it rules the place out.
    bool holds(std::span<const ImageView> pictures, const Place& place) const {
        const ImageView& picture = pictures[place.picture];
        // Summed in 64 bits, so the bounds are tested on the true position and not on an
        // overflowed int.
        const long long x = static_cast<long long>(place.x) + dx;
        const long long y = static_cast<long long>(place.y) + dy;
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
            return false;
        }
        return box.admits(rgbAt(picture, static_cast<int>(x), static_cast<int>(y))) != negative;
    }
};

// The distinct colours of the target, with the first place each occurs (in row order).
struct TargetColour {
    std::uint32_t rgb;
    PixelPoint first;
    std::uint64_t everywhere = 0; // pixels it admits over all the pictures
};

// Open addressing from a 24-bit colour to its number among the target's colours.
class ColourIndex {
public:
    explicit ColourIndex(std::span<const TargetColour> colours) {
        std::size_t size = 16;
        // A power of two lets the mask stand in for a modulo, and at least half the slots stay
        // empty, so a probe for an absent colour comes to an end. A hundred colours get 256 slots.
        while (size < colours.size() * 2) {
            size *= 2;
        }
        mask_ = size - 1;
        slots_.assign(size, empty);
        for (std::size_t i = 0; i < colours.size(); ++i) {
            std::size_t at = hash(colours[i].rgb);
            while (slots_[at] != empty) {
                at = (at + 1) & mask_;
            }
            // The colour sits in the high half and its number in the low half. No entry can equal
            // the empty marker, because a 24-bit colour never fills the high half with ones.
            slots_[at] = std::uint64_t{colours[i].rgb} << 32 | i;
        }
    }
    std::optional<std::size_t> find(std::uint32_t rgb) const {
        for (std::size_t at = hash(rgb);; at = (at + 1) & mask_) {
            const std::uint64_t slot = slots_[at];
            if (slot == empty) {
                return std::nullopt;
            }
            if (slot >> 32 == rgb) {
                return static_cast<std::size_t>(slot & 0xFFFFFFFF);
            }
        }
    }

private:
    static constexpr std::uint64_t empty = ~std::uint64_t{0};
    std::size_t hash(std::uint32_t rgb) const {
        // The product wraps at 32 bits by design. Its lowest byte is the least mixed part, so it
        // is shifted away before the mask is applied.
        return static_cast<std::size_t>((rgb * 0x9E3779B1u) >> 8) & mask_;
    }
    std::size_t mask_ = 0;
    std::vector<std::uint64_t> slots_;
};

unsigned threadCount(unsigned requested) {
    // hardware_concurrency may return 0 when the number is not known, so at least one thread is
    // forced.
    const unsigned threads = requested != 0 ? requested : std::thread::hardware_concurrency();
    return std::max(threads, 1u);
}

// Every target colour's pixels over all the pictures: exact colours first, through a bit per
// colour of the cube; with a deviation, the rarest of them are then counted as the boxes they
// stand for.
void countEverywhere(std::vector<TargetColour>& colours, std::span<const ImageView> pictures,
                     const Deviation& deviation, unsigned threads) {
    // 2^18 words of 64 bits hold one bit for each of the 2^24 colours: the upper 18 bits of a
    // colour choose the word, the lower 6 the bit. Pixels of other colours are turned away by this
    // test without a hash lookup.
    std::vector<std::uint64_t> bits(std::size_t{1} << 18, 0);
    for (const TargetColour& colour : colours) {
        bits[colour.rgb >> 6] |= std::uint64_t{1} << (colour.rgb & 63);
    }
    const ColourIndex index(colours);
    std::vector<std::uint64_t> counts(colours.size(), 0);
    for (const ImageView& picture : pictures) {
        // There are no more bands than rows. The height must be at least 1 for the clamp to be
        // valid, which holds because PickPattern leaves empty pictures out.
        const unsigned bands =
            std::clamp<unsigned>(threadCount(threads), 1, static_cast<unsigned>(picture.height));
        // Each band counts into its own vector, so the threads need no lock; the sums are made
        // after all bands are done.
        std::vector<std::vector<std::uint64_t>> perBand(bands,
                                                        std::vector<std::uint64_t>(colours.size()));
        ForRowBands(picture.height, bands, [&](int first, int end) {
            unsigned band = 0;
            // Recovers the band's number from its first row, taking band i to start at height * i
            // / bands. With 10 rows in 4 bands the starts are 0, 2, 5 and 7, so first = 5 gives
            // band 2. The split in ForRowBands has to agree with this formula.
            while (band + 1 < bands &&
                   static_cast<long long>(picture.height) * (band + 1) / bands <= first) {
                ++band;
            }
            std::vector<std::uint64_t>& mine = perBand[band];
            for (int y = first; y < end; ++y) {
                const std::uint8_t* p = picture.row(y);
                for (int x = 0; x < picture.width; ++x, p += 3) {
                    const std::uint32_t rgb =
                        std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
                    if (bits[rgb >> 6] >> (rgb & 63) & 1) {
                        // The lookup cannot come back empty, as the bits and the index were filled
                        // from the same colours.
                        ++mine[*index.find(rgb)];
                    }
                }
            }
        });
        for (const std::vector<std::uint64_t>& band : perBand) {
            for (std::size_t i = 0; i < counts.size(); ++i) {
                counts[i] += band[i];
            }
        }
    }
    // Has to come before the sort: the counts and the index go by the positions the colours had
    // when the index was built.
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i].everywhere = counts[i];
    }
    // Ties go to the colour that occurs first in the target. Two colours never share a first
    // place, so the order is total and the sort gives the same result each time.
    auto rarer = [](const TargetColour& a, const TargetColour& b) {
        return a.everywhere != b.everywhere ? a.everywhere < b.everywhere
               : a.first.y != b.first.y     ? a.first.y < b.first.y
                                            : a.first.x < b.first.x;
    };
    std::sort(colours.begin(), colours.end(), rarer);
    // Without a deviation a box holds just its own colour, so the exact counts are final.
    if (deviation.d[0] == 0 && deviation.d[1] == 0 && deviation.d[2] == 0) {
        return;
    }
    // The rarest exact colours, counted as boxes in one pass a picture.
    const std::size_t boxed = std::min<std::size_t>(colours.size(), 32);
    std::vector<TColorFw> ranges;
    for (std::size_t i = 0; i < boxed; ++i) {
        ranges.push_back(DeviationToColorFw(deviation.textOf(colours[i].rgb)));
    }
    std::vector<std::uint64_t> boxCounts(boxed, 0);
    for (const ImageView& picture : pictures) {
        const MatchCounts c = CountMatches(picture, ranges, CountOptions{.threads = threads});
        for (std::size_t i = 0; i < boxed; ++i) {
            boxCounts[i] += c.perRange[i];
        }
    }
    for (std::size_t i = 0; i < boxed; ++i) {
        colours[i].everywhere = boxCounts[i];
    }
    std::sort(colours.begin(), colours.begin() + static_cast<std::ptrdiff_t>(boxed), rarer);
}

// A pattern built for one first colour.
struct Built {
    // Where the first colour lies in the target's picture; the offsets of the points are relative
    // to it.
    PixelPoint at;
    std::uint32_t firstRgb = 0;
    std::vector<Choice> points;
    std::uint64_t falseMatches = 0;
};

// Fewer false matches come first, then fewer points: no false match with three points beats one
// false match with a single point. Equal patterns compare as not better, so the one tried earlier
// stays.
bool better(const Built& a, const Built& b) {
    if (a.falseMatches != b.falseMatches) {
        return a.falseMatches < b.falseMatches;
    }
    return a.points.size() < b.points.size();
}

class Builder {
public:
    // The pictures are held as a span, so the caller's list has to outlive the builder.
    Builder(std::span<const ImageView> pictures, const PixelRect& target,
            const Deviation& deviation, const PickOptions& options)
        : pictures_(pictures), target_(target), deviation_(deviation), options_(options) {}

    // The pattern for the first colour `colour`; nothing when cancelled.
    std::optional<Built> build(const TargetColour& colour, const PickProgress& progress) {
        Built built;
        built.at = colour.first;
        built.firstRgb = colour.rgb;
        std::vector<Place> all = firstColourPlaces(colour);
        // The full list is kept beside the shrinking one, because dropUnneeded has to test places
        // that points ruled out earlier.
        std::vector<Place> left = all;
        while (!left.empty() && built.points.size() < options_.maxPoints) {
            // Asked once a round so that a long build can be cancelled. The 0 is a placeholder:
            // PickPattern's callback ignores it and reports its own figure.
            if (progress && !progress(0)) {
                return std::nullopt;
            }
            const std::optional<Choice> choice = bestChoice(built.at, left);
            if (!choice) {
                break; // nothing inside the target tells the places left from it
            }
            // A choice rules out at least one sampled place, and the sample is drawn from `left`,
            // so `left` gets shorter every round. The target itself always goes on matching, since
            // a positive point takes its colour from the target and a negative one must not admit
            // the target's pixel.
            built.points.push_back(*choice);
            std::erase_if(left,
                          [&](const Place& place) { return !choice->holds(pictures_, place); });
        }
        // Set before the pruning, which uses it as the limit that dropping a point may not exceed.
        built.falseMatches = left.size();
        dropUnneeded(built, all);
        return built;
    }

private:
    // Every place the first colour admits, but the target's own.
    std::vector<Place> firstColourPlaces(const TargetColour& colour) const {
        Pattern first;
        first.first = {deviation_.textOf(colour.rgb)};
        const PatternMatcher matcher(first);
        FindOptions find;
        find.threads = options_.threads;
        std::vector<Place> places;
        for (std::size_t k = 0; k < pictures_.size(); ++k) {
            for (const PixelPoint& p : matcher.findAll(pictures_[k], find)) {
                // The same coordinates in another picture are a false match, so only picture 0 can
                // hold the target's own place.
                if (k != 0 || p != colour.first) {
                    places.push_back({static_cast<std::uint32_t>(k), p.x, p.y});
                }
            }
        }
        return places;
    }

    // The point inside the target that rules out the most of `left` (scored on an even
    // sample of it), positive or negative; nothing when none rules out any.
    std::optional<Choice> bestChoice(const PixelPoint& at, const std::vector<Place>& left) const {
        constexpr std::size_t sampleSize = 192;
        std::vector<Place> sample;
        if (left.size() <= sampleSize) {
            sample = left;
        } else {
            for (std::size_t i = 0; i < sampleSize; ++i) {
                // Spreads the sample over the whole list, which is ordered by picture: of 1000
                // places it takes 0, 5, 10 and so on up to 994. The product comes before the
                // division to keep the steps even.
                sample.push_back(left[i * left.size() / sampleSize]);
            }
        }
        const ImageView& image = pictures_[0];
        const int rows = target_.y2 - target_.y1 + 1;
        const unsigned bands =
            std::clamp<unsigned>(threadCount(options_.threads), 1, static_cast<unsigned>(rows));
        struct Best {
            std::size_t ruledOut = 0;
            Choice choice;
            long long order = 0; // the offset's place in the target, to break ties alike
        };
        std::vector<Best> perBand(bands);
        ForRowBands(rows, bands, [&](int first, int end) {
            unsigned band = 0;
            while (band + 1 < bands && static_cast<long long>(rows) * (band + 1) / bands <= first) {
                ++band;
            }
            Best& best = perBand[band];
            for (int row = first; row < end; ++row) {
                const int y = target_.y1 + row;
                for (int x = target_.x1; x <= target_.x2; ++x) {
                    // Offset (0, 0) is the first colour's own pixel, which its box already admits
                    // at every place left, so a point there would rule out nothing.
                    if (x == at.x && y == at.y) {
                        continue;
                    }
                    // x is not made relative to the target's left edge, but that shifts every
                    // order by the same amount and leaves the comparisons unchanged.
                    const long long order =
                        static_cast<long long>(row) * (target_.x2 - target_.x1 + 1) + x;
                    Choice positive;
                    positive.dx = x - at.x;
                    positive.dy = y - at.y;
                    positive.rgb = rgbAt(image, x, y);
                    positive.box = deviation_.boxOf(positive.rgb);
                    const std::size_t ruledOut = countRuledOut(positive, sample);
                    consider(best, ruledOut, positive, order);
                    // Nothing can rule out more than the whole sample, so the negative points of
                    // this offset need no test.
                    if (ruledOut == sample.size()) {
                        continue;
                    }
                    // A negative point of a colour found at this offset in the places left,
                    // one the target's own pixel there is not admitted by.
                    const std::size_t tried = std::min<std::size_t>(sample.size(), 4);
                    // Up to four places are spread over the sample, 0, 48, 96 and 144 of 192, as
                    // each candidate costs a pass over the whole sample.
                    for (std::size_t s = 0; s < tried; ++s) {
                        const Place& place = sample[s * sample.size() / tried];
                        const ImageView& picture = pictures_[place.picture];
                        const long long px = static_cast<long long>(place.x) + positive.dx;
                        const long long py = static_cast<long long>(place.y) + positive.dy;
                        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) {
                            continue;
                        }
                        Choice negative = positive;
                        negative.negative = true;
                        negative.rgb = rgbAt(picture, static_cast<int>(px), static_cast<int>(py));
                        negative.box = deviation_.boxOf(negative.rgb);
                        // A negative box that admits the target's own pixel would make the pattern
                        // reject the target.
                        if (negative.box.admits(positive.rgb)) {
                            continue;
                        }
                        consider(best, countRuledOut(negative, sample), negative, order);
                    }
                }
            }
        });
        Best best;
        // On a tie the lowest order wins. Within a band the first offset to reach the top score
        // stays as well, so the choice does not depend on the number of threads.
        for (const Best& band : perBand) {
            if (band.ruledOut > best.ruledOut ||
                (band.ruledOut == best.ruledOut && band.ruledOut > 0 && band.order < best.order)) {
                best = band;
            }
        }
        if (best.ruledOut == 0) {
            return std::nullopt;
        }
        return best.choice;
    }

    template <typename Best>
    static void consider(Best& best, std::size_t ruledOut, const Choice& choice, long long order) {
        // A positive point is preferred to a negative one that rules out no more.
        if (ruledOut > best.ruledOut) {
            best.ruledOut = ruledOut;
            best.choice = choice;
            best.order = order;
        }
    }

    std::size_t countRuledOut(const Choice& choice, const std::vector<Place>& places) const {
        std::size_t ruledOut = 0;
        for (const Place& place : places) {
            ruledOut += choice.holds(pictures_, place) ? 0 : 1;
        }
        return ruledOut;
    }

    // Drops each point, latest first, whose absence lets no more places match.
    void dropUnneeded(Built& built, const std::vector<Place>& all) const {
        // Pruning looks at every place of the first colour once a point; where there are too
        // many, the greedy choice is kept as it is.
        constexpr std::size_t maxPlaces = 1 << 19;
        // A single point is always needed, as it ruled out something when chosen. The limit is
        // 2^22 pairs of place and point: a million places are pruned with 4 points but not with 5.
        if (built.points.size() < 2 || all.size() * built.points.size() > maxPlaces * 8) {
            return;
        }
        // A later point can make an earlier one needless. If the first rules out places 1 to 4,
        // the second 1, 2 and 5, and the third 3, 4 and 6, the last two cover everything and the
        // first is dropped. Counting down keeps the lower positions valid after a removal.
        for (std::size_t i = built.points.size(); i-- > 0;) {
            std::vector<Choice> without = built.points;
            without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
            std::uint64_t matching = 0;
            for (const Place& place : all) {
                const bool holds =
                    std::all_of(without.begin(), without.end(),
                                [&](const Choice& c) { return c.holds(pictures_, place); });
                matching += holds ? 1 : 0;
                // One place too many settles that the point is needed, so the rest need not be
                // looked at.
                if (matching > built.falseMatches) {
                    break;
                }
            }
            if (matching <= built.falseMatches) {
                built.points = std::move(without);
                // Fewer points can never match fewer places, so this count equals the old one and
                // pruning never changes the false matches.
                built.falseMatches = matching;
            }
        }
    }

    std::span<const ImageView> pictures_;
    PixelRect target_;
    Deviation deviation_;
    PickOptions options_;
};

} // namespace

std::optional<PatternPick> PickPattern(const ImageView& image, PixelRect target,
                                       std::span<const ImageView> against,
                                       const PickOptions& options, const PickProgress& progress) {
    // A target partly outside the picture is cut to it; one wholly outside is refused by the
    // exception below.
    const std::optional<PixelRect> clipped = ClipToImage(target, image.width, image.height);
    if (image.empty() || !clipped) {
        throw std::invalid_argument("the target holds no pixel of the picture");
    }
    const Deviation deviation{{std::clamp(options.deviationR, 0, 255),
                               std::clamp(options.deviationG, 0, 255),
                               std::clamp(options.deviationB, 0, 255)}};
    // The target's picture goes first, because the builder treats picture 0 as the one holding the
    // target. Empty pictures are left out, so positions here may differ from those in `against`.
    std::vector<ImageView> pictures{image};
    for (const ImageView& other : against) {
        if (!other.empty()) {
            pictures.push_back(other);
        }
    }

    // The target's colours, each with its first place in row order.
    std::vector<TargetColour> colours;
    {
        std::vector<std::pair<std::uint32_t, PixelPoint>> seen;
        for (int y = clipped->y1; y <= clipped->y2; ++y) {
            for (int x = clipped->x1; x <= clipped->x2; ++x) {
                seen.push_back({rgbAt(image, x, y), {x, y}});
            }
        }
        // Sorting by colour alone and stably keeps row order within a colour, so the first entry
        // of each run is the colour's first place.
        std::stable_sort(seen.begin(), seen.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if (i == 0 || seen[i].first != seen[i - 1].first) {
                colours.push_back({seen[i].first, seen[i].second, 0});
            }
        }
    }
    countEverywhere(colours, pictures, deviation, options.threads);
    if (progress && !progress(0.1)) {
        return std::nullopt;
    }

    // The rarest first colours are tried, and the best pattern of them kept: unique with the
    // fewest points, or else the one with the fewest false matches.
    constexpr std::size_t tries = 4;
    Builder builder(pictures, *clipped, deviation, options);
    std::optional<Built> best;
    const std::size_t tried = std::min(tries, colours.size());
    for (std::size_t i = 0; i < tried; ++i) {
        // Progress moves from 0.1 towards 0.95 by first colours tried: with four of them it stands
        // at 0.1, 0.3125, 0.525 and 0.7375.
        const double done = 0.1 + 0.85 * static_cast<double>(i) / static_cast<double>(tried);
        const std::optional<Built> built =
            builder.build(colours[i], [&](double) { return !progress || progress(done); });
        if (!built) {
            return std::nullopt;
        }
        // The colours come rarest first, so on equal patterns the rarer first colour is kept. The
        // target has at least one pixel, so `best` is set after the first round.
        if (!best || better(*built, *best)) {
            best = built;
        }
        // A unique first colour needs no points; nothing can do better.
        if (best->falseMatches == 0 && best->points.empty()) {
            break;
        }
    }

    PatternPick pick;
    pick.at = best->at;
    pick.pattern.first = {deviation.textOf(best->firstRgb)};
    for (const Choice& choice : best->points) {
        pick.pattern.points.push_back(
            {choice.dx, choice.dy, choice.negative, {deviation.textOf(choice.rgb)}});
    }
    // The figures as a script would find them.
    const PatternMatcher matcher(pick.pattern);
    FindOptions find;
    find.threads = options.threads;
    pick.matches = matcher.countAll(image, find);
    for (const ImageView& other : against) {
        // An empty picture gets a 0 instead of being skipped, so the entries line up with
        // `against`.
        pick.againstEach.push_back(other.empty() ? 0 : matcher.countAll(other, find));
        pick.against += pick.againstEach.back();
    }
    if (progress && !progress(1.0)) {
        return std::nullopt;
    }
    return pick;
}

} // namespace colour
