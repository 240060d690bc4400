// Deviation texts of colour sets and of luminance-ordered colour lists.

#include "HexDigits.h"
#include "colour.h"

#include <cmath>
#include <new>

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
    std::string setText;
    std::size_t groupStart = 0;
    auto closeGroup = [&](std::size_t groupEnd) {
        std::string text;
        CalcListPs(texts.subspan(groupStart, groupEnd - groupStart), text);
        if (receiver) {
            receiver(text);
        }
        if (!setText.empty()) {
            setText += '|';
        }
        setText += text;
        groupStart = groupEnd;
    };

    const std::size_t count = texts.size();
    double luminance = count > 0 ? HexToGray(texts[0]) : 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 1 < count) {
            const double nextLuminance = HexToGray(texts[i + 1]);
            const double step = std::fabs(luminance - nextLuminance);
            if (step > static_cast<double>(interval())) {
                closeGroup(i + 1);
            }
            luminance = nextLuminance;
        }
        if (yield) {
            yield();
        }
    }
    if (groupStart < count) {
        closeGroup(count);
    }
    return setText;
}

} // namespace colour
