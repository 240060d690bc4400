/*
 * Holds key grabs and coloured windows on the X server through one xcb connection and gives them
 * back when the object goes. The constructor finds the screen whose root window later calls use,
 * so connected() has to be true before they are made. grabKey and showWindow note what they
 * obtained in lists that ungrabAllKeys and destroyWindows walk and clear. Window, ungrab and focus
 * changes end in sync(), a round trip, so their effect is in place when the call returns. runTool
 * stands apart and runs an external program without the connection.
 */
#include "XServerClient.h"

#include <QProcess>

#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {
struct FreeWithFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbPtr = std::unique_ptr<T, FreeWithFree>;
constexpr std::uint32_t KeysymNumLock = 0xFF7F;
} // namespace

// xcb_connect returns an object even when it fails, so the error is asked for separately. On
// failure screen_ stays null, which connected() tests first.
XServerClient::XServerClient() {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_))
        return;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // The roots are records of varying length, so the screen is reached by stepping; number 0
    // takes no step.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    screen_ = it.data;
}

XServerClient::~XServerClient() {
    if (connected()) {
        ungrabAllKeys();
        destroyWindows();
        sync();
    }
    // A failed connection object has to be freed too, so this stands outside the test.
    xcb_disconnect(connection_);
}

bool XServerClient::connected() const {
    return screen_ && !xcb_connection_has_error(connection_);
}

QSize XServerClient::rootSize() const {
    return {screen_->width_in_pixels, screen_->height_in_pixels};
}

std::vector<xcb_keycode_t> XServerClient::keycodesOf(std::uint32_t keysym) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
    std::vector<xcb_keycode_t> result;
    XcbPtr<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
    // One keysym can sit on several keycodes. The list ends with XCB_NO_SYMBOL and is null when no
    // key carries the symbol, which leaves the result empty.
    for (const xcb_keycode_t* k = codes.get(); k && *k != XCB_NO_SYMBOL; ++k)
        result.push_back(*k);
    xcb_key_symbols_free(symbols);
    return result;
}

bool XServerClient::grabKey(std::uint32_t keysym, std::uint16_t modifiers) {
    bool all = true;
    for (xcb_keycode_t keycode : keycodesOf(keysym)) {
        const auto cookie = xcb_grab_key_checked(connection_, 1, screen_->root, modifiers, keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Waits for the server's verdict on this grab; a combination held by another client comes
        // back as an error here.
        XcbPtr<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
        if (error)
            all = false;
        else
            grabs_.push_back({keycode, modifiers});
    }
    // A keysym without a key never enters the loop, so the second test makes that a failure.
    // Keycodes granted before a failure stay in grabs_.
    return all && !keycodesOf(keysym).empty();
}

bool XServerClient::grabKeyWithLocks(std::uint32_t keysym, std::uint16_t modifiers) {
    const std::uint16_t numLock = numLockMask();
    bool all = true;
    // A grab matches the modifier state exactly, so each lock state needs its own. Control (0x04)
    // with NumLock on 0x10 gives 0x04, 0x06, 0x14 and 0x16. grabKey stands left of && so that it
    // runs even after a failure.
    for (std::uint16_t locks : {std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK), numLock,
                                std::uint16_t(XCB_MOD_MASK_LOCK | numLock)})
        all = grabKey(keysym, modifiers | locks) && all;
    return all;
}

void XServerClient::ungrabAllKeys() {
    for (const auto& [keycode, modifiers] : grabs_)
        xcb_ungrab_key(connection_, keycode, screen_->root, modifiers);
    grabs_.clear();
    sync();
}

std::uint16_t XServerClient::numLockMask() {
    XcbPtr<xcb_get_modifier_mapping_reply_t> mapping(xcb_get_modifier_mapping_reply(
        connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (!mapping)
        return 0;
    const std::vector<xcb_keycode_t> numLockKeys = keycodesOf(KeysymNumLock);
    const xcb_keycode_t* table = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    // Eight rows of perModifier keycodes, with 0 in unused places. A NumLock key found in row 4
    // gives 1 << 4 = 0x10.
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t k = table[modifier * perModifier + i];
            if (k && std::find(numLockKeys.begin(), numLockKeys.end(), k) != numLockKeys.end())
                return static_cast<std::uint16_t>(1u << modifier);
        }
    }
    return 0;
}

std::uint16_t XServerClient::modifierState() {
    XcbPtr<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(
        connection_, xcb_query_pointer(connection_, screen_->root), nullptr));
    return reply ? reply->mask : 0;
}

xcb_window_t XServerClient::showWindow(const QRect& rect, std::uint32_t rgb, xcb_window_t parent) {
    const xcb_window_t window = xcb_generate_id(connection_);
    // The root visual of the test server is 24-bit TrueColor: a pixel value is 0xRRGGBB.
    const std::uint32_t values[] = {rgb, 1};
    // The values must follow the order of the mask bits: background pixel, then override-redirect,
    // which keeps a window manager from placing or framing the window.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, parent ? parent : screen_->root,
                      static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
                      static_cast<std::uint16_t>(rect.width()),
                      static_cast<std::uint16_t>(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection_, window);
    windows_.push_back(window);
    sync();
    return window;
}

void XServerClient::destroyWindows() {
    // Newest first, so a child goes before its parent; destroying the parent first would already
    // have destroyed the child.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        xcb_destroy_window(connection_, *it);
    windows_.clear();
    sync();
}

void XServerClient::focusPointerRoot() {
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                        XCB_CURRENT_TIME);
    sync();
}

void XServerClient::sync() {
    // The server handles one client's requests in order, so this reply proves the earlier ones
    // were processed. Its content is not used.
    XcbPtr<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

bool runTool(const QString& program, const QStringList& arguments, QString* output) {
    QProcess process;
    process.start(program, arguments);
    // Failing to start, running past ten seconds, crashing and a nonzero exit code all count as
    // failure; output is still filled in each case.
    const bool succeeded = process.waitForFinished(10000) &&
                           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return succeeded;
}
