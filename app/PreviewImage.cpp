/*
 * Paints a picture unscaled from the widget's top left corner, with an optional band outlined over
 * it, and passes mouse presses and moves on as signals. The positions are widget coordinates,
 * which match the picture's because it is drawn at the origin.
 */
#include "PreviewImage.h"

#include <QMouseEvent>
#include <QPainter>

PreviewImage::PreviewImage(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends moves only while a button is held.
    setMouseTracking(true);
}

void PreviewImage::setPicture(const QImage& picture) {
    picture_ = picture;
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
    if (!picture_.isNull())
        painter.drawImage(QPoint(0, 0), picture_);
    if (band_ && band_->width() > 0 && band_->height() > 0) {
        // Invert the pixels under the outline, whatever lies there.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.setPen(QPen(Qt::white, 0));
        painter.setBrush(Qt::NoBrush);
        const QRect r = band_->normalized();
        // drawRect covers one pixel more than the given size each way, so a band 10 wide is drawn
        // as 9.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void PreviewImage::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button(), event->position().toPoint());
}

void PreviewImage::mouseMoveEvent(QMouseEvent* event) {
    emit moved(event->position().toPoint());
}
