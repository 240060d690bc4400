#pragma once
// Small helpers shared by the engine's sources; not part of the engine's interface.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace colour::detail {

// Value of one hexadecimal digit in either case, or -1 for any other character. From a table:
// with digits and letters mixed, the tests a character would take are mispredicted often
// enough to cost more than the rest of reading a text.
inline constexpr auto hexDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    for (unsigned c = 0; c < 256; ++c) {
        values[c] = c >= '0' && c <= '9'   ? static_cast<std::int8_t>(c - '0')
                    : c >= 'A' && c <= 'F' ? static_cast<std::int8_t>(c - 'A' + 10)
                    : c >= 'a' && c <= 'f' ? static_cast<std::int8_t>(c - 'a' + 10)
                                           : std::int8_t{-1};
    }
    return values;
}();

constexpr int hexDigitValue(char c) {
    return hexDigitValues[static_cast<unsigned char>(c)];
}

// Asks for the cache line holding `address` ahead of its use; nothing where the compiler has
// no way to say so.
inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// The two upper-case hexadecimal digits of every byte value, so that a byte is written with
// one load and one two-byte store.
inline constexpr auto hexBytePairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (unsigned value = 0; value < 256; ++value) {
        pairs[value] = {digits[value >> 4], digits[value & 0xF]};
    }
    return pairs;
}();

// Writes `value` (0..255) as two upper-case hexadecimal digits.
inline void writeHexByte(char* out, unsigned value) {
    std::memcpy(out, hexBytePairs[value & 0xFF].data(), 2);
}

// Writes the colour text of a colour given as 0xRRGGBB into six characters.
inline void writeColourText(char* out, std::uint32_t rgb) {
    writeHexByte(out, (rgb >> 16) & 0xFF);
    writeHexByte(out + 2, (rgb >> 8) & 0xFF);
    writeHexByte(out + 4, rgb & 0xFF);
}

// Whether the byte `c` of a UTF-8 text begins a character: every byte but a continuation byte
// does. A stray continuation byte joins the character before it, so any byte sequence splits
// into characters.
constexpr bool beginsCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The byte offset at which the character numbered `index` (from 0) begins, or the text's size
// when it has no such character.
constexpr std::size_t characterOffset(std::string_view text, std::size_t index) {
    std::size_t offset = 0;
    for (; index > 0 && offset < text.size(); --index) {
        ++offset;
        while (offset < text.size() && !beginsCharacter(text[offset])) {
            ++offset;
        }
    }
    return offset;
}

// A two-character field of a UTF-8 text starting at the character numbered `pos` (from 0):
// shorter when the text ends earlier, empty when it ends before `pos`.
constexpr std::string_view field(std::string_view text, std::size_t pos) {
    const std::string_view rest = text.substr(characterOffset(text, pos));
    return rest.substr(0, characterOffset(rest, 2));
}

} // namespace colour::detail
