// Chooses the Linux backend from the windowing system the toolkit runs on.
#include "LinuxDesktops.h"
#include "UnavailableDesktop.h"

#include <QGuiApplication>

namespace platform {

std::unique_ptr<Platform> CreatePlatform() {
    if (!qGuiApp)
        return std::make_unique<UnavailableDesktop>();
    const QString windowing = QGuiApplication::platformName();
    if (windowing.startsWith(QLatin1String("wayland")))
        return CreateWaylandDesktop();
    if (windowing == QLatin1String("xcb")) {
        // The environment says little here: a Wayland session's variables also reach X servers
        // started inside it. The server itself tells whether it is XWayland.
        if (ToolkitOnXWayland())
            return CreateWaylandDesktop();
        if (auto x11 = CreateX11Desktop())
            return x11;
    }
    return std::make_unique<UnavailableDesktop>();
}

} // namespace platform
