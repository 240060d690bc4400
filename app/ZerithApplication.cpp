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
    QString failure;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        failure = CurrentErrorText();
    }
    ReportHandlerError(failure);
    return false;
}

void ReportHandlerError(const QString& text) {
    prompts().error(QApplication::activeWindow(), text);
}

QString CurrentErrorText() {
    try {
        throw;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("出现意外错误");
    }
}
