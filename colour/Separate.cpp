// Separating target colours from background colours with few deviation texts.
//
// The work runs in three steps. The target colours that never occur outside are cut into the
// luminance groups of the segmented deviation; a group whose box catches background is split
// in two, again and again, until every part's box is clean. Then boxes are merged, smallest
// merged box first, wherever the merged box still catches no background (or stays within the
// budget). Last, boxes are taken greedily by the target pixels they add, which drops boxes that
// others already cover and applies the cap on ranges.
//
// A deviation text cannot stand for every box: per channel its range is centre - deviation to
// centre + deviation, an even span, unless the range is cut off at 0 or reaches past 255. A box
// is therefore always checked in the shape its text really matches.

#include "Separate.h"
#include "ColourCube.h"
#include "CubeMatch.h"
#include "DeviationSet.h"
#include "HexDigits.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <queue>
#include <unordered_set>
#include <utility>

namespace colour {

using detail::channelOf;
using detail::ColourBox;
using detail::ColourCube;

std::string RgbText(std::uint32_t rgb) {
    std::string text(6, '0');
    detail::writeColourText(text.data(), rgb);
    return text;
}

namespace {

std::vector<ColourCount> normalised(std::span<const ColourCount> colours) {
    // Lists counted from a picture come in this shape already.
    const bool ready = std::adjacent_find(colours.begin(), colours.end(),
                                          [](const ColourCount& a, const ColourCount& b) {
                                              return a.rgb >= b.rgb;
                                          }) == colours.end() &&
                       std::all_of(colours.begin(), colours.end(), [](const ColourCount& colour) {
                           return colour.count != 0 && colour.rgb <= 0xFFFFFF;
                       });
    if (ready) {
        return {colours.begin(), colours.end()};
    }
    std::vector<ColourCount> sorted;
    sorted.reserve(colours.size());
    for (const ColourCount& colour : colours) {
        if (colour.count != 0) {
            sorted.push_back({colour.rgb & 0xFFFFFF, colour.count});
        }
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const ColourCount& a, const ColourCount& b) { return a.rgb < b.rgb; });
    std::vector<ColourCount> merged;
    merged.reserve(sorted.size());
    for (const ColourCount& colour : sorted) {
        if (!merged.empty() && merged.back().rgb == colour.rgb) {
            merged.back().count += colour.count;
        } else {
            merged.push_back(colour);
        }
    }
    return merged;
}

// The smallest boxes a deviation text can match that hold `hull`: per channel the hull's own
// span where a text matches exactly that, otherwise one value more below or above it (below
// first, as the plain deviation computation does). Returns how many were written.
int textBoxesAround(const ColourBox& hull, std::array<ColourBox, 8>& out) {
    std::array<std::array<std::pair<int, int>, 2>, 3> choices{};
    std::array<int, 3> choiceCount{};
    for (int c = 0; c < 3; ++c) {
        const int lo = hull.lo[c];
        const int hi = hull.hi[c];
        if ((hi - lo) % 2 == 0 || lo == 0 || hi == 255) {
            choices[c][0] = {lo, hi};
            choiceCount[c] = 1;
        } else {
            choices[c][0] = {lo - 1, hi};
            choices[c][1] = {lo, hi + 1};
            choiceCount[c] = 2;
        }
    }
    int n = 0;
    for (int i = 0; i < choiceCount[0]; ++i) {
        for (int j = 0; j < choiceCount[1]; ++j) {
            for (int k = 0; k < choiceCount[2]; ++k) {
                ColourBox& box = out[n++];
                box.lo = {choices[0][i].first, choices[1][j].first, choices[2][k].first};
                box.hi = {choices[0][i].second, choices[1][j].second, choices[2][k].second};
            }
        }
    }
    return n;
}

// The deviation text of a box that one text can match exactly (see textBoxesAround).
std::string textOfBox(const ColourBox& box) {
    std::string text(13, '-');
    for (int c = 0; c < 3; ++c) {
        const int lo = box.lo[c];
        const int hi = box.hi[c];
        int centre = 0;
        int deviation = 0;
        if ((hi - lo) % 2 == 0) {
            centre = (lo + hi) / 2;
            deviation = (hi - lo) / 2;
        } else if (lo == 0) {
            // centre - deviation is -1, which reads as 0.
            centre = hi / 2;
            deviation = hi - centre;
        } else {
            // hi is 255: centre + deviation is 256, above every channel value.
            centre = (lo + 256) / 2;
            deviation = centre - lo;
        }
        detail::writeHexByte(&text[2 * c], static_cast<unsigned>(centre));
        detail::writeHexByte(&text[7 + 2 * c], static_cast<unsigned>(deviation));
    }
    return text;
}

struct Node {
    ColourBox hull;                     // of the member colours
    ColourBox box;                      // what its deviation text matches
    std::vector<std::uint32_t> members; // indices of target colours
    std::uint64_t background = 0;       // background pixels inside `box`
    bool alive = true;
};

class Separator {
public:
    Separator(std::vector<ColourCount> colours, const ColourCube& background, std::uint64_t budget)
        : colours_(std::move(colours)), background_(background), remaining_(budget) {}

