#pragma once
// Names of keys as X11 knows them (keysyms), for the hotkey codes of Platform.h.

#include <cstdint>

namespace platform::x11 {

inline constexpr std::uint32_t NoKeysym = 0;

// Keysyms the backend looks for in the modifier mapping (values of X11/keysymdef.h).
inline constexpr std::uint32_t KeysymNumLock = 0xFF7F;
inline constexpr std::uint32_t KeysymScrollLock = 0xFF14;
inline constexpr std::uint32_t KeysymAltLeft = 0xFFE9;
inline constexpr std::uint32_t KeysymAltRight = 0xFFEA;
inline constexpr std::uint32_t KeysymSuperLeft = 0xFFEB;
inline constexpr std::uint32_t KeysymSuperRight = 0xFFEC;

// The keysym of the unshifted key that a hotkey's virtual key code names (letters, digits,
// function keys, the keypad's digits and the common editing keys); NoKeysym for others.
std::uint32_t keysymForVirtualKey(std::uint32_t virtualKey);

} // namespace platform::x11
