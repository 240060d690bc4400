#include "GuiTestSupport.h"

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
