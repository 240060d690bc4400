// Reading and writing deviation sets, typed numbers and pasted colours; counting by target.

#include "DeviationSet.h"

#include "HexDigits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <limits>

namespace colour {

namespace {

// An empty text passes, as `std::all_of` holds over nothing; both callers fix the length first, so
// they never ask about one.
bool isHexRun(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return detail::hexDigitValue(c) >= 0; });
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Cuts spaces and tabs only, leaving other control characters in place. The result is a view into
// the same text, empty when there is nothing but blanks.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Visits one part more than there are separators, empty parts included: "a||b" gives "a", "" and
// "b", and an empty text gives one empty part. The set parsers rely on this to refuse a missing
// text.
template <typename Visit> void forEachPart(std::string_view text, char separator, Visit visit) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        visit(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return;
        }
        start = end + 1;
    }
}

// The lines of a text, split at "\n", "\r\n" or a lone "\r".
template <typename Visit> void forEachLine(std::string_view text, Visit visit) {
    std::size_t start = 0;
    // With `<=`, a text ending in a line break still gives a last, empty line: for "a\n", `start`
    // reaches 2, the size, and `substr(2)` is valid there. The visitor must cope with empty lines.
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            visit(text.substr(start));
            return;
        }
        visit(text.substr(start, end - start));
        start = end + 1;
        // Steps over the "\n" of a "\r\n" pair, which would otherwise count as a second break with
        // an empty line between.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
}

// Capitals throughout let later comparisons of whole strings, as in `NumberDistinct`, find texts
// that differ only in the case of their digits.
std::string checkedDeviationText(std::string_view token) {
    if (!IsDeviationText(token)) {
        throw SetTextError(SetTextError::Kind::BadDeviationText, std::string(token));
    }
    return UpperHex(token);
}

} // namespace

// The base class is initialised before the members, so the message is built while `token` is still
// whole; only then is it moved into `token_`.
SetTextError::SetTextError(Kind kind, std::string token)
    : std::runtime_error(kind == Kind::NoText ? "no deviation text" : "bad text: " + token),
      kind_(kind), token_(std::move(token)) {}

// A delegating constructor can initialise no member of its own, so the colour error is assigned in
// the body.
SetTextError::SetTextError(std::string token, ColourTextError colourError)
    : SetTextError(Kind::BadColourText, std::move(token)) {
    colourError_ = std::move(colourError);
}

// Takes six hex digits, alone or after "#" or "0x", and gives them back in capitals without the
// prefix; otherwise the reading carries an error whose position counts characters from 1. For "
// #12G456" the blank and "#" put the first digit at position 3, so "G" is named at position 5,
// with two digits before it.
ColourTextReading ReadColourText(std::string_view text) {
    // Blanks and control characters at either end are what a box or a copied cell brings along;
    // positions are still counted in the text as given.
    auto isEdge = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isEdge(text[begin])) {
        ++begin;
    }
    while (end > begin && isEdge(text[end - 1])) {
        --end;
    }
    ColourTextReading reading;
    if (begin == end) {
        return reading; // Empty
    }
    // Leading blanks are single bytes, so the character number of `begin` is begin + 1.
    std::size_t position = begin + 1;
    std::size_t at = begin;
    if (text[at] == '#') {
        ++at;
        ++position;
    } else if (end - at >= 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        // The prefix has to be passed here, since its "x" would be named below as the first
        // character that is not a hex digit. After "0x" alone no digits remain, which ends as too
        // few.
        at += 2;
        position += 2;
    }
    // The first character that is not a hex digit is named, wherever it stands; only a text of
    // hex digits alone can have too few or too many.
    const std::size_t firstDigit = at;
    const std::size_t firstDigitPosition = position;
    for (; at < end; ++position) {
        std::size_t next = at + 1; // one character: its first byte and its continuation bytes
        while (next < end && !detail::beginsCharacter(text[next])) {
            ++next;
        }
        if (detail::hexDigitValue(text[at]) < 0) {
            // The bytes from `at` to `next` are copied together, so a character of several bytes
            // is reported whole rather than by its first byte.
            reading.error = {ColourTextError::Kind::NotHexDigit, position,
                             std::string(text.substr(at, next - at)), at - firstDigit};
            return reading;
        }
        at = next;
    }
    // Hex digits only from here on, one byte each.
    const std::string_view digits = text.substr(firstDigit, end - firstDigit);
    // The position is the place just after the last digit, where the next one was expected: "#12"
    // gives position 4 and a count of 2. There is no character to name.
    if (digits.size() < 6) {
        reading.error = {ColourTextError::Kind::TooFewDigits,
                         firstDigitPosition + digits.size(),
                         {},
                         digits.size()};
        return reading;
    }
    // Names the first surplus digit: "12345678" gives position 7, the character "7" and a count of
    // 8.
    if (digits.size() > 6) {
        reading.error = {ColourTextError::Kind::TooManyDigits, firstDigitPosition + 6,
                         std::string(1, digits[6]), digits.size()};
        return reading;
    }
    reading.colour = UpperHex(digits);
    return reading;
}

