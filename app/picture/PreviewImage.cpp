#include "PreviewImage.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// A device position computed back from a logical one carries rounding errors of the order of
// 1e-13; a real position a whole device pixel away is never that close.
constexpr double Slack = 1e-6;

// How far one notch of the wheel scrolls, in logical pixels, as Qt's own views do (3 lines).
constexpr int WheelStep = 60;

int FloorDiv(double value) {
    return static_cast<int>(std::floor(value + Slack));
}

// The target's frame: dashes of two colours, so that it shows on any picture.
constexpr int DashLength = 4;
const QColor DashColours[2] = {QColor(0, 0, 0), QColor(255, 255, 255)};

} // namespace

PreviewImage::PreviewImage(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    horizontal_ = new QScrollBar(Qt::Horizontal, this);
    vertical_ = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->hide();
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (settingBars_)
                return;
            wanted_ = QPoint(horizontal_->value(), vertical_->value());
            update();
            emit scrolled(wanted_);
        });
    }
}

void PreviewImage::setPicture(const QImage& picture) {
    picture_ = picture;
    shown_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    updateBars();
    update();
    emit pictureChanged();
}

void PreviewImage::clearPicture() {
    setPicture(QImage());
}

void PreviewImage::setBand(std::optional<QRect> band) {
    if (band_ == band)
        return;
    band_ = band;
    update();
}

void PreviewImage::setTarget(std::optional<QRect> target) {
    if (target_ == target)
        return;
    target_ = target;
    update();
}

QPoint PreviewImage::pictureOrigin(QPointF controlCorner) {
    return QPoint(static_cast<int>(std::ceil(controlCorner.x() - Slack)),
                  static_cast<int>(std::ceil(controlCorner.y() - Slack)));
}

int PreviewImage::pixelOf(int zoomed) const {
    // The pixel seen at the middle of the device pixel. At a whole zoom this is plain integer
    // division; below 1 it samples the picture.
    return static_cast<int>(std::floor((zoomed + 0.5) / zoom_));
}

int PreviewImage::firstDeviceOf(int pixel) const {
    // The inverse of pixelOf: the least `zoomed` with pixelOf(zoomed) >= pixel.
    return static_cast<int>(std::ceil(pixel * zoom_ - 0.5));
}

QSize PreviewImage::viewDeviceSize() const {
    const double dpr = devicePixelRatioF();
    const int w = vertical_->isVisible() ? vertical_->x() : width();
    const int h = horizontal_->isVisible() ? horizontal_->y() : height();
    return QSize(FloorDiv(w * dpr), FloorDiv(h * dpr));
}

QSize PreviewImage::zoomedSize() const {
    if (shown_.isNull())
        return QSize(0, 0);
    return QSize(firstDeviceOf(shown_.width()), firstDeviceOf(shown_.height()));
}

QPoint PreviewImage::scrollPosition() const {
    const QSize room = zoomedSize() - viewDeviceSize();
    return QPoint(std::clamp(wanted_.x(), 0, std::max(0, room.width())),
                  std::clamp(wanted_.y(), 0, std::max(0, room.height())));
}

void PreviewImage::scrollTo(QPoint position) {
    wanted_ = QPoint(std::max(0, position.x()), std::max(0, position.y()));
    moveBarsTo(scrollPosition());
    update();
}

double PreviewImage::fitZoom(QSize size) const {
    if (size.isEmpty())
        return 1.0;
    const double dpr = devicePixelRatioF();
    const double room = std::min(FloorDiv(width() * dpr) / double(size.width()),
                                 FloorDiv(height() * dpr) / double(size.height()));
    if (room >= 1.0)
        return std::min(16.0, std::floor(room));
    return room;
}

void PreviewImage::setZoom(double zoom, std::optional<QPointF> anchor) {
    QPoint at;
    if (anchor) {
        at = devicePointer(*anchor + QPointF(mapTo(window(), QPoint(0, 0))));
    } else {
        const QSize view = viewDeviceSize();
        at = QPoint(view.width() / 2, view.height() / 2);
    }
    // The picture point under the anchor, in picture pixels, stays there.
    const QPoint scroll = scrollPosition();
    const double u = (at.x() + scroll.x() + 0.5) / zoom_;
    const double v = (at.y() + scroll.y() + 0.5) / zoom_;
    zoom_ = zoom;
    wanted_ = QPoint(static_cast<int>(std::lround(u * zoom - 0.5 - at.x())),
                     static_cast<int>(std::lround(v * zoom - 0.5 - at.y())));
    updateBars();
    wanted_ = scrollPosition();
    moveBarsTo(wanted_);
    update();
}

