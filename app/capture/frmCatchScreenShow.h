#pragma once
// capture/: screen capture: the frozen full-screen overlay and the command that runs it.
//
// The screen-capture overlay: borderless windows over every monitor that show a still picture of
// the whole desktop, let the user drag a rectangle (on any monitor, or across them) and accept
// it with a left double-click, or give up with Esc.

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

// Where a capture stands. The numbers are the ones the selection has always used.
enum class SelectPhase {
    Following = 0, // no selection yet: the crosshair follows the mouse
    Dragging = 1,  // a button is held down: the band follows the mouse
    Selected = 2,  // released: the band stays until the capture is accepted or cancelled
};

// The selection of one capture, kept apart from the window that shows it. Positions are pixels
// of the frozen picture. start() begins a capture afresh; the mouse handlers only record.
struct CatchSelection {
    SelectPhase SelectState = SelectPhase::Following;
    bool IsDragging = false;
    bool ShowCross = false;
    int CrossX = -1, CrossY = -1;
    int StartX = -1, StartY = -1;
    int EndX = -1, EndY = -1;
    int MoveX = -1, MoveY = -1;

    void start();
    void move(QPoint pos);
    // Any button. False when the press starts nothing (a selection is under way or made).
    bool press(QPoint pos);
    // Any button. False unless it ends a drag.
    bool release(QPoint pos);
    bool canAccept() const { return SelectState == SelectPhase::Selected; }

    // The accepted rectangle: corners ordered, Left <= x < Right, Top <= y < Bottom.
    QRect selection() const;
    // What is shown over the picture now: the crosshair position, or the band (start to the
    // last move).
    std::optional<QPoint> cross() const;
    std::optional<QRect> band() const;
};

// The pixel strips, none overlapping, whose inversion draws the crosshair through `at` across a
// picture of `size`, or the outline of `rect` (its right and bottom edges excluded).
std::vector<QRect> crosshairStrips(QPoint at, QSize size);
std::vector<QRect> outlineStrips(const QRect& rect);

class CapturePane;

class TUCatchScreenShow : public QDialog {
    Q_OBJECT
public:
    explicit TUCatchScreenShow(platform::Platform& platform, QWidget* parent = nullptr);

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
    // One monitor's window: where the monitor's top-left pixel lies in the frozen picture, and
    // its device pixels per logical pixel.
    struct Surface {
        QWidget* widget;
        QPoint offset;
        qreal ratio;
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

    platform::Platform& platform_;
    CatchSelection sel_;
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
