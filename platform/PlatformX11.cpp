// The X11 desktop, spoken to over the xcb connection Qt itself uses. Hotkeys are passive key
// grabs on the root window; key events for them arrive through a native event filter.
#include "LinuxDesktops.h"
#include "X11ImageConversion.h"
#include "X11Keys.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// xcb hands out replies, errors and keycode lists allocated with malloc.
struct FreeWithFree {
    void operator()(void* p) const { std::free(p); }
};
// An empty pointer means the request got no answer, which callers test before they read through
// it.
template <typename T> using XcbPtr = std::unique_ptr<T, FreeWithFree>;

// Windows asks for no auto-repeat with this bit; X11 has no such switch, so it is ignored.
constexpr std::uint32_t ModNoRepeat = 0x4000;

// The connection is borrowed from the toolkit and not closed here. Keyboard events come in through
// nativeEventFilter, are matched against hotkeys_ and leave through deliveries_; screen reads go
// through copyDesktop and readRoot.
class X11Desktop final : public Platform, private QAbstractNativeEventFilter {
public:
    X11Desktop(xcb_connection_t* connection, const xcb_screen_t& screen)
        : connection_(connection), root_(screen.root), rootDepth_(screen.root_depth),
          rootSize_(screen.width_in_pixels, screen.height_in_pixels),
          keysyms_(xcb_key_symbols_alloc(connection)) {
        readPixelLayout(screen);
        readRandrVersion();
        // Needs keysyms_ and connection_, which the initialiser list has already set.
        readModifierMasks();
        // Installed last, so that the filter runs only once the masks and the pixel layout are
        // read. The application object must exist by now, since its instance is dereferenced.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11Desktop() override {
        // After the application has gone, so has its connection: nothing left to release there.
        if (QCoreApplication::instance()) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
            unregisterHotkeys();
        }
        xcb_key_symbols_free(keysyms_);
    }

    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    Capabilities capabilities() const override { return {}; }
    // Without the key symbol table no keysym can be turned into keycodes, so registerHotkey
    // refuses everything.
    bool hotkeysSupported() const override { return keysyms_ != nullptr; }

    // Returns true only when the combination is held under each lock-key state; a refusal leaves
    // hotkeys_ as it was.
    bool registerHotkey(const char* name, std::uint32_t modifiers,
                        std::uint32_t virtualKey) override {
        if (!keysyms_)
            return false;
        // Interned before the combination is checked, so the name reaches the server even when the
        // hotkey is then refused.
        internName(name);
        // Cleared before the search below, so a combination asked for with and without the bit
        // counts as one hotkey. The handler is told the modifiers without it.
        modifiers &= ~ModNoRepeat;
        // An unknown bit is refused rather than dropped, which would grab a different combination
        // from the one asked for.
        if ((modifiers & ~(ModAlt | ModControl | ModShift | ModWin)) != 0)
            return false;
        const xcb_keysym_t keysym = x11::keysymForVirtualKey(virtualKey);
        if (keysym == x11::NoKeysym)
            return false;
        for (const Hotkey& held : hotkeys_) {
            // A repeated request sends no new grab. It can still answer false: after a keyboard
            // remapping an entry may stay in the list with no grabs.
            if (held.modifiers == modifiers && held.virtualKey == virtualKey)
                return !held.grabs.empty();
        }
        // Built apart from the list and added only after grab succeeds, so a refused combination
        // leaves no entry behind.
        Hotkey hotkey{modifiers, virtualKey, keysym, 0, {}};
        if (!grab(hotkey))
            return false;
        hotkeys_.push_back(std::move(hotkey));
        return true;
    }

    void unregisterHotkeys() override {
        for (Hotkey& hotkey : hotkeys_)
            ungrab(hotkey);
        hotkeys_.clear();
        // The ungrab requests only sit in xcb's output buffer until they are flushed; other
        // clients could not take the keys before that.
        xcb_flush(connection_);
    }

    // Queued deliveries read handler_ when they run, so a replacement also receives presses that
    // were already waiting, and an empty handler drops them.
    void setHotkeyHandler(HotkeyHandler handler) override { handler_ = std::move(handler); }

    std::optional<QPoint> cursorPos() override {
        // Waits one round trip for the server.
        XcbPtr<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
        if (!reply)
            return std::nullopt;
        return QPoint(reply->root_x, reply->root_y);
    }

    void movePointerBy(int dx, int dy) override {
        if (dx == 0 && dy == 0)
            return;
        // The protocol carries each step as a signed 16-bit number. Clamping turns 40000 into
        // 32767, where a plain cast would wrap it to -25536 and move the pointer the other way.
        const auto step = [](int d) {
            return static_cast<std::int16_t>(std::clamp(d, -32768, 32767));
        };
        // A relative warp moves by device pixels whatever scale the toolkit paints at. Waiting
        // for the answer means that whoever reads the pointer next sees it moved.
        const xcb_void_cookie_t cookie = xcb_warp_pointer_checked(connection_, XCB_NONE, XCB_NONE,
                                                                  0, 0, 0, 0, step(dx), step(dy));
        // The error is taken only to wait for the server and to free it; a refused warp is not
        // reported.
        XcbPtr<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
    }

    QRect primaryScreenRect() override;
    std::vector<QRect> monitorRects() override;

    // The picture has exactly the size of deviceRect, even where that reaches past the root
    // window.
    QImage grabScreen(const QRect& deviceRect) override {
        checkConnection();
        if (deviceRect.isEmpty())
            return {};
        QImage picture(deviceRect.size(), QImage::Format_RGB888);
        if (picture.isNull())
            throw ScreenError("the screen picture does not fit in memory");
        // QImage leaves its memory uninitialised and copyDesktop writes only the part that
        // overlaps the root, so the rest must be made black first.
        picture.fill(Qt::black);
        copyDesktop(deviceRect, picture);
        return picture;
    }

    // Takes a one-pixel screen copy; a position outside the root leaves the pixel black and gives
    // 0.
    std::uint32_t pixelAt(QPoint devicePos) override {
        checkConnection();
        QImage pixel(1, 1, QImage::Format_RGB888);
        pixel.fill(Qt::black);
        copyDesktop(QRect(devicePos, QSize(1, 1)), pixel);
        // QImage::pixel answers 0xAARRGGBB with full alpha for this format, so pure red is
        // 0xFFFF0000 and the mask leaves 0xFF0000.
        return pixel.pixel(0, 0) & 0xFFFFFFu;
    }

