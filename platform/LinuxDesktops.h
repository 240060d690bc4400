#pragma once
// The Linux backends, for the one factory that chooses among them (PlatformLinux.cpp).

#include "Platform.h"

#include <memory>

namespace platform {

// The X11 desktop over the toolkit's own connection; nullptr when the toolkit is not on X11.
std::unique_ptr<Platform> CreateX11Desktop();
// Whether the toolkit's X server is XWayland, a Wayland desktop's server for X programs: its
// root window shows nothing of the desktop, and its key grabs work only while one of the
// program's own windows has the focus.
bool ToolkitOnXWayland();
// The Wayland desktop, whichever of its protocols the toolkit speaks (native or XWayland).
std::unique_ptr<Platform> CreateWaylandDesktop();

} // namespace platform