    const std::vector<ColourCount>& colours() const { return colours_; }

    // Colours that also occur outside, taken while the budget lasts (fewest outside pixels per
    // target pixel first), each as a box of its own.
    void addShared(std::vector<ColourCount> shared) {
        std::sort(shared.begin(), shared.end(), [&](const ColourCount& a, const ColourCount& b) {
            // outside(a) / inside(a) < outside(b) / inside(b), without division.
            return static_cast<double>(background_.countOf(a.rgb)) * double(b.count) <
                   static_cast<double>(background_.countOf(b.rgb)) * double(a.count);
        });
        for (const ColourCount& colour : shared) {
            const std::uint64_t outside = background_.countOf(colour.rgb);
            if (outside > remaining_) {
                continue;
            }
            remaining_ -= outside;
            const auto index = static_cast<std::uint32_t>(colours_.size());
            colours_.push_back(colour);
            Node node;
            node.hull.include(colour.rgb);
            node.box = node.hull;
            node.members = {index};
            node.background = outside;
            nodes_.push_back(std::move(node));
        }
    }

    // Splits a group of colours absent from the background until every part is clean.
    void splitIntoClean(std::vector<std::uint32_t> group) {
        std::vector<std::vector<std::uint32_t>> work;
        work.push_back(std::move(group));
        while (!work.empty()) {
            std::vector<std::uint32_t> members = std::move(work.back());
            work.pop_back();
            const ColourBox hull = hullOf(members);
            if (const auto box = bestBox(hull, 0)) {
                Node node;
                node.hull = hull;
                node.box = box->first;
                node.members = std::move(members);
                nodes_.push_back(std::move(node));
                continue;
            }
            if (members.size() < 2) {
                continue; // a colour of the background itself; never handed in
            }
            auto [left, right] = cut(members, hull);
            work.push_back(std::move(left));
            work.push_back(std::move(right));
        }
    }

    void mergeBoxes() {
        using Pair = std::pair<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>>;
        std::priority_queue<Pair, std::vector<Pair>, std::greater<>> queue;
        std::unordered_set<std::uint64_t> queued;
        auto offer = [&](std::uint32_t i) {
            for (std::uint32_t j : nearest(i)) {
                const std::uint32_t a = std::min(i, j);
                const std::uint32_t b = std::max(i, j);
                if (queued.insert(std::uint64_t{a} << 32 | b).second) {
                    ColourBox merged = nodes_[a].hull;
                    merged.include(nodes_[b].hull);
                    queue.push({merged.volume(), {a, b}});
                }
            }
        };
        for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
            offer(i);
        }
        while (!queue.empty()) {
            const auto [a, b] = queue.top().second;
            queue.pop();
            if (!nodes_[a].alive || !nodes_[b].alive) {
                continue;
            }
            ColourBox hull = nodes_[a].hull;
            hull.include(nodes_[b].hull);
            const std::uint64_t allowance =
                remaining_ + nodes_[a].background + nodes_[b].background;
            const auto box = bestBox(hull, allowance);
            if (!box) {
                continue;
            }
            Node merged;
            merged.hull = hull;
            merged.box = box->first;
            merged.background = box->second;
            remaining_ = allowance - box->second;
            // Boxes the merged one holds whole go into it (a and b among them).
            std::vector<std::uint32_t> held = neighbours(a);
            const std::vector<std::uint32_t> nearB = neighbours(b);
            held.insert(held.end(), nearB.begin(), nearB.end());
            held.push_back(a);
            held.push_back(b);
            for (std::uint32_t k : held) {
                Node& node = nodes_[k];
                if (node.alive && merged.box.contains(node.hull)) {
                    node.alive = false;
                    if (k != a && k != b) {
                        remaining_ += node.background;
                    }
                    merged.members.insert(merged.members.end(), node.members.begin(),
                                          node.members.end());
                    merged.hull.include(node.hull);
                }
            }
            nodes_.push_back(std::move(merged));
            offer(static_cast<std::uint32_t>(nodes_.size() - 1));
        }
    }