private:
    // One keycode with one exact modifier mask, as sent to the server. Giving a grab back needs
    // the same pair, so both are kept.
    struct Grab {
        xcb_keycode_t keycode;
        std::uint16_t modifiers;
    };
    struct Hotkey {
        std::uint32_t modifiers; // as the handler is told
        std::uint32_t virtualKey;
        // Kept so that grab can look up the keycodes again after the keyboard is remapped.
        xcb_keysym_t keysym;
        std::uint16_t xModifiers; // the X modifier mask without lock keys, set while grabbed
        std::vector<Grab> grabs;  // empty while it is not held
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;
    void keyEvent(const xcb_key_press_event_t& event, bool press, bool& ours);
    void mappingChanged(xcb_mapping_notify_event_t& event);

    bool grab(Hotkey& hotkey);
    void ungrab(Hotkey& hotkey);
    std::vector<std::uint16_t> withLockCombinations(std::uint16_t modifiers) const;
    // A lock key that no modifier carries has mask 0 and adds nothing here.
    std::uint16_t lockMask() const { return XCB_MOD_MASK_LOCK | numLockMask_ | scrollLockMask_; }
    std::uint16_t modifierMaskFor(xcb_keysym_t first, xcb_keysym_t second,
                                  const xcb_get_modifier_mapping_reply_t& mapping) const;
    void readModifierMasks();
    void readPixelLayout(const xcb_screen_t& screen);
    void readRandrVersion();
    void internName(const char* name);
    void checkConnection() const {
        if (xcb_connection_has_error(connection_))
            throw ScreenError("the connection to the X server is broken");
    }
    void copyDesktop(const QRect& deviceRect, QImage& target);
    bool readRoot(const QRect& rootPart, QImage& target, QPoint at, std::uint8_t& errorCode);
    bool refreshRootSize();

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::uint8_t rootDepth_;
    // A cached size, renewed by RandR's screen change event and after a screen copy fails with a
    // Match error.
    QSize rootSize_;
    xcb_key_symbols_t* keysyms_;
    x11::PixelLayout layout_;
    bool layoutKnown_ = false;
    bool randrMonitors_ = false;      // the server lists monitors (RandR 1.5)
    bool randrPrimaryOutput_ = false; // the server names a primary output (RandR 1.3)
    // RandR's event codes count from this base, which the server assigns; unset when the extension
    // is absent.
    std::optional<std::uint8_t> randrFirstEvent_;
    std::uint16_t numLockMask_ = 0;
    std::uint16_t scrollLockMask_ = 0;
    // The usual places of Alt and Super, in force until readModifierMasks finds the real ones.
    std::uint16_t altMask_ = XCB_MOD_MASK_1;
    std::uint16_t superMask_ = XCB_MOD_MASK_4;
    // Names the server has confirmed, so that registering several hotkeys under one name costs a
    // single round trip.
    std::vector<std::string> internedNames_;
    std::vector<Hotkey> hotkeys_;
    HotkeyHandler handler_;
    // Presses are handed on from the event loop rather than from inside the event filter, so a
    // handler may open a modal window; pending deliveries die with this object.
    QObject deliveries_;
};

