#include "ZerithApplication.h"

#include "Prompts.h"

#include <exception>

ZerithApplication::ZerithApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The application name rather than the display name: X11 window titles would otherwise get
    // the display name appended to them.
    setApplicationName(QString::fromUtf16(ApplicationTitle));
    setQuitOnLastWindowClosed(true);
}

bool ZerithApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        prompts().error(activeWindow(), QString::fromUtf8(error.what()));
    } catch (...) {
        prompts().error(activeWindow(), QStringLiteral("出现意外错误"));
    }
    return false;
}
