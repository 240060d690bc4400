#pragma once
// Keeps a window of fixed layout usable on a screen whose available area is smaller than the
// window: the window shrinks to that area and its contents scroll under two scroll bars, every
// control keeping its pixel size and its place among the others; and the window's frame is
// never placed beyond the available area. On a screen large enough nothing changes. When the
// window first shows, it is fitted to the primary screen and centred on it.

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
    // `window` is laid out for a client area of `layoutSize`.
    ScreenFit(QWidget& window, QSize layoutSize);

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

    QWidget& window_;
    QSize layoutSize_;
    QPoint offset_;
    QSize extraUsed_;
    bool fitted_ = false;
    bool shownOnce_ = false;
    bool fitting_ = false;
    // Looks again for a while after showing: the frame a window manager adds is known late.
    QTimer settle_;
    int settleTicks_ = 0;
};
