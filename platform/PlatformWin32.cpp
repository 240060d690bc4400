// The Windows desktop: RegisterHotKey on a message-only window, the cursor through
// GetCursorPos/SetCursorPos, and the screen through GDI. The toolkit makes the process aware of
// each monitor's DPI, so all of these speak device pixels.
#include "Platform.h"

#include <QMetaObject>
#include <QObject>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr wchar_t HotkeyWindowClass[] = L"ZerithHotkeyWindow";

// The whole screen's drawing context, released on every path.
class ScreenContext {
public:
    ScreenContext() : dc_(GetDC(nullptr)) {
        if (!dc_)
            throw ScreenError("the screen's drawing context cannot be acquired");
    }
    ~ScreenContext() { ReleaseDC(nullptr, dc_); }
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

class Win32Desktop final : public Platform {
public:
    Win32Desktop() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &Win32Desktop::windowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = HotkeyWindowClass;
        RegisterClassExW(&windowClass); // fails harmlessly when already registered
        // WM_HOTKEY goes to a window rather than the thread's queue, so that it also arrives
        // while a native modal loop (a file dialog) runs.
        window_ = CreateWindowExW(0, HotkeyWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        if (window_)
            SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    ~Win32Desktop() override {
        unregisterHotkeys();
        if (window_)
            DestroyWindow(window_);
    }

    Win32Desktop(const Win32Desktop&) = delete;
    Win32Desktop& operator=(const Win32Desktop&) = delete;

    Capabilities capabilities() const override { return {}; }
    bool hotkeysSupported() const override { return window_ != nullptr; }

    bool registerHotkey(const char* name, std::uint32_t modifiers,
                        std::uint32_t virtualKey) override {
        if (!window_)
            return false;
        // The name is one reference in the system's atom table while this copy holds
        // hotkeys; every running copy gets the same atom for it.
        if (atom_ == 0 && name)
            atom_ = GlobalAddAtomA(name);
        for (const Hotkey& held : hotkeys_) {
            if (held.modifiers == modifiers && held.virtualKey == virtualKey)
                return true;
        }
        // One id per combination, so each is given back on its own; the system grants a
        // combination whole or not at all.
        const int id = static_cast<int>(hotkeys_.size()) + 1;
        if (!RegisterHotKey(window_, id, modifiers, virtualKey))
            return false;
        hotkeys_.push_back({id, modifiers, virtualKey});
        return true;
    }

    void unregisterHotkeys() override {
        for (const Hotkey& held : hotkeys_)
            UnregisterHotKey(window_, held.id);
        hotkeys_.clear();
        if (atom_ != 0) {
            GlobalDeleteAtom(atom_);
            atom_ = 0;
        }
    }

    void setHotkeyHandler(HotkeyHandler handler) override { handler_ = std::move(handler); }

    std::optional<QPoint> cursorPos() override {
        POINT point;
        if (!GetCursorPos(&point))
            return std::nullopt;
        return QPoint(point.x, point.y);
    }

    void movePointerBy(int dx, int dy) override {
        POINT point;
        if (GetCursorPos(&point))
            SetCursorPos(point.x + dx, point.y + dy);
    }

    QRect primaryScreenRect() override {
        // The primary monitor's top-left corner is the origin of the desktop's coordinates.
        return QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }

    std::vector<QRect> monitorRects() override {
        std::vector<QRect> rects;
        EnumDisplayMonitors(nullptr, nullptr, &Win32Desktop::collectMonitor,
                            reinterpret_cast<LPARAM>(&rects));
        if (rects.empty())
            rects.push_back(primaryScreenRect());
        return rects;
    }

    QImage grabScreen(const QRect& deviceRect) override;

    std::uint32_t pixelAt(QPoint devicePos) override {
        ScreenContext screen;
        const COLORREF colour = GetPixel(screen.get(), devicePos.x(), devicePos.y());
        if (colour == CLR_INVALID)
            return 0; // beyond every monitor: black
        return (std::uint32_t(GetRValue(colour)) << 16) | (std::uint32_t(GetGValue(colour)) << 8) |
               std::uint32_t(GetBValue(colour));
    }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
        if (message == WM_HOTKEY) {
            auto* self = reinterpret_cast<Win32Desktop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            if (self) {
                const auto modifiers = static_cast<std::uint32_t>(LOWORD(lParam));
                const auto virtualKey = static_cast<std::uint32_t>(HIWORD(lParam));
                // Handed on from the event loop, so a handler may open a modal window.
                QMetaObject::invokeMethod(
                    &self->deliveries_,
                    [self, modifiers, virtualKey] {
                        if (self->handler_)
                            self->handler_(modifiers, virtualKey);
                    },
                    Qt::QueuedConnection);
            }
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static BOOL CALLBACK collectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (GetMonitorInfoW(monitor, &info)) {
            auto& rects = *reinterpret_cast<std::vector<QRect>*>(data);
            const RECT& r = info.rcMonitor;
            const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            if (info.dwFlags & MONITORINFOF_PRIMARY)
                rects.insert(rects.begin(), rect);
            else
                rects.push_back(rect);
        }
        return TRUE;
    }

    struct Hotkey {
        int id;
        std::uint32_t modifiers;
        std::uint32_t virtualKey;
    };

    HWND window_ = nullptr;
    ATOM atom_ = 0;
    std::vector<Hotkey> hotkeys_;
    HotkeyHandler handler_;
    QObject deliveries_;
};

QImage Win32Desktop::grabScreen(const QRect& deviceRect) {
    if (deviceRect.isEmpty())
        return {};
    ScreenContext screen;
    const QRect virtualScreen(
        GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
        GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
    const QRect part = deviceRect.intersected(virtualScreen);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = deviceRect.width();
    info.bmiHeader.biHeight = -deviceRect.height(); // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = bitmap ? CreateCompatibleDC(screen.get()) : nullptr;
    if (!memory) {
        if (bitmap)
            DeleteObject(bitmap);
        throw ScreenError("no memory for a copy of the screen");
    }
    // What lies beyond every monitor is not copied and stays black.
    std::memset(bits, 0, std::size_t(deviceRect.width()) * 4 * std::size_t(deviceRect.height()));
    HGDIOBJ previous = SelectObject(memory, bitmap);
    bool copied = true;
    if (!part.isEmpty()) {
        copied = BitBlt(memory, part.x() - deviceRect.x(), part.y() - deviceRect.y(), part.width(),
                        part.height(), screen.get(), part.x(), part.y(), SRCCOPY | CAPTUREBLT) != 0;
    }
    GdiFlush();
    QImage picture;
    if (copied) {
        // 32-bit DIB pixels are blue, green, red, unused: the layout of Format_RGB32.
        const QImage view(static_cast<const uchar*>(bits), deviceRect.width(), deviceRect.height(),
                          deviceRect.width() * 4, QImage::Format_RGB32);
        picture = view.convertToFormat(QImage::Format_RGB888);
    }
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
    if (!copied)
        throw ScreenError("the screen cannot be copied");
    return picture;
}

} // namespace

std::unique_ptr<Platform> CreatePlatform() {
    return std::make_unique<Win32Desktop>();
}

} // namespace platform
