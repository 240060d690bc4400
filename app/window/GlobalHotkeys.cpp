#include "GlobalHotkeys.h"

#include "Platform.h"
#include "ZerithApplication.h"

GlobalHotkeys::GlobalHotkeys(platform::Platform& desktop, Commands commands)
    : desktop_(desktop), commands_(std::move(commands)) {}

void GlobalHotkeys::registerKeys(std::function<void(std::uint32_t, std::uint32_t)> arrived) {
    try {
        desktop_.setHotkeyHandler(
            [arrived = std::move(arrived)](std::uint32_t modifiers, std::uint32_t virtualKey) {
                RunGuarded([&] { arrived(modifiers, virtualKey); });
            });
        desktop_.registerHotkey("ZerithPshotKey", platform::ModControl, platform::VkQ);
        desktop_.registerHotkey("ZerithPshotKey", platform::ModAlt, platform::Vk1);
    } catch (...) {
    }
}

void GlobalHotkeys::unregisterKeys() {
    try {
        desktop_.unregisterHotkeys();
        desktop_.setHotkeyHandler({});
    } catch (...) {
    }
}

void GlobalHotkeys::dispatch(std::uint32_t modifiers, std::uint32_t virtualKey) const {
    if (virtualKey == platform::VkQ && modifiers == platform::ModControl)
        commands_.capture();
    if (virtualKey == platform::Vk1 && modifiers == platform::ModAlt)
        commands_.addProbedColour();
}