void PreviewImage::updateBars() {
    const double dpr = devicePixelRatioF();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vertical_);
    const QSize picture = zoomedSize();
    const QSize full(FloorDiv(width() * dpr), FloorDiv(height() * dpr));
    const int barDevice = FloorDiv(bar * dpr);
    // A scroll bar takes room that may in turn make the other one necessary.
    bool needH = picture.width() > full.width();
    bool needV = picture.height() > full.height();
    needH = needH || (needV && picture.width() > full.width() - barDevice);
    needV = needV || (needH && picture.height() > full.height() - barDevice);
    settingBars_ = true;
    horizontal_->setVisible(needH);
    vertical_->setVisible(needV);
    horizontal_->setGeometry(0, height() - bar, width() - (needV ? bar : 0), bar);
    vertical_->setGeometry(width() - bar, 0, bar, height() - (needH ? bar : 0));
    const QSize view = viewDeviceSize();
    horizontal_->setRange(0, std::max(0, picture.width() - view.width()));
    vertical_->setRange(0, std::max(0, picture.height() - view.height()));
    horizontal_->setPageStep(std::max(1, view.width()));
    vertical_->setPageStep(std::max(1, view.height()));
    const int step = std::max(1, FloorDiv(20 * dpr));
    horizontal_->setSingleStep(step);
    vertical_->setSingleStep(step);
    settingBars_ = false;
    moveBarsTo(scrollPosition());
}

void PreviewImage::moveBarsTo(QPoint position) {
    settingBars_ = true;
    horizontal_->setValue(position.x());
    vertical_->setValue(position.y());
    settingBars_ = false;
}

void PreviewImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Everything below is drawn in device pixels: the painter's own mapping from this control's
    // coordinates to the device is undone, and the picture is placed at a whole device pixel.
    const QTransform device = painter.deviceTransform();
    const QPoint origin = pictureOrigin(device.map(QPointF(0, 0)));
    painter.setWorldTransform(device.inverted());
    const QRect view(origin, viewDeviceSize());
    const QPoint scroll = scrollPosition();
    // The device rectangle that shows the picture pixels `pixels` (inclusive).
    const auto onDevice = [&](const QRect& pixels) {
        return QRect(QPoint(firstDeviceOf(pixels.left()), firstDeviceOf(pixels.top())),
                     QPoint(firstDeviceOf(pixels.right() + 1) - 1,
                            firstDeviceOf(pixels.bottom() + 1) - 1))
            .translated(origin - scroll);
    };

    const QRect exposed = device.mapRect(QRectF(event->rect())).toAlignedRect() & view;
    if (!shown_.isNull() && !exposed.isEmpty()) {
        const QRect picture = onDevice(shown_.rect()) & exposed;
        if (!picture.isEmpty()) {
            // Each device pixel takes the picture pixel the mouse names there (pixelAt).
            QImage tile(picture.size(), QImage::Format_RGB32);
            std::vector<int> columns(picture.width());
            for (int x = 0; x < picture.width(); ++x)
                columns[x] = pixelOf(picture.left() + x - origin.x() + scroll.x());
            int lastRow = -1;
            for (int y = 0; y < picture.height(); ++y) {
                const int row = pixelOf(picture.top() + y - origin.y() + scroll.y());
                auto* out = reinterpret_cast<QRgb*>(tile.scanLine(y));
                if (row == lastRow) {
                    std::copy_n(reinterpret_cast<const QRgb*>(tile.constScanLine(y - 1)),
                                picture.width(), out);
                    continue;
                }
                lastRow = row;
                const auto* in = reinterpret_cast<const QRgb*>(shown_.constScanLine(row));
                for (int x = 0; x < picture.width(); ++x)
                    out[x] = in[columns[x]];
            }
            painter.drawImage(picture.topLeft(), tile);
        }
    }
    painter.setClipRect(view);

    if (band_ && band_->width() > 0 && band_->height() > 0) {
        // Invert the device pixels along the inside of the outline, whatever lies there. The
        // outline is filled as separate, non-overlapping strips: a pixel inverted twice (as a
        // stroked rectangle of width or height 1 would do) would vanish from the band.
        const QRect outer = onDevice(band_->normalized());
        const QRegion outline = QRegion(outer) - QRegion(outer.adjusted(1, 1, -1, -1));
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        for (const QRect& strip : outline)
            painter.fillRect(strip, Qt::white);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    if (target_ && !target_->isEmpty()) {
        const QRect inner = onDevice(target_->normalized());
        // Each side one device pixel outside the target, or just inside it where the outside
        // lies beyond the view.
        const int left = inner.left() - 1 >= view.left() ? inner.left() - 1 : inner.left();
        const int top = inner.top() - 1 >= view.top() ? inner.top() - 1 : inner.top();
        const int right = inner.right() + 1 <= view.right() ? inner.right() + 1 : inner.right();
        const int bottom =
            inner.bottom() + 1 <= view.bottom() ? inner.bottom() + 1 : inner.bottom();
        const QRect strips[] = {QRect(QPoint(left, top), QPoint(right, top)),
                                QRect(QPoint(left, bottom), QPoint(right, bottom)),
                                QRect(QPoint(left, top + 1), QPoint(left, bottom - 1)),
                                QRect(QPoint(right, top + 1), QPoint(right, bottom - 1))};
        for (const QRect& strip : strips) {
            const QRect seen = strip & view;
            if (seen.isEmpty())
                continue;
            // Dashes counted from the zoomed picture's corner, so that they stay put on the
            // picture while it scrolls.
            const bool across = strip.height() == 1;
            const int from = across ? seen.left() : seen.top();
            const int to = across ? seen.right() : seen.bottom();
            const int base = across ? scroll.x() - origin.x() : scroll.y() - origin.y();
            for (int at = from; at <= to;) {
                const int dash = (at + base) >= 0 ? (at + base) / DashLength
                                                  : ((at + base) - DashLength + 1) / DashLength;
                const int end = std::min(to, (dash + 1) * DashLength - base - 1);
                const QRect piece = across
                                        ? QRect(QPoint(at, seen.top()), QPoint(end, seen.top()))
                                        : QRect(QPoint(seen.left(), at), QPoint(seen.left(), end));
                painter.fillRect(piece, DashColours[dash & 1]);
                at = end + 1;
            }
        }
    }
    paintFigures(
        painter, [&](QPoint pixel) { return onDevice(QRect(pixel, QSize(1, 1))); }, device.m11());
}

void PreviewImage::setFigures(std::vector<PreviewFigure> figures) {
    figures_ = std::move(figures);
    update();
}

void PreviewImage::paintFigures(QPainter& painter, const std::function<QRect(QPoint)>& onDevice,
                                double dpr) const {
    // In device pixels, around the device square of each figure's pixel: at 1:1 the square is
    // the pixel itself.
    if (figures_.empty())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QFont small = font();
    small.setPixelSize(std::max(1, static_cast<int>(std::lround(9 * dpr))));
    painter.setFont(small);
    for (const PreviewFigure& figure : figures_) {
        const QRect d = onDevice(figure.pixel);
        painter.setPen(QPen(figure.colour, 1));
        if (figure.kind == PreviewFigure::Kind::Cross) {
            // Arms that leave the matched pixel itself visible.
            const QPoint c = d.center();
            painter.drawLine(d.left() - 4, c.y(), d.left() - 2, c.y());
            painter.drawLine(d.right() + 2, c.y(), d.right() + 4, c.y());
            painter.drawLine(c.x(), d.top() - 4, c.x(), d.top() - 2);
            painter.drawLine(c.x(), d.bottom() + 2, c.x(), d.bottom() + 4);
            continue;
        }
        // A square one pixel outside the point's pixel, and its number beside it.
        painter.drawRect(QRect(d.left() - 1, d.top() - 1, d.width() + 1, d.height() + 1));
        if (!figure.label.isEmpty())
            painter.drawText(QPoint(d.right() + 3, d.top() - 2), figure.label);
    }
}

