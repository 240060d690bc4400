#pragma once
// A second program for the hotkey tests on a real desktop: the test binary started again with
// HoldHotkeysArgument holds both of the window's combinations and reports every press.

#include "Platform.h"
#include "ZerithApplication.h"

#include <QMetaObject>
#include <QProcess>

#include <cstdio>
#include <thread>

inline constexpr const char* HoldHotkeysArgument = "--hold-hotkeys";

// The second program's main: prints "held Q ONE" (1 for each combination it got), then
// "hotkey MODIFIERS KEY" for every press, until its standard input closes.
// It ends by giving its combinations back: a program that is killed instead leaves its reference
// to the hotkey name in the system's atom table, where later tests would find it.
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
    // The test that started it closes the pipe when it is done, or its own end does.
    std::thread([&app] {
        for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        }
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    }).detach();
    const int status = app.exec();
    desktop->unregisterHotkeys();
    return status;
}

// Ends a holder started as a QProcess the way it is meant to end; kills it only if it does not.
inline bool StopHolder(QProcess& holder) {
    holder.closeWriteChannel();
    if (holder.waitForFinished(20000))
        return holder.exitStatus() == QProcess::NormalExit && holder.exitCode() == 0;
    holder.kill();
    holder.waitForFinished();
    return false;
}