void X11Desktop::internName(const char* name) {
    if (!name ||
        std::find(internedNames_.begin(), internedNames_.end(), name) != internedNames_.end())
        return;
    // The request's length field has 16 bits, so a longer name is cut at 65535 bytes instead of
    // wrapping.
    const auto length =
        static_cast<std::uint16_t>(std::min<std::size_t>(std::strlen(name), 0xFFFF));
    XcbPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, length, name), nullptr));
    // A name that got no reply is not remembered, so the next registration tries it again.
    if (reply)
        internedNames_.emplace_back(name);
}

// A passive grab matches the modifier state exactly, so a hotkey grabbed with its plain mask alone
// would go dead while Num Lock is on. With Control (0x04), Lock (0x02) and Num Lock on Mod2
// (0x10), the result is 0x04, 0x06, 0x14 and 0x16.
std::vector<std::uint16_t> X11Desktop::withLockCombinations(std::uint16_t modifiers) const {
    std::vector<std::uint16_t> locks;
    for (std::uint16_t lock : {std::uint16_t(XCB_MOD_MASK_LOCK), numLockMask_, scrollLockMask_}) {
        // A zero mask, a bit that is already wanted or a second lock on the same modifier would
        // only produce the same masks twice.
        if (lock != 0 && (lock & modifiers) == 0 &&
            std::find(locks.begin(), locks.end(), lock) == locks.end())
            locks.push_back(lock);
    }
    std::vector<std::uint16_t> combinations;
    // Each bit of subset switches one lock on; subset 0 is the plain mask, and three distinct
    // locks give eight masks.
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        std::uint16_t mask = modifiers;
        for (std::size_t i = 0; i < locks.size(); ++i) {
            if (subset & (1u << i))
                mask |= locks[i];
        }
        combinations.push_back(mask);
    }
    return combinations;
}

