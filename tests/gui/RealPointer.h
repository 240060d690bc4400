#pragma once
// The real pointer, moved and clicked as a user's mouse does: through XTEST on an X server,
// through the system's input queue on Windows. Positions are device pixels of the desktop.

#include <QPoint>
#include <QTest>

#ifdef _WIN32
#include "Win32Input.h"

inline bool MovePointer(QPoint to) {
    // Placing the pointer alone does not always reach the window under it as a move (wine
    // leaves its own warps out): the last pixel of the way is a move of the mouse, as a mouse
    // reports it.
    if (!SetCursorPos(to.x() - 1, to.y()))
        return false;
    INPUT nudge{};
    nudge.type = INPUT_MOUSE;
    nudge.mi.dx = 1;
    nudge.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &nudge, sizeof(INPUT));
    for (int i = 0; i < 100; ++i) {
        POINT now{};
        if (GetCursorPos(&now) && now.x == to.x() && now.y == to.y())
            return true;
        QTest::qWait(10);
    }
    return false;
}

inline bool ClickLeft() {
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    const bool sent = SendInput(2, inputs, sizeof(INPUT)) == 2;
    QTest::qWait(50);
    return sent;
}
#else
#include "X11Desk.h"

inline bool ClickLeft() {
    return Xdotool({"click", "1"});
}
#endif
