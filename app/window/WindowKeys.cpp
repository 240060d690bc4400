#include "WindowKeys.h"

#include "Platform.h"
#include "ZerithApplication.h"

#include <QKeyEvent>
#include <QWidget>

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
    if (widget != (focused ? focused : &window_))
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