// Takes all the grabs of a hotkey or none, and records them in hotkey.grabs. The caller must have
// given up earlier grabs first.
bool X11Desktop::grab(Hotkey& hotkey) {
    // This only forgets the list and sends no ungrab, which is why mappingChanged calls ungrab
    // beforehand.
    hotkey.grabs.clear();
    std::uint16_t xModifiers = 0;
    if (hotkey.modifiers & ModAlt)
        xModifiers |= altMask_;
    if (hotkey.modifiers & ModControl)
        xModifiers |= XCB_MOD_MASK_CONTROL;
    if (hotkey.modifiers & ModShift)
        xModifiers |= XCB_MOD_MASK_SHIFT;
    if (hotkey.modifiers & ModWin)
        xModifiers |= superMask_;
    hotkey.xModifiers = xModifiers;

    // One keysym may sit on several keycodes. The list ends with XCB_NO_SYMBOL and is null when no
    // key carries the keysym.
    XcbPtr<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(keysyms_, hotkey.keysym));
    std::vector<xcb_keycode_t> distinct;
    for (const xcb_keycode_t* k = keycodes.get(); k && *k != XCB_NO_SYMBOL; ++k) {
        if (std::find(distinct.begin(), distinct.end(), *k) == distinct.end())
            distinct.push_back(*k);
    }
    if (distinct.empty())
        return false;

    // Send every grab first and collect the answers after, so it costs one round trip.
    std::vector<std::pair<Grab, xcb_void_cookie_t>> requests;
    for (xcb_keycode_t keycode : distinct) {
        for (std::uint16_t mask : withLockCombinations(xModifiers)) {
            // The 0 is owner_events: the server then reports these keys against the root window,
            // which keyEvent relies on to tell them from the program's own. The asynchronous modes
            // keep keyboard and pointer running during the grab. Two keycodes and three locks make
            // 16 requests.
            requests.push_back({{keycode, mask},
                                xcb_grab_key_checked(connection_, 0, root_, mask, keycode,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    }
    bool all = true;
    std::vector<Grab> held;
    for (const auto& [grab, cookie] : requests) {
        // Each answer is collected even after a failure, so that held lists exactly the grabs that
        // must be given back.
        XcbPtr<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
        if (error)
            all = false; // BadAccess: another client holds this combination
        else
            held.push_back(grab);
    }
    // A partial set would make the hotkey work only under some lock states, so it is undone;
    // hotkey.grabs stays empty.
    if (!all) {
        for (const Grab& g : held)
            xcb_ungrab_key(connection_, g.keycode, root_, g.modifiers);
        xcb_flush(connection_);
        return false;
    }
    hotkey.grabs = std::move(held);
    return true;
}

// Only queues the requests, so the caller has to flush. The entry keeps its keysym and modifiers,
// ready for another grab.
void X11Desktop::ungrab(Hotkey& hotkey) {
    for (const Grab& g : hotkey.grabs)
        xcb_ungrab_key(connection_, g.keycode, root_, g.modifiers);
    hotkey.grabs.clear();
}

// Finds which modifier bit a key drives. The table has eight rows of perModifier keycodes, in the
// order Shift, Lock, Control, Mod1 to Mod5. With two per row, a Num Lock keycode at index 8 or 9
// is in row 4, giving 1 << 4 = 0x10, which is Mod2.
std::uint16_t X11Desktop::modifierMaskFor(xcb_keysym_t first, xcb_keysym_t second,
                                          const xcb_get_modifier_mapping_reply_t& mapping) const {
    const xcb_keycode_t* table = xcb_get_modifier_mapping_keycodes(&mapping);
    const int perModifier = mapping.keycodes_per_modifier;
    // The second keysym counts only when the first is on no modifier; the lock keys have one
    // keysym and pass it twice.
    for (xcb_keysym_t keysym : {first, second}) {
        XcbPtr<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(keysyms_, keysym));
        for (const xcb_keycode_t* k = keycodes.get(); k && *k != XCB_NO_SYMBOL; ++k) {
            // Only Mod1..Mod5 can carry these; Shift, Lock and Control have fixed meanings.
            for (int modifier = 3; modifier < 8; ++modifier) {
                for (int i = 0; i < perModifier; ++i) {
                    if (table[modifier * perModifier + i] == *k)
                        return static_cast<std::uint16_t>(1u << modifier);
                }
            }
        }
    }
    return 0;
}

// Run at construction and again after each keyboard or modifier remapping. If the server does not
// answer, the masks keep their former values.
void X11Desktop::readModifierMasks() {
    if (!keysyms_)
        return;
    XcbPtr<xcb_get_modifier_mapping_reply_t> mapping(xcb_get_modifier_mapping_reply(
        connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (!mapping)
        return;
    numLockMask_ = modifierMaskFor(x11::KeysymNumLock, x11::KeysymNumLock, *mapping);
    scrollLockMask_ = modifierMaskFor(x11::KeysymScrollLock, x11::KeysymScrollLock, *mapping);
    const std::uint16_t alt = modifierMaskFor(x11::KeysymAltLeft, x11::KeysymAltRight, *mapping);
    // Without a modifier for Alt the mask would be 0, and an Alt hotkey would grab the bare key;
    // the usual Mod1 stands in. Super falls back to Mod4 in the same way.
    altMask_ = alt ? alt : std::uint16_t(XCB_MOD_MASK_1);
    const std::uint16_t super =
        modifierMaskFor(x11::KeysymSuperLeft, x11::KeysymSuperRight, *mapping);
    superMask_ = super ? super : std::uint16_t(XCB_MOD_MASK_4);
}

// Returning true keeps the event from the toolkit, so only key events that match a held hotkey do
// so.
bool X11Desktop::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    bool ours = false;
    // The top bit marks an event sent by another client through SendEvent; it is masked off to
    // leave the event code.
    switch (event->response_type & 0x7F) {
    case XCB_KEY_PRESS:
        keyEvent(*reinterpret_cast<xcb_key_press_event_t*>(event), true, ours);
        break;
    case XCB_KEY_RELEASE:
        // Press and release events share one layout in xcb, so the same cast serves both.
        keyEvent(*reinterpret_cast<xcb_key_press_event_t*>(event), false, ours);
        break;
    case XCB_MAPPING_NOTIFY:
        // Qt needs to see this one as well.
        mappingChanged(*reinterpret_cast<xcb_mapping_notify_event_t*>(event));
        break;
    default:
        // The toolkit asks for RandR's news on the root window; a resized screen is one.
        if (randrFirstEvent_ &&
            (event->response_type & 0x7F) == *randrFirstEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY)
            refreshRootSize();
        break;
    }
    return ours;
}

void X11Desktop::keyEvent(const xcb_key_press_event_t& event, bool press, bool& ours) {
    // Our grabs report relative to the root; key events of the program's own windows do not.
    if (event.event != root_)
        return;
    // The state also carries the pointer buttons in higher bits, and a held mouse button must not
    // spoil the match.
    const std::uint16_t modifierKeys = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK |
                                       XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2 |
                                       XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
    // With Num Lock on Mod2, Control gives the state 0x14; removing the lock mask 0x12 leaves
    // 0x04, the value stored in xModifiers.
    const std::uint16_t pressed = event.state & modifierKeys & ~lockMask();
    for (const Hotkey& hotkey : hotkeys_) {
        const bool keyMatches =
            std::any_of(hotkey.grabs.begin(), hotkey.grabs.end(),
                        [&](const Grab& g) { return g.keycode == event.detail; });
        // The modifiers must be equal, not merely included, so Control+Shift with a key does not
        // trigger the hotkey for Control with that key.
        if (!keyMatches || hotkey.xModifiers != pressed)
            continue;
        ours = true;
        // The release ends the grab and means nothing more; every press (auto-repeat included)
        // is one delivery.
        if (press) {
            // Modifiers and key are copied into the delivery, because hotkeys_ may have changed by
            // the time it runs.
            QMetaObject::invokeMethod(
                &deliveries_,
                [this, modifiers = hotkey.modifiers, key = hotkey.virtualKey] {
                    if (handler_)
                        handler_(modifiers, key);
                },
                Qt::QueuedConnection);
        }
        return;
    }
}

void X11Desktop::mappingChanged(xcb_mapping_notify_event_t& event) {
    // A change of the pointer's button mapping does not concern hotkeys.
    if (!keysyms_ ||
        (event.request != XCB_MAPPING_KEYBOARD && event.request != XCB_MAPPING_MODIFIER))
        return;
    // Must come first: readModifierMasks and grab both look keycodes up in this table.
    xcb_refresh_keyboard_mapping(keysyms_, &event);
    readModifierMasks();
    // The keys may now sit on other keycodes: give up the old grabs and take the new ones.
    for (Hotkey& hotkey : hotkeys_)
        ungrab(hotkey);
    // A second loop, because one hotkey's new keycode may be another's old one; ungrabbing and
    // grabbing in turn could release a grab just taken. A hotkey that fails here stays listed
    // without grabs, and the next remapping tries it again.
    for (Hotkey& hotkey : hotkeys_)
        grab(hotkey);
    xcb_flush(connection_);
}

// Collects what copyZPixmap needs to decode the server's images: byte order, bits per pixel, row
// padding and colour masks.
void X11Desktop::readPixelLayout(const xcb_screen_t& screen) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    layout_.mostSignificantByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    bool formatFound = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        // Depth and storage size differ: a screen of depth 24 commonly stores each pixel in 32
        // bits, so the format is looked up by depth.
        if (formats.data->depth == screen.root_depth) {
            layout_.bitsPerPixel = formats.data->bits_per_pixel;
            layout_.scanlinePad = formats.data->scanline_pad;
            formatFound = true;
        }
    }
    bool visualFound = false;
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem && !visualFound;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& visual = *visuals.data;
            if (visual.visual_id != screen.root_visual)
                continue;
            // Only these two classes describe a pixel by colour masks. On a palette screen
            // visualFound stays false and screen copies are refused.
            visualFound = visual._class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                          visual._class == XCB_VISUAL_CLASS_DIRECT_COLOR;
            layout_.redMask = visual.red_mask;
            layout_.greenMask = visual.green_mask;
            layout_.blueMask = visual.blue_mask;
            break;
        }
    }
    layoutKnown_ = formatFound && visualFound && x11::isSupported(layout_);
}

