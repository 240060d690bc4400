#pragma once
// A scriptable stand-in for the desktop, for tests: a fixed "screen" image, a pointer that only
// moves when told, and hotkeys that fire when a test presses them.

#include "Platform.h"

#include <utility>
#include <vector>

namespace platform {

class FakePlatform : public Platform {
public:
    struct Registration {
        std::uint32_t modifiers;
        std::uint32_t virtualKey;
    };

    // What the fake desktop shows, with its top-left pixel at `screenOrigin`; pixels outside
    // it read as black.
    QImage screen{640, 480, QImage::Format_RGB888};
    QPoint screenOrigin{0, 0};
    // The monitors, the primary first; none: one monitor showing the whole screen image.
    std::vector<QRect> monitors;
    QPoint pointer{0, 0};
    bool supportHotkeys = true;
    // What the fake desktop claims it can do (cursorPos() and movePointerBy() work regardless).
    Capabilities claimed;
    bool failScreenReads = false;
    // Combinations that "another program" holds: registering them fails.
    std::vector<Registration> heldElsewhere;
    std::vector<Registration> registered;

    FakePlatform() { screen.fill(Qt::black); }

    // Simulates a press of a combination; delivered only when registered.
    bool press(std::uint32_t modifiers, std::uint32_t virtualKey);

    Capabilities capabilities() const override { return claimed; }
    bool hotkeysSupported() const override { return supportHotkeys; }
    bool registerHotkey(const char* name, std::uint32_t modifiers,
                        std::uint32_t virtualKey) override;
    void unregisterHotkeys() override { registered.clear(); }
    void setHotkeyHandler(HotkeyHandler handler) override { handler_ = std::move(handler); }

    std::optional<QPoint> cursorPos() override { return pointer; }
    void movePointerBy(int dx, int dy) override { pointer += QPoint(dx, dy); }

    QRect primaryScreenRect() override { return monitorRects().front(); }
    std::vector<QRect> monitorRects() override {
        return monitors.empty() ? std::vector<QRect>{screen.rect().translated(screenOrigin)}
                                : monitors;
    }
    // The toolkit's screen only where it shows exactly that monitor: the fake desktop is most
    // often smaller than the toolkit's screen, whose windows are then placed by the monitors.
    QScreen* screenOf(const QRect& monitor) override {
        QScreen* screen = Platform::screenOf(monitor);
        const QSize device =
            screen ? (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize()
                   : QSize();
        return device == monitor.size() ? screen : nullptr;
    }
    QImage grabScreen(const QRect& deviceRect) override;
    std::uint32_t pixelAt(QPoint devicePos) override;

private:
    HotkeyHandler handler_;
};

} // namespace platform