// Accepts the bare six digits only; a prefix or surrounding blanks, which `ReadColourText` allows,
// fail here.
bool IsColourText(std::string_view token) {
    return token.size() == 6 && isHexRun(token);
}

// The form is six hex digits, a hyphen and six more, as `deviationText` writes it: the centres,
// then the deviations. The length is tested first, which keeps `token[6]` and `substr(7)` within
// the text.
bool IsDeviationText(std::string_view token) {
    return token.size() == 13 && token[6] == '-' && isHexRun(token.substr(0, 6)) &&
           isHexRun(token.substr(7));
}

// Changes only "a" to "f", whatever the locale; the hyphen of a deviation text and all other
// characters pass through as they are.
std::string UpperHex(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// Trims nothing: a blank, a line break or a "|" at either end makes the whole text fail. An empty
// text throws `EmptyPart` too, because `forEachPart` visits one empty part for it.
std::vector<std::string> ParseDeviationSetStrict(std::string_view text) {
    std::vector<std::string> texts;
    forEachPart(text, '|', [&](std::string_view part) {
        if (part.empty()) {
            throw SetTextError(SetTextError::Kind::EmptyPart, std::string(text));
        }
        texts.push_back(checkedDeviationText(part));
    });
    return texts;
}

// Blank lines are skipped, and one "|" is dropped at each end of a line, so a set broken as "A |"
// and "| B" reads as two texts. A doubled "|" between two texts still leaves an empty part and
// throws.
std::vector<std::string> ParseDeviationSetLenient(std::string_view text) {
    std::vector<std::string> texts;
    forEachLine(text, [&](std::string_view rawLine) {
        std::string_view line = trimBlanks(rawLine);
        // A set wrapped over several lines keeps its "|" at the break, on either side.
        if (line.starts_with('|')) {
            line = trimBlanks(line.substr(1));
        }
        if (line.ends_with('|')) {
            line = trimBlanks(line.substr(0, line.size() - 1));
        }
        if (line.empty()) {
            return;
        }
        forEachPart(line, '|', [&](std::string_view part) {
            part = trimBlanks(part);
            if (part.empty()) {
                // `line` has lost its outer "|" by now, so the error takes the raw line to show
                // what was typed.
                throw SetTextError(SetTextError::Kind::EmptyPart, std::string(trimBlanks(rawLine)));
            }
            texts.push_back(checkedDeviationText(part));
        });
    });
    // Lines of blanks or a lone "|" are skipped without complaint, so a text made only of them is
    // caught here rather than returned as an empty set.
    if (texts.empty()) {
        throw SetTextError(SetTextError::Kind::NoText, {});
    }
    return texts;
}

std::string JoinDeviationSet(std::span<const std::string> texts) {
    std::string set;
    for (const std::string& text : texts) {
        if (!set.empty()) {
            set += '|';
        }
        set += text;
    }
    return set;
}

// Any run of separators counts as one, so "AABBCC,, 112233" gives two colours where a deviation
// set would refuse the gap. Order and duplicates are kept, and the first bad token ends the
// reading with an exception.
std::vector<std::string> ParseColourTexts(std::string_view text) {
    std::vector<std::string> colours;
    std::size_t start = 0;
    constexpr std::string_view separators = " \t\r\n,;|";
    while (start < text.size()) {
        start = text.find_first_not_of(separators, start);
        if (start == std::string_view::npos) {
            break;
        }
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view token = text.substr(start, end - start);
        ColourTextReading reading = ReadColourText(token);
        if (!reading) {
            // The position inside the colour error counts from the start of this token, not of the
            // whole pasted text.
            throw SetTextError(std::string(token), std::move(reading.error));
        }
        colours.push_back(std::move(reading.colour));
        start = end;
    }
    if (colours.empty()) {
        throw SetTextError(SetTextError::Kind::NoText, {});
    }
    return colours;
}

// Takes an optional sign and decimal digits, nothing else: blanks, a sign alone and values outside
// 32 bits give no number.
std::optional<std::int32_t> ParseDecimalInt32(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // One more than the largest value, because the sign is applied last: "-2147483648" needs the
    // magnitude 2147483648. The same digits without a minus get through the loop and are refused
    // after it.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Testing after each digit keeps `value` at or below the limit before the next
        // multiplication, so the 64-bit sum cannot overflow however long the text is.
        if (value > limit) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// The lower bound stops at 0, but the upper one is not cut at 255: centre 250 with tolerance 10
// gives 240 to 260, and centre 5 gives 0 to 15.
ChannelRanges ToleranceRanges(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t tR,
                              std::int32_t tG, std::int32_t tB) {
    auto clamp32 = [](std::int64_t value) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
    };
    auto around = [&](std::int32_t centre, std::int32_t tolerance, std::int32_t& min,
                      std::int32_t& max) {
        // The sum is formed in 64 bits because two 32-bit values can add up to more than 32 bits
        // hold; `clamp32` then brings it back.
        max = clamp32(std::int64_t{centre} + tolerance);
        min = clamp32(std::max<std::int64_t>(std::int64_t{centre} - tolerance, 0));
    };
    ChannelRanges ranges;
    around(r, tR, ranges.minr, ranges.maxr);
    around(g, tG, ranges.ming, ranges.maxg);
    around(b, tB, ranges.minb, ranges.maxb);
    return ranges;
}

// Range i belongs to text i. The counting below depends on this order, as it finds a text's count
// by its index.
std::vector<TColorFw> ToColorFws(std::span<const std::string> deviationTexts) {
    std::vector<TColorFw> ranges;
    ranges.reserve(deviationTexts.size());
    for (const std::string& text : deviationTexts) {
        ranges.push_back(DeviationToColorFw(text));
    }
    return ranges;
}

// Lists each text once, in order of first appearance, and gives for every input text its index in
// that list: A, B, A gives `distinct` A, B and `place` 0, 1, 0.
DistinctTexts NumberDistinct(std::span<const std::string> texts) {
    // Slots hold an index plus one in 32 bits, with 0 meaning empty, so the number of texts must
    // stay below the 32-bit maximum.
    if (texts.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("too many texts");
    }
    // An open-addressing table at most half full, each slot a text's place plus one (0: empty)
    // and a part of its hash, so that a probe seldom compares strings. A node per text, as a
    // standard hash set allocates, made a million texts take half a second.
    struct Slot {
        std::uint32_t hashPart = 0;
        std::uint32_t placePlusOne = 0;
    };
    // A power of two lets `mask` stand in for a division: 5000 texts ask for 10000 slots and get
    // 16384. Being at most half full, the table always has an empty slot, without which the probe
    // for a new text would never end.
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, texts.size() * 2));
    const std::size_t mask = slots - 1;
    std::vector<Slot> table(slots);
    DistinctTexts result;
    result.place.reserve(texts.size());
    result.distinct.reserve(texts.size());
    const std::hash<std::string_view> hash;
    // The texts go in blocks whose hashes are worked out first and whose slots are asked for
    // ahead: a long list's table is far larger than the cache, and waiting for one slot after
    // another took most of the time.
    constexpr std::size_t block = 32;
    std::array<std::uint64_t, block> hashes;
    for (std::size_t first = 0; first < texts.size(); first += block) {
        const std::size_t n = std::min(block, texts.size() - first);
        for (std::size_t i = 0; i < n; ++i) {
            hashes[i] = hash(texts[first + i]);
            detail::prefetch(&table[static_cast<std::size_t>(hashes[i]) & mask]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::string& text = texts[first + i];
            const std::uint64_t h = hashes[i];
            // The low bits already chose the slot, so texts that meet there tend to share them;
            // folding in the upper half helps to tell them apart.
            const auto part = static_cast<std::uint32_t>(h >> 32 ^ h);
            std::size_t at = static_cast<std::size_t>(h) & mask;
            while (true) {
                Slot& slot = table[at];
                if (slot.placePlusOne == 0) {
                    // Nothing is ever removed, so an empty slot proves the text new. The slot and
                    // `place` both use the size of `distinct` before the text is appended;
                    // appending first would shift both by one.
                    slot = {part, static_cast<std::uint32_t>(result.distinct.size() + 1)};
                    result.place.push_back(static_cast<std::uint32_t>(result.distinct.size()));
                    result.distinct.push_back(text);
                    break;
                }
                // Equal hash parts only suggest a match, and the string comparison decides.
                // Different texts with the same part go on to the next slot.
                if (slot.hashPart == part && result.distinct[slot.placePlusOne - 1] == text) {
                    result.place.push_back(slot.placePlusOne - 1);
                    break;
                }
                at = (at + 1) & mask;
            }
        }
    }
    return result;
}

