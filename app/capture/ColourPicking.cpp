#include "ColourPicking.h"

#include "Platform.h"
#include "Probe.h"
#include "ScreenCapture.h"
#include "Workbench.h"

#include <QWidget>

ColourPicking::ColourPicking(Workbench& bench, ScreenCapture& capture, Probe& probe)
    : QObject(&bench.window()), bench_(bench), capture_(capture), probe_(probe) {}

void ColourPicking::pickColour() {
    const platform::Capabilities can = bench_.desktop().capabilities();
    if (can.pointerAnywhere && can.liveScreenReads) {
        probe_.addProbedColour();
        return;
    }
    capture_.pickColour([this](QPoint pixel, unsigned rgb) {
        probe_.showPickedColour(pixel, rgb);
        probe_.addProbedColour();
    });
}
