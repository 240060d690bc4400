#include "GlobalHotkeys.h"

#include "Platform.h"
#include "Prompts.h"
#include "ZerithApplication.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

GlobalHotkeys::GlobalHotkeys(platform::Platform& desktop, QWidget& window, Commands commands)
    : desktop_(desktop), window_(window), commands_(std::move(commands)) {}

void GlobalHotkeys::registerKeys(std::function<void(std::uint32_t, std::uint32_t)> arrived) {
    try {
        desktop_.setHotkeyHandler(
            [arrived = std::move(arrived)](std::uint32_t modifiers, std::uint32_t virtualKey) {
                RunGuarded([&] { arrived(modifiers, virtualKey); });
            });
        if (!desktop_.hotkeysSupported())
            return;
        QStringList missing;
        if (!desktop_.registerHotkey("ZerithPshotKey", platform::ModControl, platform::VkQ))
            missing << QStringLiteral("Ctrl+Q");
        if (!desktop_.registerHotkey("ZerithPshotKey", platform::ModAlt, platform::Vk1))
            missing << QStringLiteral("Alt+1");
        if (missing.isEmpty())
            return;
        // Once the window shows: a box before it would stand for a window not yet there.
        const QString text =
            QCoreApplication::translate(
                "GlobalHotkeys", "热键 %1 已被另一个程序占用（可能是已经打开的另一个偏色计算器），"
                                 "在这个窗口中不能使用。其他功能不受影响。")
                .arg(missing.join(QCoreApplication::translate("GlobalHotkeys", "、")));
        QTimer::singleShot(0, &window_,
                           [&window = window_, text] { prompts().message(&window, text); });
    } catch (...) {
    }
}

void GlobalHotkeys::unregisterKeys() {
    try {
        desktop_.unregisterHotkeys();
        desktop_.setHotkeyHandler({});
    } catch (...) {
    }
}

void GlobalHotkeys::dispatch(std::uint32_t modifiers, std::uint32_t virtualKey) const {
    if (virtualKey == platform::VkQ && modifiers == platform::ModControl)
        commands_.capture();
    if (virtualKey == platform::Vk1 && modifiers == platform::ModAlt)
        commands_.addProbedColour();
}
