#pragma once
// Keeps a window of fixed layout usable at any size. On a screen whose available area is
// smaller than the layout, the window shrinks to that area and its contents scroll under two
// scroll bars, every control keeping its pixel size and its place among the others; and the
// window's frame is never placed beyond the available area. Larger than its layout (resized
// or maximised), the window gives the room to the previews (LayoutStretch); the layout is the
// least size it takes on a screen large enough for it. When the window first shows, it is
// fitted to the primary screen and centred on it.

#include "LayoutStretch.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>

class QScreen;
class QScrollBar;
class QWidget;

class ScreenFit : public QObject {
    Q_OBJECT
public:
    // `window` is laid out for a client area of `layoutSize`; `stretch` names the controls
    // that take the room of a larger window.
    ScreenFit(QWidget& window, QSize layoutSize, const LayoutStretch::Controls& stretch);

    // Sizes the window for the available area of `screen` (frame included), scroll bars where
    // the layout does not fit. Once the window is shown, a frame that the window manager adds
    // is taken into account as it becomes known.
    void fitTo(const QScreen& screen);
    // Puts the window's frame in the middle of the available area of `screen`, inside it.
    void centreOn(const QScreen& screen);
    // How far the contents are scrolled: the layout's point shown at the client's (0, 0).
    QPoint offset() const { return offset_; }
    // Scrolls as far as the scroll bars allow towards `offset`.
    void scrollTo(QPoint offset);
    // The room beyond the layout that the previews take.
    QSize extra() const { return stretch_.extra(); }
    // Where a point of the layout's right column (the magnifier, the read-outs under it)
    // shows in the client area, from its place in the layout.
    QPoint rightColumnShift() const { return QPoint(extra().width(), 0) - offset_; }

    QScrollBar* horizontal = nullptr;
    QScrollBar* vertical = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize frameExtra() const;
    void keepOnScreen(const QScreen& screen);
    void moveContents(QPoint delta);
    void reveal(QWidget* focused);
    void refitWhenFramed();
    // Scroll bars and stretch for the window's present size.
    void relayout();

    QWidget& window_;
    QSize layoutSize_;
    LayoutStretch stretch_;
    QPoint offset_;
    QSize extraUsed_;
    // The size the window was given when it was last fitted; a window the user resized since
    // keeps the size the user chose.
    QSize fittedSize_;
    bool fitted_ = false;
    bool shownOnce_ = false;
    bool fitting_ = false;
    // Looks again for a while after showing: the frame a window manager adds is known late.
    QTimer settle_;
    int settleTicks_ = 0;
};
