// Colour texts, packed colour values and luminance.

#include "HexDigits.h"
#include "colour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace colour {

using detail::field;

std::uint16_t HexToInt(std::string_view text) {
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = detail::hexDigitValue(c);
        if (digit < 0) {
            break;
        }
        // Reducing at every step gives the same result as reducing once at the end.
        value = (value * 16 + static_cast<std::uint32_t>(digit)) & 0xFFFF;
    }
    return static_cast<std::uint16_t>(value);
}

std::uint32_t HexToColor(std::string_view colourText) {
    const std::uint32_t r = HexToInt(field(colourText, 0));
    const std::uint32_t g = HexToInt(field(colourText, 2));
    const std::uint32_t b = HexToInt(field(colourText, 4));
    return r + g * 256 + b * 65536;
}

void HexToRGB(std::string_view colourText, std::int32_t& r, std::int32_t& g, std::int32_t& b) {
    r = HexToInt(field(colourText, 0));
    g = HexToInt(field(colourText, 2));
    b = HexToInt(field(colourText, 4));
}

double Luminance(int r, int g, int b) {
    // The weighted sum is exact in integers; one correctly rounded division then gives the
    // double nearest to the true value, which is also what rounding the extended-precision
    // evaluation t = B*0.114 + (G*0.587 + R*0.299) to double gives for every channel value.
    // The tempting 0.299*r + 0.587*g + 0.114*b in double is off in the last bit for many
    // colours (FF0000 would read 76.24499999999999).
    const std::int64_t weighted =
        std::int64_t{299} * r + std::int64_t{587} * g + std::int64_t{114} * b;
    return static_cast<double>(weighted) / 1000.0;
}

double HexToGray(std::string_view colourText) {
    std::int32_t r = 0;
    std::int32_t g = 0;
    std::int32_t b = 0;
    HexToRGB(colourText, r, g, b);
    return Luminance(r, g, b);
}

namespace {

// a - b as the rounded difference plus the exact rounding error (Knuth's two-sum): for finite
// doubles under round-to-nearest, rounded + error equals a - b exactly.
struct ExactDifference {
    double rounded = 0.0;
    double error = 0.0;
};

static_assert(std::numeric_limits<double>::is_iec559, "the two-sum needs IEEE doubles");

ExactDifference Subtract(double a, double b) {
    const double rounded = a - b;
    const double bPart = a - rounded;     // the part of b that the rounded difference took
    const double aPart = rounded + bPart; // and the part of a
    const double error = (a - aPart) - (b - bPart);
    return {rounded, error};
}

} // namespace

bool LuminanceStepExceeds(double l1, double l2, std::int32_t interval) {
    const ExactDifference step = Subtract(std::max(l1, l2), std::min(l1, l2));
    // Every int32 is a double, and rounding keeps order: a rounded step above (below) the
    // interval means an exact step above (below) it. Only when the rounded step lands on the
    // interval does the error decide.
    const double limit = static_cast<double>(interval);
    return step.rounded > limit || (step.rounded == limit && step.error > 0.0);
}

int TruncatedLuminanceDifference(double l1, double l2) {
    const ExactDifference d = Subtract(l1, l2);
    double whole = std::trunc(d.rounded);
    // A rounded difference that is not a whole number has no whole number between it and the
    // exact one (that number would be nearer), so both truncate alike. A whole rounded value
    // may stand for an exact one just short of it, toward zero.
    if (whole == d.rounded) {
        if (whole > 0.0 && d.error < 0.0) {
            whole -= 1.0;
        } else if (whole < 0.0 && d.error > 0.0) {
            whole += 1.0;
        }
    }
    return static_cast<int>(whole);
}

std::string ColorToHex(std::int32_t colour, const SystemColourLookup& lookup) {
    std::uint32_t value = static_cast<std::uint32_t>(colour);
    if (colour < 0) {
        value = lookup ? lookup(static_cast<std::uint8_t>(value & 0xFF)) : 0;
    }
    std::string text(6, '0');
    detail::writeHexByte(&text[0], value & 0xFF);
    detail::writeHexByte(&text[2], (value >> 8) & 0xFF);
    detail::writeHexByte(&text[4], (value >> 16) & 0xFF);
    return text;
}

std::optional<std::uint32_t> RgbOfColourText(std::string_view colourText) {
    if (colourText.size() != 6) {
        return std::nullopt;
    }
    std::uint32_t rgb = 0;
    int any = 0; // the digits' values OR-ed: negative when one is not a digit
    for (char c : colourText) {
        const int digit = detail::hexDigitValue(c);
        any |= digit;
        rgb = rgb << 4 | static_cast<std::uint32_t>(digit & 0xF);
    }
    if (any < 0) {
        return std::nullopt;
    }
    return rgb;
}

std::string ColourTextOfRgb(std::uint32_t rgb) {
    std::string text(6, '0');
    detail::writeColourText(text.data(), rgb);
    return text;
}

void GetMaxMin(std::span<const std::int32_t> values, std::int32_t& max, std::int32_t& min) {
    if (values.empty()) {
        return; // nothing to report; the outputs keep their values
    }
    max = values[0];
    min = values[0];
    for (std::int32_t value : values.subspan(1)) {
        if (value < min) {
            min = value;
        }
        if (value > max) {
            max = value;
        }
    }
}

} // namespace colour
