#pragma once
// The window's own keys, seen before the focused control sees them (which it then gets): the
// arrow keys nudge the pointer by one pixel, except in a text field, where they move the caret
// only. The controls' keys are their parts' (the lists' Delete, Ctrl+C and Ctrl+V).

#include <QObject>

class QWidget;

namespace platform {
class Platform;
}

class WindowKeys : public QObject {
    Q_OBJECT
public:
    WindowKeys(QWidget& window, platform::Platform& desktop);
    ~WindowKeys() override;

    // Moves the pointer one pixel for an arrow key; any other key is left alone.
    void nudge(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    platform::Platform& desktop_;
};
