#include "GuiTestSupport.h"

#include <QDir>
#include <QWidget>

void RecordingPrompts::message(QWidget* /*parent*/, const QString& text) {
    messages << text;
    shown << QStringLiteral("message: ") + text;
}

bool RecordingPrompts::ask(QWidget* /*parent*/, const QString& question) {
    questions << question;
    shown << QStringLiteral("ask: ") + question;
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

void RecordingPrompts::error(QWidget* /*parent*/, const QString& text) {
    errors << text;
    shown << QStringLiteral("error: ") + text;
}

bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void UseSystemFontsOffscreen() {
#ifdef Q_OS_WIN
    // On Windows the offscreen platform reads font files from one folder (Qt's own, which holds
    // none) instead of asking the system: point it at the system's font folder, so the window
    // is measured with the fonts a user has.
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR")) {
        const QString root = qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows"));
        qputenv("QT_QPA_FONTDIR",
                QDir::fromNativeSeparators(root + QStringLiteral("\\Fonts")).toUtf8());
    }
#endif
}
