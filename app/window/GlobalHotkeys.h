#pragma once
// The two desktop-wide hotkeys: Ctrl+Q captures the screen, Alt+1 adds the colour under the
// pointer. When another copy of the program (or another program) holds a combination, this copy
// works on without it and says so once its window is up. On a desktop without hotkeys the two
// combinations work while the window has the keyboard; a Wayland desktop, where the user binds
// them to `ZerithCalculator --capture` and `--pick` instead, is explained once.

#include <cstdint>
#include <functional>

class QWidget;

namespace platform {
class Platform;
}

class GlobalHotkeys {
public:
    struct Commands {
        std::function<void()> capture;
        std::function<void()> addProbedColour;
    };
    // `arrived` gets every hotkey press; dispatch() then runs its command. The message about
    // combinations held elsewhere belongs to `window`.
    GlobalHotkeys(platform::Platform& desktop, QWidget& window, Commands commands);

    void registerKeys(std::function<void(std::uint32_t, std::uint32_t)> arrived);
    void unregisterKeys();
    void dispatch(std::uint32_t modifiers, std::uint32_t virtualKey) const;

private:
    void withoutDesktopHotkeys();

    platform::Platform& desktop_;
    QWidget& window_;
    Commands commands_;
};
