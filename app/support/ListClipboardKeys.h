#pragma once
// Ctrl+C and Ctrl+V of one list control, handled in the control itself: they act only while
// that list has the keyboard focus, go before the list's own copy of the current cell, and
// before any shortcut of the window with the same keys.

#include <QObject>

#include <functional>

class QAbstractItemView;

class ListClipboardKeys : public QObject {
    Q_OBJECT
public:
    // `paste` returns false when it found nothing to take (the key then goes on to the window,
    // which may have a use for it).
    ListClipboardKeys(QAbstractItemView* list, std::function<void()> copy,
                      std::function<bool()> paste);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> copy_;
    std::function<bool()> paste_;
};
