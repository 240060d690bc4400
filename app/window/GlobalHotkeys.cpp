/*
 * Ties two key combinations to two commands. A press reported by the desktop goes to the caller's
 * `arrived`, and dispatch() picks the command for it. Where the desktop has no hotkeys, shortcuts
 * of the window run the same commands directly, without passing through `arrived` or dispatch().
 * Messages to the user are queued on the event loop.
 */
#include "GlobalHotkeys.h"

#include "Platform.h"
#include "Prompts.h"
#include "ZerithApplication.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QStringList>
#include <QTimer>
#include <QWidget>

GlobalHotkeys::GlobalHotkeys(platform::Platform& desktop, QWidget& window, Commands commands)
    : desktop_(desktop), window_(window), commands_(std::move(commands)) {}

void GlobalHotkeys::registerKeys(std::function<void(std::uint32_t, std::uint32_t)> arrived) {
    try {
        // Set before the first key is registered, so that no press arrives without a handler. The
        // guard keeps an error in `arrived` from travelling into the platform's code.
        desktop_.setHotkeyHandler(
            [arrived = std::move(arrived)](std::uint32_t modifiers, std::uint32_t virtualKey) {
                RunGuarded([&] { arrived(modifiers, virtualKey); });
            });
        if (!desktop_.hotkeysSupported()) {
            withoutDesktopHotkeys();
            return;
        }
        QStringList missing;
        // A refused key does not stop the other: with only Alt+1 taken, Ctrl+Q stays registered
        // and the message names Alt+1 alone.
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
        // The window is the timer's context, so the call is dropped if the window is destroyed
        // first, and the captured reference cannot outlive it.
        QTimer::singleShot(0, &window_,
                           [&window = window_, text] { prompts().message(&window, text); });
    } catch (...) {
    }
}

void GlobalHotkeys::withoutDesktopHotkeys() {
    // The two combinations still work while this window has the keyboard.
    const auto local = [this](const QKeySequence& keys, std::function<void()> command) {
        // The window owns the shortcut and the connection holds its own copy of the command, so
        // neither needs this object later. unregisterKeys() does not remove these shortcuts.
        auto* shortcut = new QShortcut(keys, &window_);
        shortcut->setObjectName(QStringLiteral("localHotkey"));
        QObject::connect(shortcut, &QShortcut::activated, &window_,
                         [command = std::move(command)] { RunGuarded(command); });
    };
    local(QKeySequence(Qt::CTRL | Qt::Key_Q), commands_.capture);
    local(QKeySequence(Qt::ALT | Qt::Key_1), commands_.addProbedColour);
    // A desktop that also keeps the pointer to itself is a Wayland one: there the user binds the
    // keys in the desktop's own settings, and is told how once. Elsewhere (offscreen, say) there
    // is nothing to tell.
    if (desktop_.capabilities().pointerAnywhere)
        return;
    const QString text = QCoreApplication::translate(
        "GlobalHotkeys",
        "这个桌面（Wayland）不让程序使用全局热键，也不让程序知道鼠标在别的窗口上的位置："
        "Ctrl+Q 和 Alt+1 只在本窗口中有效，实时取色也只在本程序的窗口里工作。\n\n"
        "要在任何地方使用它们，请在桌面的键盘设置里添加两个自定义快捷键：\n"
        "Ctrl+Q：ZerithCalculator --capture（抓图）\n"
        "Alt+1：ZerithCalculator --pick（在屏幕快照上单击要取的颜色，方向键逐个像素移动，"
        "回车确定，Esc 放弃）\n\n"
        "GNOME：设置 → 键盘 → 键盘快捷键 → 自定义快捷键；"
        "KDE：系统设置 → 快捷键 → 添加命令；"
        "sway：在配置文件中写 bindsym Ctrl+q exec ZerithCalculator --capture。"
        "详见使用说明。");
    QTimer::singleShot(0, &window_,
                       [&window = window_, text] { prompts().message(&window, text); });
}

void GlobalHotkeys::unregisterKeys() {
    try {
        // The reverse of the order in registerKeys(): the keys go first, then their handler.
        desktop_.unregisterHotkeys();
        desktop_.setHotkeyHandler({});
    } catch (...) {
    }
}

void GlobalHotkeys::dispatch(std::uint32_t modifiers, std::uint32_t virtualKey) const {
    // The modifiers are compared as a whole value, not bit by bit, so Ctrl with a further modifier
    // bit set runs nothing.
    if (virtualKey == platform::VkQ && modifiers == platform::ModControl)
        commands_.capture();
    if (virtualKey == platform::Vk1 && modifiers == platform::ModAlt)
        commands_.addProbedColour();
}
