#pragma once
// picture/: the preview control, its mouse tools, its zoom, and getting pictures in and out:
// files, drops and the clipboard.
//
// An image control that shows its picture from its top-left corner at a zoom of 1:1 to 16x (or
// smaller, to fit a large picture), scrolled under two scroll bars of its own when the picture
// does not fit. A picture pixel is shown as a square of whole device pixels: at 1:1 one picture
// pixel is one device pixel of the screen, whatever the monitor's scale, so a capture is shown
// exactly as it was on the screen. A mouse position names the picture pixel whose square holds
// the device pixel under the pointer, by the same rule the painting uses. Feedback figures (a
// selection band, the target's frame) are drawn at paint time over the unchanged picture.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// A mark drawn over a pixel of the picture: a numbered square around a pattern's point, or a
// cross where a pattern matched.
struct PreviewFigure {
    enum class Kind { Mark, Cross };
    Kind kind = Kind::Mark;
    QPoint pixel;
    QColor colour;
    QString label;
};

class QPainter;

class QScrollBar;
class QSinglePointEvent;
class QWindow;

class PreviewImage : public QWidget {
    Q_OBJECT
public:
    explicit PreviewImage(QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    bool hasPicture() const { return !picture_.isNull(); }
    void setPicture(const QImage& picture);
    void clearPicture();

    // The outline of `band` (right and bottom edges excluded) is shown with its pixels inverted;
    // std::nullopt shows none. The picture itself is never touched.
    void setBand(std::optional<QRect> band);
    std::optional<QRect> band() const { return band_; }
    // The target's inclusive rectangle of picture pixels, framed by a line one device pixel
    // wide just outside it (inside where the outside is out of view), so that none of its own
    // pixels is covered; std::nullopt frames none.
    void setTarget(std::optional<QRect> target);
    std::optional<QRect> target() const { return target_; }

    // Device pixels per picture pixel: 1 to 16, or below 1 when a large picture is fitted.
    double zoom() const { return zoom_; }
    // Zooms to `zoom`, keeping the picture point under `anchor` (a position on this control)
    // where it is; without an anchor, the point in the middle of the view.
    void setZoom(double zoom, std::optional<QPointF> anchor = std::nullopt);
    // The largest zoom at which a whole picture of `size` is in view: whole steps from 1 up
    // to 16, below 1 for a picture larger than the view.
    double fitZoom(QSize size) const;
    // How far the view is scrolled: the device pixel of the zoomed picture at the view's
    // top-left corner. Asked for, it goes as far as the picture allows.
    QPoint scrollPosition() const;
    void scrollTo(QPoint position);
    QScrollBar* horizontalBar() const { return horizontal_; }
    QScrollBar* verticalBar() const { return vertical_; }

    // The picture pixel under `position` on this control (which may lie beyond the picture).
    QPoint pixelAt(QPointF position) const;

    // Marks over the picture, drawn after it and the band; the picture itself is never touched.
    void setFigures(std::vector<PreviewFigure> figures);
    const std::vector<PreviewFigure>& figures() const { return figures_; }

signals:
    void pressed(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers);
    // The mouse moved over the control, onto `pixel`.
    void moved(QPoint pixel);
    void pictureChanged();
    // The user scrolled this view (its bars or the wheel).
    void scrolled(QPoint position);
    // Ctrl and the wheel: `steps` up (in) or down (out) at `anchor`.
    void zoomAsked(int steps, QPointF anchor);
    // The view's size changed.
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the picture's first device pixel lies on the device (the backing store, or what
    // the control is rendered into), given where the control's own corner lies there: the
    // first device pixel wholly inside the control.
    static QPoint pictureOrigin(QPointF controlCorner);
    // Where a mouse event happened in the window, as exactly as it is known.
    QPointF inWindow(const QSinglePointEvent& event);
    // Follows the pointer on the window's own surface, where its position is exact.
    void watchWindow();
    // The device pixel under a position in the window, counted from the picture's first one.
    QPoint devicePointer(QPointF inWindow) const;
    QPoint pixelAtWindow(QPointF inWindow) const;
    // The zoomed picture's device pixel `zoomed` along one axis shows this picture pixel.
    int pixelOf(int zoomed) const;
    // The first device pixel of the zoomed picture that shows picture pixel `pixel`.
    int firstDeviceOf(int pixel) const;
    // The view's size in device pixels, and the zoomed picture's.
    QSize viewDeviceSize() const;
    QSize zoomedSize() const;
    void updateBars();
    void moveBarsTo(QPoint position);
    void paintFigures(QPainter& painter, const std::function<QRect(QPoint)>& onDevice,
                      double dpr) const;

    QImage picture_;
    // What is painted: an opaque 32-bit copy (the colour values count, as they do for every
    // command that reads the picture).
    QImage shown_;
    std::optional<QRect> band_;
    std::vector<PreviewFigure> figures_;
    std::optional<QRect> target_;
    double zoom_ = 1.0;
    // The scroll position asked for; the one shown is limited to the picture.
    QPoint wanted_;
    QScrollBar* horizontal_ = nullptr;
    QScrollBar* vertical_ = nullptr;
    bool settingBars_ = false;
    // The window whose events tell where the pointer is, and the last position they gave.
    QPointer<QWindow> watched_;
    std::optional<QPointF> windowPointer_;
    // What the wheel turned with Ctrl short of a whole notch.
    int wheelRest_ = 0;
};
