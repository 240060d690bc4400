/*
 * Answers the platform calls from plain public fields that a test sets beforehand. Registering
 * adds a combination to `registered`, and a press looks it up there, then calls the handler
 * directly, before `press` returns. Both screen readers shift desktop coordinates by
 * `screenOrigin` to reach the image, and both throw while `failScreenReads` is set.
 */
#include "FakePlatform.h"

#include <QPainter>

#include <algorithm>

namespace platform {

namespace {
bool sameCombination(const FakePlatform::Registration& a, std::uint32_t modifiers,
                     std::uint32_t virtualKey) {
    return a.modifiers == modifiers && a.virtualKey == virtualKey;
}
} // namespace

bool FakePlatform::press(std::uint32_t modifiers, std::uint32_t virtualKey) {
    const bool known = std::any_of(registered.begin(), registered.end(), [&](const auto& r) {
        return sameCombination(r, modifiers, virtualKey);
    });
    if (!known || !handler_)
        return false;
    handler_(modifiers, virtualKey);
    return true;
}

bool FakePlatform::registerHotkey(const char* /*name*/, std::uint32_t modifiers,
                                  std::uint32_t virtualKey) {
    if (!supportHotkeys)
        return false;
    const auto held = [&](const Registration& r) {
        return sameCombination(r, modifiers, virtualKey);
    };
    if (std::any_of(heldElsewhere.begin(), heldElsewhere.end(), held))
        return false;
    // A repeated registration adds a second entry, but a press still calls the handler once, since
    // it only asks whether a match exists.
    registered.push_back({modifiers, virtualKey});
    return true;
}

QImage FakePlatform::grabScreen(const QRect& deviceRect) {
    if (failScreenReads)
        throw ScreenError("the screen cannot be read");
    QImage out(deviceRect.size(), QImage::Format_RGB888);
    out.fill(Qt::black);
    QPainter painter(&out);
    // With the image's origin at (100, 0) and a grab starting at (90, 0), the image lands at x =
    // 10 and the ten columns before it stay black.
    painter.drawImage(screenOrigin - deviceRect.topLeft(), screen);
    return out;
}

std::uint32_t FakePlatform::pixelAt(QPoint devicePos) {
    if (failScreenReads)
        throw ScreenError("the screen cannot be read");
    const QPoint at = devicePos - screenOrigin;
    if (!screen.rect().contains(at))
        return 0;
    return screen.pixel(at) & 0xFFFFFFu;
}

} // namespace platform
