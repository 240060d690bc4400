#include "ColourPicking.h"

#include "Platform.h"
#include "Probe.h"
#include "ScreenCapture.h"
#include "Workbench.h"

#include <QWidget>

#include <optional>

ColourPicking::ColourPicking(Workbench& bench, ScreenCapture& capture, Probe& probe)
    : QObject(&bench.window()), bench_(bench), capture_(capture), probe_(probe) {}

void ColourPicking::pickColour() {
    const platform::Capabilities can = bench_.desktop().capabilities();
    if (can.pointerAnywhere && can.liveScreenReads) {
        // The pixel under the pointer as the key is pressed, not the one the probe's last tick
        // read: the pointer may have moved since. A screen that cannot be read leaves the
        // probe's reading, whose own tick reports the trouble.
        platform::Platform& desktop = bench_.desktop();
        if (const std::optional<QPoint> pointer = desktop.cursorPos()) {
            try {
                probe_.showPickedColour(*pointer, desktop.pixelAt(*pointer));
            } catch (const platform::ScreenError&) {
            }
        }
        probe_.addProbedColour();
        return;
    }
    capture_.pickColour([this](QPoint pixel, unsigned rgb) {
        probe_.showPickedColour(pixel, rgb);
        probe_.addProbedColour();
    });
}