void X11Desktop::readRandrVersion() {
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
    if (!randr || !randr->present)
        return;
    // Stored before the version is asked for, so that news of a resized screen is recognised even
    // if that query fails.
    randrFirstEvent_ = randr->first_event;
    XcbPtr<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
        connection_, xcb_randr_query_version(connection_, 1, 5), nullptr));
    if (!version)
        return;
    // Compares major before minor: a server that answers 1.4 has primary outputs (1.3) but no
    // monitor list (1.5).
    const auto at_least = [&](std::uint32_t major, std::uint32_t minor) {
        return version->major_version > major ||
               (version->major_version == major && version->minor_version >= minor);
    };
    randrMonitors_ = at_least(1, 5);
    randrPrimaryOutput_ = at_least(1, 3);
}

// Tries the monitor list, then the primary output, then the whole root window; a missing answer at
// one stage leads on to the next.
QRect X11Desktop::primaryScreenRect() {
    const QRect wholeRoot(QPoint(0, 0), rootSize_);
    if (randrMonitors_) {
        // The monitor marked primary; without one, the first, as the toolkit picks it too.
        XcbPtr<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
            connection_, xcb_randr_get_monitors(connection_, root_, 1), nullptr));
        if (reply) {
            std::optional<QRect> first;
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const QRect rect(it.data->x, it.data->y, it.data->width, it.data->height);
                if (it.data->primary)
                    return rect;
                if (!first)
                    first = rect;
            }
            if (first)
                return *first;
        }
    }
    if (randrPrimaryOutput_) {
        XcbPtr<xcb_randr_get_output_primary_reply_t> primary(xcb_randr_get_output_primary_reply(
            connection_, xcb_randr_get_output_primary(connection_, root_), nullptr));
        // The server answers XCB_NONE when no output is marked primary.
        if (primary && primary->output != XCB_NONE) {
            XcbPtr<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
                connection_,
                xcb_randr_get_output_info(connection_, primary->output, XCB_CURRENT_TIME),
                nullptr));
            // An output without a CRTC is not showing anything and has no position to report.
            if (output && output->crtc != XCB_NONE) {
                XcbPtr<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
                    connection_,
                    xcb_randr_get_crtc_info(connection_, output->crtc, XCB_CURRENT_TIME), nullptr));
                if (crtc && crtc->width > 0 && crtc->height > 0)
                    return QRect(crtc->x, crtc->y, crtc->width, crtc->height);
            }
        }
    }
    return wholeRoot;
}

