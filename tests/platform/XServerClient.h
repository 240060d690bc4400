#pragma once
// A second X client for the platform tests: it plays "another program" that holds hotkeys, puts
// windows of known colours on the screen, and reads the lock keys' state. It has its own
// connection, so the server treats it as a client separate from the program under test.

#include <QRect>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

class XServerClient {
public:
    XServerClient();
    ~XServerClient();
    XServerClient(const XServerClient&) = delete;
    XServerClient& operator=(const XServerClient&) = delete;

    bool connected() const;
    QSize rootSize() const;

    // Grabs the key of `keysym` with `modifiers` on the root window; true when the server agreed.
    bool grabKey(std::uint32_t keysym, std::uint16_t modifiers);
    // Grabs it with every combination of CapsLock and NumLock added; true only when all succeed.
    bool grabKeyWithLocks(std::uint32_t keysym, std::uint16_t modifiers);
    void ungrabAllKeys();

    // The modifier bit that NumLock sets, from the server's modifier mapping.
    std::uint16_t numLockMask();
    // The modifier and lock state the server reports now (Lock = CapsLock on, and so on).
    std::uint16_t modifierState();

    // Maps an unmanaged window filled with `rgb` (0xRRGGBB) at `rect`, inside `parent` (the root
    // when 0). Returns its id.
    xcb_window_t showWindow(const QRect& rect, std::uint32_t rgb, xcb_window_t parent = 0);
    void destroyWindows();
    // Gives the keyboard focus back to whichever window the pointer is in (the server's default),
    // undoing what earlier windows may have left.
    void focusPointerRoot();
    // Waits until the server has processed everything sent so far.
    void sync();

private:
    std::vector<xcb_keycode_t> keycodesOf(std::uint32_t keysym);

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    std::vector<std::pair<xcb_keycode_t, std::uint16_t>> grabs_;
    std::vector<xcb_window_t> windows_;
};

// Runs a desktop tool (xdotool, xrandr, xmodmap) to the end; true when it ran and succeeded.
// Its standard output goes to `output` when given.
bool runTool(const QString& program, const QStringList& arguments, QString* output = nullptr);
