// Where the program is not on X11 (offscreen, Wayland, no application yet), the desktop reports
// hotkeys and screen reads as unavailable instead of failing.
#include "Platform.h"

#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// What every such desktop must do; returns an empty text or what went wrong.
QString checkUnavailable(platform::Platform& desktop) {
    if (desktop.hotkeysSupported())
        return "hotkeys claimed to be supported";
    bool called = false;
    desktop.setHotkeyHandler([&](std::uint32_t, std::uint32_t) { called = true; });
    if (desktop.registerHotkey("ZerithPshotKey", platform::ModControl, platform::VkQ))
        return "a hotkey was registered";
    desktop.unregisterHotkeys();
    if (desktop.cursorPos().has_value())
        return "a pointer position was made up";
    desktop.movePointerBy(1, 0);
    if (!desktop.primaryScreenRect().isEmpty())
        return "a primary screen was made up";
    try {
        desktop.grabScreen(QRect(0, 0, 20, 20));
        return "a screen picture was made up";
    } catch (const platform::ScreenError&) {
    }
    try {
        desktop.pixelAt(QPoint(0, 0));
        return "a screen pixel was made up";
    } catch (const platform::ScreenError&) {
    }
    return called ? "the hotkey handler ran" : QString();
}

} // namespace

class UnavailableDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void offscreenHasNoHotkeysAndNoScreen() {
        QCOMPARE(QGuiApplication::platformName(), QString("offscreen"));
        const std::unique_ptr<platform::Platform> desktop = platform::CreatePlatform();
        QCOMPARE(checkUnavailable(*desktop), QString());
    }
};

int main(int argc, char** argv) {
    // Before any application exists there is no connection to use either.
    {
        const std::unique_ptr<platform::Platform> desktop = platform::CreatePlatform();
        const QString problem = checkUnavailable(*desktop);
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "FAIL without an application: %s\n", qPrintable(problem));
            return 1;
        }
    }
    QGuiApplication app(argc, argv);
    UnavailableDesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unavailabledesktop.moc"