// The primary monitor comes first and the others keep the server's order, so A, B (primary), C
// becomes B, A, C. The list has at least one entry.
std::vector<QRect> X11Desktop::monitorRects() {
    std::vector<QRect> rects;
    if (randrMonitors_) {
        XcbPtr<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
            connection_, xcb_randr_get_monitors(connection_, root_, 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const QRect rect(it.data->x, it.data->y, it.data->width, it.data->height);
                if (rect.isEmpty())
                    continue;
                if (it.data->primary)
                    rects.insert(rects.begin(), rect);
                else
                    rects.push_back(rect);
            }
        }
    }
    // Without monitors that the server names, the primary screen (or the whole root) is all.
    if (rects.empty())
        rects.push_back(primaryScreenRect());
    return rects;
}

// Tells whether the size changed, which decides if copyDesktop tries again. With no answer the old
// size stays and the result is false.
bool X11Desktop::refreshRootSize() {
    XcbPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, root_), nullptr));
    if (!geometry)
        return false;
    const QSize size(geometry->width, geometry->height);
    const bool changed = size != rootSize_;
    rootSize_ = size;
    return changed;
}

// Fills only the part of target that overlaps the root; the caller must have blackened the rest.
void X11Desktop::copyDesktop(const QRect& deviceRect, QImage& target) {
    if (!layoutKnown_)
        throw ScreenError("the screen's pixel format is not supported");
    // Runs at most twice, as only the first attempt may continue.
    for (int attempt = 0;; ++attempt) {
        // The server refuses an image request that reaches outside the root, so the rectangle is
        // clipped on each attempt with the size then known. If nothing overlaps, target stays as
        // it is.
        const QRect onRoot = deviceRect.intersected(QRect(QPoint(0, 0), rootSize_));
        if (onRoot.isEmpty())
            return;
        std::uint8_t errorCode = 0;
        // The offset places the clipped part within target: a 100x50 request at (-10, 20) is
        // clipped to 90x50 at (0, 20) and is written from (10, 0).
        if (readRoot(onRoot, target, onRoot.topLeft() - deviceRect.topLeft(), errorCode))
            return;
        // The screen may have shrunk before the news of it arrived: look at its size again.
        if (attempt == 0 && errorCode == XCB_MATCH && refreshRootSize())
            continue;
        // Code 0 means that no error came either, so the server gave no answer at all.
        throw ScreenError(errorCode ? "the X server refused to copy the screen (error " +
                                          std::to_string(errorCode) + ")"
                                    : std::string("the X server did not answer a screen copy"));
    }
}

