#pragma once
// capture/: screen capture: the frozen full-screen overlay and the command that runs it.
//
// The screen-capture overlay: borderless full-screen windows over every monitor that show a still
// picture of the whole desktop, let the user drag a rectangle (on any monitor, or across them)
// and accept it with a left double-click, or give up with Esc. In picking mode, for desktops
// that keep the pointer to themselves, a loupe follows the pointer instead and a click (or Enter)
// picks the pixel under the crosshair; the arrow keys move the crosshair by one device pixel.

#include "CatchSelection.h"

#include <QDialog>
#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Platform;
}

class CapturePane;

class TUCatchScreenShow : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Select, Pick };
    explicit TUCatchScreenShow(platform::Platform& platform, QWidget* parent = nullptr,
                               Mode mode = Mode::Select);

    ~TUCatchScreenShow() override;

    // Freezes the whole desktop, covers every monitor and runs until the user accepts or
    // cancels. QDialog::Accepted when a selection was accepted; then result() holds its pixels.
    // Throws platform::ScreenError when the screen cannot be read; nothing is shown then.
    int run();

    const QImage& result() const { return result_; }
    // Where the accepted selection lies on the desktop, in device pixels.
    QRect resultScreenRect() const { return sel_.selection().translated(origin_); }
    // The whole desktop (the rectangle around every monitor) as it was when the capture began.
    const QImage& frozenPicture() const { return frozen_; }
    QPoint frozenOrigin() const { return origin_; }
    // The windows that show the frozen picture, one per monitor, this one (the primary) first.
    std::vector<QWidget*> monitorWindows() const;
    const CatchSelection& selectionState() const { return sel_; }
    Mode mode() const { return mode_; }
    // In picking mode: the pixel under the crosshair, in device pixels of the desktop (none before
    // the pointer or a key has placed it), and its colour as 0xRRGGBB. Once accepted, the one
    // picked.
    std::optional<QPoint> pickedPixel() const;
    unsigned pickedColour() const;
    // True once the keyboard is grabbed for this capture.
    bool hasKeyboard() const { return keyboardGrabbed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CapturePane;
    // One monitor's window: where the monitor's top-left pixel lies in the frozen picture, its
    // device pixels per logical pixel, and its size in device pixels.
    struct Surface {
        QWidget* widget;
        QPoint offset;
        qreal ratio;
        QSize size;
    };

    void freezeScreen();
    const Surface* surfaceOf(const QWidget* widget) const;
    QPoint picturePixel(const Surface& surface, const QMouseEvent* event) const;
    void paintSurface(const Surface& surface, QPaintEvent* event);
    void mouseOn(const QWidget* widget, QMouseEvent* event);
    std::vector<QRect> figureStrips() const;
    // Repaints what the figures covered before a change and what they cover after it.
    template <typename Change> void changeFigures(Change&& change);
    void tryGrabKeyboard();
    // Picking mode: the crosshair and the loupe to `pixel` of the frozen picture.
    void movePick(QPoint pixel);
    bool pickKey(int key);
    const Surface* surfaceShowing(QPoint pixel) const;
    QRect loupeRect(const Surface& surface) const;

    platform::Platform& platform_;
    Mode mode_;
    CatchSelection sel_;
    std::optional<QPoint> pick_;
    QImage frozen_;
    // The desktop position, in device pixels, of the frozen picture's top-left pixel.
    QPoint origin_;
    QImage result_;
    std::vector<Surface> surfaces_;
    std::vector<std::unique_ptr<CapturePane>> panes_;
    // The last mouse event as a window got it, before the widget's copy was rounded.
    struct WindowMouse {
        const QObject* window;
        QEvent::Type type;
        quint64 timestamp;
        QPointF position;
    };
    std::optional<WindowMouse> windowMouse_;
    QTimer keyboardRetry_;
    int keyboardAttempts_ = 0;
    bool keyboardGrabbed_ = false;
};

// The overlay while a capture runs (null otherwise): a unit variable the design names, set by
// the capture command; the program itself reads its own reference instead.
extern TUCatchScreenShow* UCatchScreenShow;