    // The boxes that add the most target pixels, one after another, at most `cap` of them
    // (0: no cap); a box that adds nothing is left out.
    std::vector<ColourBox> choose(std::size_t cap) const {
        std::vector<const Node*> alive;
        for (const Node& node : nodes_) {
            if (node.alive) {
                alive.push_back(&node);
            }
        }
        // Each box may hold target colours of other boxes as well. Past some size that is no
        // longer worth finding out: every colour is then credited to its own box only.
        constexpr std::uint64_t testsWorthMaking = std::uint64_t{1} << 25;
        const bool lookInside = std::uint64_t(alive.size()) * colours_.size() <= testsWorthMaking;
        std::vector<std::vector<std::uint32_t>> inside(alive.size());
        for (std::size_t k = 0; k < alive.size(); ++k) {
            if (!lookInside) {
                inside[k] = alive[k]->members;
                continue;
            }
            for (std::uint32_t i = 0; i < colours_.size(); ++i) {
                if (alive[k]->box.contains(colours_[i].rgb)) {
                    inside[k].push_back(i);
                }
            }
        }
        std::vector<bool> covered(colours_.size(), false);
        auto gainOf = [&](std::size_t k) {
            std::uint64_t gain = 0;
            for (std::uint32_t i : inside[k]) {
                gain += covered[i] ? 0 : colours_[i].count;
            }
            return gain;
        };
        // Gains only shrink as boxes are taken, so a stale gain that is still the largest
        // after recomputing is the true largest.
        std::priority_queue<std::pair<std::uint64_t, std::size_t>> queue;
        for (std::size_t k = 0; k < alive.size(); ++k) {
            queue.push({gainOf(k), alive.size() - 1 - k});
        }
        std::vector<ColourBox> chosen;
        while (!queue.empty() && (cap == 0 || chosen.size() < cap)) {
            const auto [stale, reversed] = queue.top();
            queue.pop();
            const std::size_t k = alive.size() - 1 - reversed;
            const std::uint64_t gain = gainOf(k);
            if (gain == 0) {
                continue;
            }
            if (gain != stale) {
                queue.push({gain, reversed});
                continue;
            }
            chosen.push_back(alive[k]->box);
            for (std::uint32_t i : inside[k]) {
                covered[i] = true;
            }
        }
        return chosen;
    }

private:
    ColourBox hullOf(const std::vector<std::uint32_t>& members) const {
        ColourBox hull;
        for (std::uint32_t i : members) {
            hull.include(colours_[i].rgb);
        }
        return hull;
    }

    // The text box around `hull` with the fewest background pixels, when that is at most
    // `allowance`; with it the number of those pixels.
    std::optional<std::pair<ColourBox, std::uint64_t>> bestBox(const ColourBox& hull,
                                                               std::uint64_t allowance) const {
        std::array<ColourBox, 8> boxes;
        const int count = textBoxesAround(hull, boxes);
        for (int i = 0; i < count; ++i) {
            if (!background_.anyIn(boxes[i])) {
                return std::pair{boxes[i], std::uint64_t{0}};
            }
        }
        if (allowance == 0) {
            return std::nullopt;
        }
        std::optional<std::pair<ColourBox, std::uint64_t>> best;
        for (int i = 0; i < count; ++i) {
            const std::uint64_t pixels =
                background_.pixelsIn(boxes[i], best ? best->second : allowance);
            if (pixels <= allowance && (!best || pixels < best->second)) {
                best = std::pair{boxes[i], pixels};
            }
        }
        return best;
    }