// Keeps the first of each text in the given order. The comparison is exact, so "aabbcc" and
// "AABBCC" both stay.
std::vector<std::string> WithoutDuplicates(std::span<const std::string> texts) {
    return NumberDistinct(texts).distinct;
}

// Corners may come in any order and are inclusive. A rectangle wholly outside ends up reversed and
// gives nothing: in a width of 100, x from 120 to 150 becomes 120 to 99. An image without width or
// height gives nothing either, its last index being -1.
std::optional<PixelRect> ClipToImage(PixelRect rect, int width, int height) {
    const PixelRect ordered{std::max(std::min(rect.x1, rect.x2), 0),
                            std::max(std::min(rect.y1, rect.y2), 0),
                            std::min(std::max(rect.x1, rect.x2), width - 1),
                            std::min(std::max(rect.y1, rect.y2), height - 1)};
    if (ordered.x1 > ordered.x2 || ordered.y1 > ordered.y2) {
        return std::nullopt;
    }
    return ordered;
}

// `clipped` must already lie within the image, as `ClipToImage` leaves it; nothing is checked
// here. The stride stays that of the whole image, since the rows are still that far apart, and 1
// is added because both corners are inclusive.
ImageView SubView(const ImageView& image, const PixelRect& clipped) {
    return {clipped.x2 - clipped.x1 + 1, clipped.y2 - clipped.y1 + 1, image.stride,
            image.row(clipped.y1) + static_cast<std::ptrdiff_t>(clipped.x1) * 3};
}

