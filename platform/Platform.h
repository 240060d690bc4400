#pragma once
// The desktop services the calculator needs beyond the widget toolkit: global hotkeys, the
// pointer in device pixels, and reading the screen. One interface; one implementation file per
// windowing system, chosen by the build, and a fake for tests.

#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QScreen>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace platform {

// Modifier and key codes as the hotkey handler compares them (the Windows hotkey codes).
inline constexpr std::uint32_t ModAlt = 1;
inline constexpr std::uint32_t ModControl = 2;
inline constexpr std::uint32_t ModShift = 4;
inline constexpr std::uint32_t ModWin = 8;
inline constexpr std::uint32_t VkQ = 0x51;
inline constexpr std::uint32_t Vk1 = 0x31;

// Thrown when the screen cannot be read at all (no display connection, refused request).
class ScreenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a desktop lets the program do, for the window to choose how it works there.
struct Capabilities {
    // cursorPos() knows the pointer over the whole desktop. Without it the pointer is known
    // only over the program's own windows, from their mouse events, and cursorPos() is empty.
    bool pointerAnywhere = true;
    // movePointerBy() moves the pointer.
    bool movesPointer = true;
    // Reading the screen is quick enough to follow the pointer (a live probe and magnifier).
    // Without it every read is a fresh picture of the whole desktop, a tenth of a second or
    // more, fit for a capture or a snapshot but not for a timer.
    bool liveScreenReads = true;
};

class Platform {
public:
    // Called once per press of a registered combination, with its modifier and key code.
    using HotkeyHandler = std::function<void(std::uint32_t modifiers, std::uint32_t virtualKey)>;

    virtual ~Platform() = default;

    virtual Capabilities capabilities() const = 0;

    // Whether this backend can register system-wide hotkeys at all (false off X11, offscreen).
    virtual bool hotkeysSupported() const = 0;
    // Registers one combination under `name`. False when another client holds it or hotkeys are
    // unsupported; nothing is left half-registered then. The handler is shared by all.
    virtual bool registerHotkey(const char* name, std::uint32_t modifiers,
                                std::uint32_t virtualKey) = 0;
    virtual void unregisterHotkeys() = 0;
    virtual void setHotkeyHandler(HotkeyHandler handler) = 0;

    // The pointer's position in device pixels of the virtual desktop.
    virtual std::optional<QPoint> cursorPos() = 0;
    // Moves the pointer by whole device pixels, relative to where it is.
    virtual void movePointerBy(int dx, int dy) = 0;

    // Device-pixel geometry of the primary screen.
    virtual QRect primaryScreenRect() = 0;
    // Device-pixel geometry of every monitor of the desktop, the primary first. Monitors may
    // lie left of or above the primary one (negative positions) and need not touch.
    virtual std::vector<QRect> monitorRects() = 0;
    // The toolkit's screen showing a monitor of monitorRects(), or nullptr when none does. Where
    // the toolkit's screens start at the monitors' device-pixel corners (X11, Windows), it is
    // the screen starting at the monitor's top-left corner.
    virtual QScreen* screenOf(const QRect& monitor) {
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->geometry().topLeft() == monitor.topLeft())
                return screen;
        return nullptr;
    }
    // A copy of a rectangle of the desktop in device pixels (RGB888). Parts outside every
    // screen are black. Throws ScreenError when the screen cannot be read.
    virtual QImage grabScreen(const QRect& deviceRect) = 0;
    // The colour of one desktop pixel as 0xRRGGBB. Throws ScreenError when it cannot be read.
    virtual std::uint32_t pixelAt(QPoint devicePos) = 0;
};

// The backend for the windowing system this program was built for.
std::unique_ptr<Platform> CreatePlatform();

} // namespace platform
