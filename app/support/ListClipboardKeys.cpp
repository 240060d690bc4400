#include "ListClipboardKeys.h"

#include "ZerithApplication.h"

#include <QAbstractItemView>
#include <QKeyEvent>

ListClipboardKeys::ListClipboardKeys(QAbstractItemView* list, std::function<void()> copy,
                                     std::function<bool()> paste)
    : QObject(list), copy_(std::move(copy)), paste_(std::move(paste)) {
    list->installEventFilter(this);
}

bool ListClipboardKeys::eventFilter(QObject* /*watched*/, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool copy = key->matches(QKeySequence::Copy);
    const bool paste = key->matches(QKeySequence::Paste);
    if (!copy && !paste)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claims the keys for this list, so that a window shortcut does not take them first.
        event->accept();
        return true;
    }
    bool taken = true;
    RunGuarded([&] {
        if (copy)
            copy_();
        else
            taken = paste_();
    });
    return taken;
}