namespace {

// The counts of the distinct texts handed out to every text given, duplicates included.
SetHits PerTextHits(const DistinctTexts& texts, const TargetCounts& counts) {
    // Both `perRange` lists must be as long as the list of distinct texts, even when one side
    // counted nothing. The totals are taken over as they are, not summed from the list, where a
    // repeated text would weigh twice.
    SetHits hits;
    hits.perText.reserve(texts.place.size());
    for (const std::uint32_t i : texts.place) {
        hits.perText.push_back({counts.inside.perRange[i], counts.outside.perRange[i]});
    }
    hits.total = {counts.inside.any, counts.outside.any};
    return hits;
}

} // namespace

SetHits CountSetHits(const ImageView& source, std::span<const std::string> texts,
                     const std::optional<PixelRect>& target, CountOptions options) {
    // Counting runs over the distinct texts only, so a repeated text adds no range to test.
    const DistinctTexts numbered = NumberDistinct(texts);
    return CountSetHits(source, numbered, ToColorFws(numbered.distinct), target, options);
}

SetHits CountSetHits(const ImageView& source, const DistinctTexts& texts,
                     std::span<const TColorFw> ranges, const std::optional<PixelRect>& target,
                     CountOptions options) {
    // `PerTextHits` indexes the counts by place in the distinct list, so with fewer ranges it
    // would read past their end.
    if (ranges.size() != texts.distinct.size()) {
        throw std::invalid_argument("one range per distinct text");
    }
    TargetCounts counts;
    if (target) {
        counts = CountMatchesByTarget(source, ranges, *target, options);
    } else {
        // Without a target the whole picture counts as inside; the outside list is filled with
        // zeros because `PerTextHits` reads it for every text.
        counts.inside = CountMatches(source, ranges, options);
        counts.outside.perRange.assign(ranges.size(), 0);
    }
    return PerTextHits(texts, counts);
}

SetHitsCounter::SetHitsCounter(std::span<const std::string> texts, std::size_t pixels,
                               unsigned lanes)
    : texts_(NumberDistinct(texts)), counter_(ToColorFws(texts_.distinct), pixels, lanes) {}

// This counter knows no target, so its counts go inside and zeros outside, as in `CountSetHits`
// without one.
SetHits SetHitsCounter::hits() {
    TargetCounts counts;
    counts.inside = counter_.counts();
    counts.outside.perRange.assign(texts_.distinct.size(), 0);
    return PerTextHits(texts_, counts);
}

// Repaints in `rgb`, in place, the pure white pixels outside the target; other colours and
// everything inside stay. If the target misses the image altogether, every white pixel is
// repainted.
void MarkFalseMatches(Image& match, PixelRect target, std::uint32_t rgb) {
    if (match.empty()) {
        return;
    }
    const std::optional<PixelRect> inside = ClipToImage(target, match.width(), match.height());
    // The casts keep the low eight bits of each shifted value, so anything above the 24 colour
    // bits is ignored.
    const std::uint8_t red = static_cast<std::uint8_t>(rgb >> 16);
    const std::uint8_t green = static_cast<std::uint8_t>(rgb >> 8);
    const std::uint8_t blue = static_cast<std::uint8_t>(rgb);
    for (int y = 0; y < match.height(); ++y) {
        std::uint8_t* pixel = match.row(y);
        // Settled once per row, leaving only the x bounds to test per pixel. Testing `inside`
        // first also keeps the empty optional from being read.
        const bool rowInside = inside && y >= inside->y1 && y <= inside->y2;
        for (int x = 0; x < match.width(); ++x, pixel += 3) {
            const bool white = pixel[0] == 0xFF && pixel[1] == 0xFF && pixel[2] == 0xFF;
            if (!white || (rowInside && x >= inside->x1 && x <= inside->x2)) {
                continue;
            }
            pixel[0] = red;
            pixel[1] = green;
            pixel[2] = blue;
        }
    }
}

} // namespace colour
