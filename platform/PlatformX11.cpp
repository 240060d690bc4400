// Placeholder until the X11 backend lands: a desktop without hotkeys or screen access.
#include "Platform.h"

namespace platform {
namespace {
class NoDesktop : public Platform {
public:
    bool hotkeysSupported() const override { return false; }
    bool registerHotkey(const char*, std::uint32_t, std::uint32_t) override { return false; }
    void unregisterHotkeys() override {}
    void setHotkeyHandler(HotkeyHandler) override {}
    std::optional<QPoint> cursorPos() override { return std::nullopt; }
    void movePointerBy(int, int) override {}
    QRect primaryScreenRect() override { return {}; }
    QImage grabScreen(const QRect&) override { throw ScreenError("no screen"); }
    std::uint32_t pixelAt(QPoint) override { throw ScreenError("no screen"); }
};
} // namespace

std::unique_ptr<Platform> CreatePlatform() {
    return std::make_unique<NoDesktop>();
}
} // namespace platform
