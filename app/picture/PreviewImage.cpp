#include "PreviewImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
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
    paintFigures(painter);
}

void PreviewImage::setFigures(std::vector<PreviewFigure> figures) {
    figures_ = std::move(figures);
    update();
}

void PreviewImage::paintFigures(QPainter& painter) const {
    if (figures_.empty())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    for (const PreviewFigure& figure : figures_) {
        const QPoint p = figure.pixel;
        painter.setPen(QPen(figure.colour, 1));
        if (figure.kind == PreviewFigure::Kind::Cross) {
            // Arms that leave the matched pixel itself visible.
            painter.drawLine(p.x() - 4, p.y(), p.x() - 2, p.y());
            painter.drawLine(p.x() + 2, p.y(), p.x() + 4, p.y());
            painter.drawLine(p.x(), p.y() - 4, p.x(), p.y() - 2);
            painter.drawLine(p.x(), p.y() + 2, p.x(), p.y() + 4);
            continue;
        }
        // A square one pixel outside the point's pixel, and its number beside it.
        painter.drawRect(QRect(p.x() - 1, p.y() - 1, 2, 2));
        if (!figure.label.isEmpty())
            painter.drawText(QPoint(p.x() + 3, p.y() - 2), figure.label);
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
