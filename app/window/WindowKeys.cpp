#include "WindowKeys.h"

#include "Platform.h"
#include "ZerithApplication.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {
// A control the user types into (or selects text in): there the arrow keys move the caret,
// and a pointer that moved as well would leave the spot the user is pointing at.
bool IsTextField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}
} // namespace

WindowKeys::WindowKeys(QWidget& window, platform::Platform& desktop)
    : QObject(&window), window_(window), desktop_(desktop) {
    qApp->installEventFilter(this);
}

WindowKeys::~WindowKeys() {
    qApp->removeEventFilter(this);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &window_)
        return false;
    // A key event travels up from the focused control to its parents; act on its first stop.
    QWidget* focused = QApplication::focusWidget();
    if (widget != (focused ? focused : &window_) || IsTextField(widget))
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    RunGuarded([&] { nudge(key); });
    return false;
}

void WindowKeys::nudge(int key) {
    switch (key) {
    case Qt::Key_Left:
        desktop_.movePointerBy(-1, 0);
        break;
    case Qt::Key_Up:
        desktop_.movePointerBy(0, -1);
        break;
    case Qt::Key_Right:
        desktop_.movePointerBy(1, 0);
        break;
    case Qt::Key_Down:
        desktop_.movePointerBy(0, 1);
        break;
    default:
        break;
    }
}