QPointF PreviewImage::inWindow(const QSinglePointEvent& event) {
    // A mouse event's own position on the control is rounded to whole logical pixels, which
    // at a fractional scale is up to half a logical pixel (most of a device pixel) off. The
    // window got the same event first, with its exact position (the pointer's device position
    // divided by the scale); so did its scene position, except in the move that Qt makes up
    // when the pointer comes into the window, which carries none. An event made for the
    // control alone (as tests and other programs send them) has neither: its position on the
    // control is then the one.
    watchWindow();
    const QPointF rounded = event.position() + QPointF(mapTo(window(), QPoint(0, 0)));
    const auto near = [&](QPointF exact) {
        return std::abs(exact.x() - rounded.x()) < 1.0 && std::abs(exact.y() - rounded.y()) < 1.0;
    };
    if (windowPointer_ && near(*windowPointer_))
        return *windowPointer_;
    if (near(event.scenePosition()))
        return event.scenePosition();
    return rounded;
}

void PreviewImage::watchWindow() {
    QWindow* handle = window()->windowHandle();
    if (handle == watched_)
        return;
    if (watched_)
        watched_->removeEventFilter(this);
    watched_ = handle;
    windowPointer_.reset();
    if (handle)
        handle->installEventFilter(this);
}

bool PreviewImage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            windowPointer_ = static_cast<QSinglePointEvent*>(event)->position();
            break;
        case QEvent::Leave:
            windowPointer_.reset();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewImage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    watchWindow();
}

QPoint PreviewImage::pixelAt(QPointF position) const {
    return pixelAtWindow(position + QPointF(mapTo(window(), QPoint(0, 0))));
}

QPoint PreviewImage::devicePointer(QPointF inWindow) const {
    // The device pixel under the pointer, counted from the picture's first device pixel as
    // the painting counts it.
    const double dpr = devicePixelRatioF();
    const QPointF corner = QPointF(mapTo(window(), QPoint(0, 0))) * dpr;
    return QPoint(FloorDiv(inWindow.x() * dpr), FloorDiv(inWindow.y() * dpr)) -
           pictureOrigin(corner);
}

QPoint PreviewImage::pixelAtWindow(QPointF inWindow) const {
    const QPoint zoomed = devicePointer(inWindow) + scrollPosition();
    return QPoint(pixelOf(zoomed.x()), pixelOf(zoomed.y()));
}

void PreviewImage::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button(), pixelAtWindow(inWindow(*event)), event->modifiers());
}

void PreviewImage::mouseMoveEvent(QMouseEvent* event) {
    // While a button is held the moves go on outside the control; they name no pixel of it.
    if (!QRectF(rect()).contains(event->position()))
        return;
    emit moved(pixelAtWindow(inWindow(*event)));
}

void PreviewImage::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // Whole notches only; a touchpad's small deltas add up until they make one.
        wheelRest_ += angle.y();
        const int steps = wheelRest_ / 120;
        wheelRest_ -= steps * 120;
        if (steps != 0)
            emit zoomAsked(steps, inWindow(*event) - QPointF(mapTo(window(), QPoint(0, 0))));
        event->accept();
        return;
    }
    // Without Ctrl the wheel scrolls the picture (Shift, or a sideways wheel: across), and
    // leaves the turn to the window when the picture cannot scroll that way.
    const bool across = (event->modifiers() & Qt::ShiftModifier) || angle.y() == 0;
    const int delta = across && angle.x() != 0 ? angle.x() : angle.y();
    QScrollBar* bar = across ? horizontal_ : vertical_;
    if (!bar->isVisible() || delta == 0) {
        event->ignore();
        return;
    }
    const int by = -delta * FloorDiv(WheelStep * devicePixelRatioF()) / 120;
    const QPoint now = scrollPosition();
    scrollTo(across ? now + QPoint(by, 0) : now + QPoint(0, by));
    wanted_ = scrollPosition();
    emit scrolled(wanted_);
    event->accept();
}

void PreviewImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateBars();
    emit resized();
}
