#pragma once
// Key presses put into the system's input queue, as a keyboard would, for tests that drive the
// Windows desktop. Under wine they reach hotkeys and the focused window like real keys.

#include "Platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
// Without the dialog headers, whose control names (grp1...) the window's layout uses as well.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <vector>

namespace win32input {

// Presses and releases `virtualKey` with the modifiers held around it (platform::Mod* codes).
inline void pressCombination(std::uint32_t modifiers, std::uint32_t virtualKey) {
    std::vector<WORD> held;
    if (modifiers & platform::ModControl)
        held.push_back(VK_CONTROL);
    if (modifiers & platform::ModAlt)
        held.push_back(VK_MENU);
    if (modifiers & platform::ModShift)
        held.push_back(VK_SHIFT);
    std::vector<INPUT> inputs;
    const auto key = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        // The arrow keys are extended keys; without the flag they would be the keypad's.
        if (vk >= VK_PRIOR && vk <= VK_DOWN)
            input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        inputs.push_back(input);
    };
    for (WORD vk : held)
        key(vk, false);
    key(static_cast<WORD>(virtualKey), false);
    key(static_cast<WORD>(virtualKey), true);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        key(*it, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

} // namespace win32input