    // Cuts a group in two across one channel, where the two parts' boxes hold the fewest
    // background colours (then: the smallest boxes).
    std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>>
    cut(const std::vector<std::uint32_t>& members, const ColourBox& hull) const {
        struct Choice {
            std::uint64_t background = ~std::uint64_t{0};
            std::uint64_t volume = ~std::uint64_t{0};
            int channel = 0;
            int lastLeft = 0; // the largest channel value that goes to the left part
        } best;
        for (int c = 0; c < 3; ++c) {
            if (hull.lo[c] == hull.hi[c]) {
                continue;
            }
            std::array<ColourBox, 256> byValue;
            for (std::uint32_t i : members) {
                byValue[channelOf(colours_[i].rgb, c)].include(colours_[i].rgb);
            }
            std::vector<int> values;
            for (int v = hull.lo[c]; v <= hull.hi[c]; ++v) {
                if (!byValue[v].empty()) {
                    values.push_back(v);
                }
            }
            const std::size_t n = values.size();
            std::vector<ColourBox> prefix(n), suffix(n);
            for (std::size_t i = 0; i < n; ++i) {
                prefix[i] = i == 0 ? ColourBox{} : prefix[i - 1];
                prefix[i].include(byValue[values[i]]);
                const std::size_t j = n - 1 - i;
                suffix[j] = i == 0 ? ColourBox{} : suffix[j + 1];
                suffix[j].include(byValue[values[j]]);
            }
            for (std::size_t i : candidateCuts(values)) {
                // Counting stops once a cut is plainly worse than the best one so far.
                const std::uint64_t left = background_.weightIn(prefix[i], best.background);
                if (left > best.background) {
                    continue;
                }
                const std::uint64_t background =
                    left + background_.weightIn(suffix[i + 1], best.background - left);
                const std::uint64_t volume = prefix[i].volume() + suffix[i + 1].volume();
                if (background < best.background ||
                    (background == best.background && volume < best.volume)) {
                    best = {background, volume, c, values[i]};
                }
            }
        }
        std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>> parts;
        for (std::uint32_t i : members) {
            (channelOf(colours_[i].rgb, best.channel) <= best.lastLeft ? parts.first : parts.second)
                .push_back(i);
        }
        return parts;
    }

    // The places between neighbouring values (index i: between values[i] and values[i + 1])
    // worth trying: all of them when there are few, otherwise evenly spread ones and those at
    // the widest gaps.
    static std::vector<std::size_t> candidateCuts(const std::vector<int>& values) {
        const std::size_t places = values.size() - 1;
        std::vector<std::size_t> cuts(places);
        std::iota(cuts.begin(), cuts.end(), std::size_t{0});
        constexpr std::size_t spread = 16;
        constexpr std::size_t gaps = 8;
        if (places <= spread + gaps) {
            return cuts;
        }
        std::partial_sort(cuts.begin(), cuts.begin() + gaps, cuts.end(),
                          [&](std::size_t a, std::size_t b) {
                              return values[a + 1] - values[a] > values[b + 1] - values[b];
                          });
        cuts.resize(gaps);
        for (std::size_t k = 0; k < spread; ++k) {
            cuts.push_back(places * (2 * k + 1) / (2 * spread));
        }
        return cuts;
    }

    // The other alive boxes near box `i`: all of them while there are few; among many, those
    // made just before and after it (the splitting makes neighbouring parts one after the
    // other), which keeps the merging from growing with the square of the count.
    std::vector<std::uint32_t> neighbours(std::uint32_t i) const {
        constexpr std::size_t fewBoxes = 1024;
        constexpr std::uint32_t reach = 64;
        std::uint32_t first = 0;
        auto last = static_cast<std::uint32_t>(nodes_.size());
        if (nodes_.size() > fewBoxes) {
            first = i > reach ? i - reach : 0;
            last = std::min(last, i + reach + 1);
        }
        std::vector<std::uint32_t> result;
        for (std::uint32_t j = first; j < last; ++j) {
            if (j != i && nodes_[j].alive) {
                result.push_back(j);
            }
        }
        return result;
    }

