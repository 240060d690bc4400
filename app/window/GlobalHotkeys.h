#pragma once
// The two desktop-wide hotkeys: Ctrl+Q captures the screen, Alt+1 adds the colour under the
// pointer. Nothing tells the user when a combination is unavailable: another copy or another
// program holds it, and this copy works on without it.

#include <cstdint>
#include <functional>

namespace platform {
class Platform;
}

class GlobalHotkeys {
public:
    struct Commands {
        std::function<void()> capture;
        std::function<void()> addProbedColour;
    };
    // `arrived` gets every hotkey press; dispatch() then runs its command.
    GlobalHotkeys(platform::Platform& desktop, Commands commands);

    void registerKeys(std::function<void(std::uint32_t, std::uint32_t)> arrived);
    void unregisterKeys();
    void dispatch(std::uint32_t modifiers, std::uint32_t virtualKey) const;

private:
    platform::Platform& desktop_;
    Commands commands_;
};
