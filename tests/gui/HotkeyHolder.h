#pragma once
// A second program for the hotkey tests on a real desktop: the test binary started again with
// HoldHotkeysArgument holds both of the window's combinations and reports every press.

#include "Platform.h"
#include "ZerithApplication.h"

#include <QTimer>

#include <cstdio>

inline constexpr const char* HoldHotkeysArgument = "--hold-hotkeys";

// The second program's main: prints "held Q ONE" (1 for each combination it got), then
// "hotkey MODIFIERS KEY" for every press, for a minute at most.
inline int HoldHotkeys(int argc, char** argv) {
    ZerithApplication app(argc, argv);
    const auto desktop = platform::CreatePlatform();
    desktop->setHotkeyHandler([](std::uint32_t modifiers, std::uint32_t key) {
        std::printf("hotkey %u %u\n", modifiers, key);
        std::fflush(stdout);
    });
    const bool q = desktop->registerHotkey("ZerithPshotKey", platform::ModControl, platform::VkQ);
    const bool one = desktop->registerHotkey("ZerithPshotKey", platform::ModAlt, platform::Vk1);
    std::printf("held %d %d\n", q ? 1 : 0, one ? 1 : 0);
    std::fflush(stdout);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
