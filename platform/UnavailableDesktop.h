#pragma once
// The desktop where the program cannot reach one (offscreen, Wayland, no application object):
// no hotkeys, no pointer, and screen reads that fail as the interface says.

#include "Platform.h"

namespace platform {

class UnavailableDesktop final : public Platform {
public:
    Capabilities capabilities() const override { return {false, false, false}; }
    bool hotkeysSupported() const override { return false; }
    bool registerHotkey(const char*, std::uint32_t, std::uint32_t) override { return false; }
    void unregisterHotkeys() override {}
    void setHotkeyHandler(HotkeyHandler) override {}
    std::optional<QPoint> cursorPos() override { return std::nullopt; }
    void movePointerBy(int, int) override {}
    QRect primaryScreenRect() override { return {}; }
    std::vector<QRect> monitorRects() override { return {}; }
    QImage grabScreen(const QRect&) override {
        throw ScreenError("this desktop does not let the program read the screen");
    }
    std::uint32_t pixelAt(QPoint) override {
        throw ScreenError("this desktop does not let the program read the screen");
    }
};

} // namespace platform
