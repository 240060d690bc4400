#include "X11Keys.h"

namespace platform::x11 {

std::uint32_t keysymForVirtualKey(std::uint32_t vk) {
    if (vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 'a';
    if (vk >= '0' && vk <= '9')
        return vk;
    if (vk >= 0x70 && vk <= 0x87) // F1..F24
        return 0xFFBE + (vk - 0x70);
    if (vk >= 0x60 && vk <= 0x69) // numeric keypad 0..9
        return 0xFFB0 + (vk - 0x60);
    switch (vk) {
    case 0x08:
        return 0xFF08; // Backspace
    case 0x09:
        return 0xFF09; // Tab
    case 0x0D:
        return 0xFF0D; // Return
    case 0x1B:
        return 0xFF1B; // Escape
    case 0x20:
        return 0x0020; // space
    case 0x21:
        return 0xFF55; // Page Up
    case 0x22:
        return 0xFF56; // Page Down
    case 0x23:
        return 0xFF57; // End
    case 0x24:
        return 0xFF50; // Home
    case 0x25:
        return 0xFF51; // Left
    case 0x26:
        return 0xFF52; // Up
    case 0x27:
        return 0xFF53; // Right
    case 0x28:
        return 0xFF54; // Down
    case 0x2C:
        return 0xFF61; // Print
    case 0x2D:
        return 0xFF63; // Insert
    case 0x2E:
        return 0xFFFF; // Delete
    default:
        return NoKeysym;
    }
}

} // namespace platform::x11
