// Deviation texts of colour sets and of luminance-ordered colour lists.

#include "DeviationSet.h"
#include "HexDigits.h"
#include "colour.h"

#include <algorithm>
#include <new>
#include <vector>

namespace colour {

namespace {

struct ChannelSpan {
    std::int32_t min = 0;
    std::int32_t max = 0;

    void include(std::int32_t value) {
        if (value < min) {
            min = value;
        }
        if (value > max) {
            max = value;
        }
    }
    // floor((min + max) / 2): the range then reaches from min (or min - 1 for an odd span)
    // up to max.
    std::int32_t centre() const { return min + (max - min) / 2; }
    // ceil(span / 2): an odd span cannot be centred on a whole value.
    std::int32_t deviation() const { return (max - min + 1) / 2; }
};

std::string deviationText(const ChannelSpan& r, const ChannelSpan& g, const ChannelSpan& b) {
    std::string text(13, '-');
    detail::writeHexByte(&text[0], static_cast<unsigned>(r.centre()));
    detail::writeHexByte(&text[2], static_cast<unsigned>(g.centre()));
    detail::writeHexByte(&text[4], static_cast<unsigned>(b.centre()));
    detail::writeHexByte(&text[7], static_cast<unsigned>(r.deviation()));
    detail::writeHexByte(&text[9], static_cast<unsigned>(g.deviation()));
    detail::writeHexByte(&text[11], static_cast<unsigned>(b.deviation()));
    return text;
}

} // namespace

void CalcListPs(std::span<const std::string> texts, std::string& output, const YieldStep& yield) {
    if (texts.empty()) {
        return;
    }
    try {
        std::int32_t r = 0;
        std::int32_t g = 0;
        std::int32_t b = 0;
        HexToRGB(texts[0], r, g, b);
        ChannelSpan red{r, r};
        ChannelSpan green{g, g};
        ChannelSpan blue{b, b};
        for (const std::string& text : texts.subspan(1)) {
            HexToRGB(text, r, g, b);
            red.include(r);
            green.include(g);
            blue.include(b);
            if (yield) {
                yield();
            }
        }
        output = deviationText(red, green, blue);
    } catch (const std::bad_alloc&) {
        // Out of memory: the caller keeps its previous text.
    }
}

std::string CalcMultiSegmentPs(std::span<const std::string> texts, const IntervalSource& interval,
                               const GroupReceiver& receiver, const YieldStep& yield) {
    const std::size_t count = texts.size();
    if (count == 0) {
        return {};
    }
    // Each text is read once: its channels feed both the luminance step and the running
    // ranges of the current group, which give the same text as CalcListPs over the group.
    struct Colour {
        std::int32_t r = 0, g = 0, b = 0;
        double luminance = 0.0;
    };
    auto read = [](const std::string& text) {
        Colour colour;
        HexToRGB(text, colour.r, colour.g, colour.b);
        colour.luminance = Luminance(colour.r, colour.g, colour.b);
        return colour;
    };
    ChannelSpan red, green, blue;
    auto startGroup = [&](const Colour& first) {
        red = {first.r, first.r};
        green = {first.g, first.g};
        blue = {first.b, first.b};
    };
    std::vector<std::string> groupTexts;
    auto closeGroup = [&] {
        groupTexts.push_back(deviationText(red, green, blue));
        if (receiver) {
            receiver(groupTexts.back());
        }
    };

    Colour current = read(texts[0]);
    startGroup(current);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 1 < count) {
            const Colour next = read(texts[i + 1]);
            if (LuminanceStepExceeds(current.luminance, next.luminance, interval())) {
                closeGroup();
                startGroup(next);
            } else {
                red.include(next.r);
                green.include(next.g);
                blue.include(next.b);
            }
            current = next;
        }
        if (yield) {
            yield();
        }
    }
    closeGroup();
    return JoinDeviationSet(groupTexts);
}

std::optional<std::vector<std::string>> SegmentDeviations(std::span<const std::uint32_t> rgbColours,
                                                          std::int32_t interval,
                                                          const WorkProgress& progress) {
    std::vector<std::string> groups;
    const std::size_t count = rgbColours.size();
    if (count == 0) {
        return groups;
    }
    auto channels = [](std::uint32_t rgb, std::int32_t& r, std::int32_t& g, std::int32_t& b) {
        r = static_cast<std::int32_t>(rgb >> 16 & 0xFF);
        g = static_cast<std::int32_t>(rgb >> 8 & 0xFF);
        b = static_cast<std::int32_t>(rgb & 0xFF);
    };
    // The luminance is the weighted sum w = 299 R + 587 G + 114 B over 1000, stored as the
    // nearest double, which lies within 1.5e-14 of w / 1000. Steps whose sums differ lie 0.001
    // apart at least, so a step whose sum differs from 1000 x interval compares with the
    // interval as its sum does; only a step right on it needs the stored values compared
    // exactly, as CalcMultiSegmentPs compares them.
    auto weighted = [](std::int32_t r, std::int32_t g, std::int32_t b) {
        return std::int64_t{299} * r + std::int64_t{587} * g + std::int64_t{114} * b;
    };
    const std::int64_t limit = std::int64_t{1000} * interval;
    auto exceeds = [&](std::int64_t w1, std::int64_t w2) {
        const std::int64_t step = w1 > w2 ? w1 - w2 : w2 - w1;
        if (step != limit) {
            return step > limit;
        }
        return LuminanceStepExceeds(static_cast<double>(w1) / 1000.0,
                                    static_cast<double>(w2) / 1000.0, interval);
    };
    std::int32_t r = 0, g = 0, b = 0;
    channels(rgbColours[0], r, g, b);
    ChannelSpan red{r, r}, green{g, g}, blue{b, b};
    std::int64_t previous = weighted(r, g, b);
    // In pieces, so that the caller hears of the progress and can cancel between them; a
    // piece is some tenths of a millisecond of work.
    constexpr std::size_t Piece = std::size_t{1} << 16;
    for (std::size_t first = 1; first < count; first += Piece) {
        if (progress && !progress(static_cast<double>(first) / static_cast<double>(count))) {
            return std::nullopt;
        }
        const std::size_t last = std::min(count, first + Piece);
        for (std::size_t i = first; i < last; ++i) {
            channels(rgbColours[i], r, g, b);
            const std::int64_t next = weighted(r, g, b);
            if (exceeds(previous, next)) {
                groups.push_back(deviationText(red, green, blue));
                red = {r, r};
                green = {g, g};
                blue = {b, b};
            } else {
                red.include(r);
                green.include(g);
                blue.include(b);
            }
            previous = next;
        }
    }
    groups.push_back(deviationText(red, green, blue));
    return groups;
}

} // namespace colour