    // Those of them whose merged box with box `i` is smallest.
    std::vector<std::uint32_t> nearest(std::uint32_t i) const {
        constexpr std::size_t limit = 16;
        std::vector<std::pair<std::uint64_t, std::uint32_t>> others;
        for (std::uint32_t j : neighbours(i)) {
            ColourBox merged = nodes_[i].hull;
            merged.include(nodes_[j].hull);
            others.push_back({merged.volume(), j});
        }
        if (others.size() > limit) {
            std::nth_element(others.begin(), others.begin() + limit, others.end());
            others.resize(limit);
        }
        std::vector<std::uint32_t> result;
        for (const auto& other : others) {
            result.push_back(other.second);
        }
        return result;
    }

    std::vector<ColourCount> colours_;
    const ColourCube& background_;
    std::uint64_t remaining_;
    std::vector<Node> nodes_;
};

// Luminance groups of the colours, as the segmented deviation cuts them.
std::vector<std::vector<std::uint32_t>> luminanceGroups(const std::vector<ColourCount>& colours,
                                                        std::int32_t interval) {
    std::vector<std::uint32_t> order(colours.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    auto lum = [&](std::uint32_t i) {
        const std::uint32_t rgb = colours[i].rgb;
        return Luminance(channelOf(rgb, 0), channelOf(rgb, 1), channelOf(rgb, 2));
    };
    std::vector<double> luminance(colours.size());
    for (std::uint32_t i = 0; i < colours.size(); ++i) {
        luminance[i] = lum(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return luminance[a] < luminance[b]; });
    std::vector<std::vector<std::uint32_t>> groups;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k == 0 ||
            luminance[order[k]] - luminance[order[k - 1]] > static_cast<double>(interval)) {
            groups.emplace_back();
        }
        groups.back().push_back(order[k]);
    }
    return groups;
}

} // namespace

Separation SeparateColours(std::span<const ColourCount> target,
                           std::span<const ColourCount> background,
                           const SeparateOptions& options) {
    const ColourCube cube(normalised(background));
    const std::vector<ColourCount> targetColours = normalised(target);

    std::vector<ColourCount> own;
    std::vector<ColourCount> shared;
    for (const ColourCount& colour : targetColours) {
        (cube.contains(colour.rgb) ? shared : own).push_back(colour);
    }
    Separator separator(own, cube, options.backgroundBudget);
    for (std::vector<std::uint32_t>& group : luminanceGroups(own, options.interval)) {
        separator.splitIntoClean(std::move(group));
    }
    separator.addShared(shared);
    separator.mergeBoxes();

    Separation result;
    std::vector<TColorFw> ranges;
    for (const ColourBox& box : separator.choose(options.maxRanges)) {
        result.deviationTexts.push_back(textOfBox(box));
        ranges.push_back(DeviationToColorFw(result.deviationTexts.back()));
    }
    result.setText = JoinDeviationSet(result.deviationTexts);

    // The figures, measured on the ranges as the texts read back.
    const detail::CoveredColours matchedColours(ranges, 1);
    auto matched = [&](std::uint32_t rgb) { return matchedColours.contains(rgb); };
    for (const ColourCount& colour : targetColours) {
        result.targetPixels += colour.count;
        if (matched(colour.rgb)) {
            result.targetPixelsCovered += colour.count;
        } else if (cube.contains(colour.rgb)) {
            result.sharedColours.push_back({colour.rgb, colour.count, cube.countOf(colour.rgb)});
        } else {
            result.targetPixelsCapped += colour.count;
        }
    }
    std::stable_sort(
        result.sharedColours.begin(), result.sharedColours.end(),
        [](const SharedColour& a, const SharedColour& b) { return a.inside > b.inside; });
    for (const ColourCount& colour : cube.colours()) {
        if (matched(colour.rgb)) {
            result.backgroundPixelsMatched += colour.count;
        }
    }
    return result;
}

Separation SeparateRegion(const ImageView& image, PixelRect region,
                          const SeparateOptions& options) {
    const RegionColours colours = CountRegionColours(image, region);
    return SeparateColours(colours.inside, colours.outside, options);
}

} // namespace colour
