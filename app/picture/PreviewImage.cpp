#include "PreviewImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QtMath>

PreviewImage::PreviewImage(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void PreviewImage::setPicture(const QImage& picture) {
    picture_ = picture;
    shown_ = picture.hasAlphaChannel() ? picture.convertToFormat(QImage::Format_RGB32) : picture;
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

void PreviewImage::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (!shown_.isNull())
        painter.drawImage(QPoint(0, 0), shown_);
    if (band_ && band_->width() > 0 && band_->height() > 0) {
        // Invert the pixels under the outline, whatever lies there. The outline is filled as
        // separate, non-overlapping strips: a pixel inverted twice (as a stroked rectangle of
        // width or height 1 would do) would vanish from the band.
        const QRect outer = band_->normalized();
        const QRegion outline = QRegion(outer) - QRegion(outer.adjusted(1, 1, -1, -1));
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        for (const QRect& strip : outline)
            painter.fillRect(strip, Qt::white);
    }
}

QPoint PreviewImage::pixelAt(QPointF position) {
    // A position inside a pixel belongs to that pixel; rounding would move it half a pixel on
    // displays with fractional scaling.
    return QPoint(qFloor(position.x()), qFloor(position.y()));
}

void PreviewImage::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button(), pixelAt(event->position()), event->modifiers());
}

void PreviewImage::mouseMoveEvent(QMouseEvent* event) {
    emit moved(pixelAt(event->position()));
}