// Returns false with errorCode set when the server gives no image, so the caller may retry. An
// image that cannot be decoded throws instead, since asking again would not help.
bool X11Desktop::readRoot(const QRect& rootPart, QImage& target, QPoint at,
                          std::uint8_t& errorCode) {
    xcb_generic_error_t* rawError = nullptr;
    XcbPtr<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection_,
        xcb_get_image(
            connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(rootPart.x()),
            static_cast<std::int16_t>(rootPart.y()), static_cast<std::uint16_t>(rootPart.width()),
            static_cast<std::uint16_t>(rootPart.height()), ~0u),
        &rawError));
    // The error is allocated with malloc and belongs to the caller, so it is owned from here on.
    XcbPtr<xcb_generic_error_t> error(rawError);
    if (!image) {
        errorCode = error ? error->error_code : 0;
        return false;
    }
    // layout_ was read for the root's depth and would misread an image of another depth.
    if (image->depth != rootDepth_ ||
        !x11::copyZPixmap(xcb_get_image_data(image.get()),
                          static_cast<std::size_t>(xcb_get_image_data_length(image.get())),
                          rootPart.size(), layout_, target, at))
        throw ScreenError("the X server sent a screen copy in an unexpected format");
    return true;
}

// Picks the screen that the DISPLAY variable names, so ":0.1" selects index 1. A number past the
// last screen falls back to the first; null means the server lists none.
const xcb_screen_t* defaultScreen(xcb_connection_t* connection) {
    int wanted = 0;
    char* host = nullptr;
    int display = 0;
    // Zero means that the display name could not be parsed.
    if (xcb_parse_display(nullptr, &host, &display, &wanted) == 0)
        wanted = 0;
    std::free(host);
    const xcb_screen_t* first = nullptr;
    int index = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it), ++index) {
        if (!first)
            first = it.data;
        if (index == wanted)
            return it.data;
    }
    return first;
}

// Returns null without a GUI application, when the toolkit does not run on X11, or when the
// connection is broken. The toolkit keeps ownership.
xcb_connection_t* toolkitConnection() {
    if (auto* app = qGuiApp) {
        if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_connection_t* connection = x11->connection();
            if (connection && !xcb_connection_has_error(connection))
                return connection;
        }
    }
    return nullptr;
}

} // namespace

// Null tells the caller that there is no usable X11 connection or screen. A connection implies a
// live application object, which the constructor needs.
std::unique_ptr<Platform> CreateX11Desktop() {
    if (xcb_connection_t* connection = toolkitConnection()) {
        if (const xcb_screen_t* screen = defaultScreen(connection))
            return std::make_unique<X11Desktop>(connection, *screen);
    }
    return nullptr;
}

bool ToolkitOnXWayland() {
    xcb_connection_t* connection = toolkitConnection();
    if (!connection)
        return false;
    // Newer servers say so with an extension of that name; all of them name their outputs so.
    static constexpr char name[] = "XWAYLAND";
    // The length leaves out the terminating zero, so 8 bytes are sent.
    XcbPtr<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(
        connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr));
    if (reply && reply->present)
        return true;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [](const QScreen* screen) {
        return screen->name().startsWith(QLatin1String(name));
    });
}

} // namespace platform
