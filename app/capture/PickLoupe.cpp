/*
 * Draws the magnifier for picking a pixel: enlarged cells around it, a red frame on the middle
 * one, and a caption with the colour in hex and the desktop position. PickLoupeRect places it
 * beside the pointer and PaintPickLoupe fills that rectangle, whose size has to be LoupeSize for
 * the cells and caption to fit.
 */
#include "PickLoupe.h"

#include <QPainter>

namespace {

// An odd number of cells, so that the picked pixel has one in the middle.
constexpr int Cells = 11;
constexpr int CellSide = 12;
constexpr int CaptionHeight = 22;
constexpr int Gap = 24;
// 11 * 12 + 2 = 134 wide and 134 + 22 = 156 high; the 2 is a border of one pixel on each side.
constexpr QSize LoupeSize{Cells * CellSide + 2, Cells* CellSide + 2 + CaptionHeight};

} // namespace

QRect PickLoupeRect(QPointF pointer, QSize windowSize) {
    const QPoint at = pointer.toPoint();
    // Each axis flips by itself. In a window 800 wide, a pointer at 700 would end at 724 + 134 =
    // 858, so left becomes 700 - 24 - 134 = 542.
    int left = at.x() + Gap, top = at.y() + Gap;
    if (left + LoupeSize.width() > windowSize.width())
        left = at.x() - Gap - LoupeSize.width();
    if (top + LoupeSize.height() > windowSize.height())
        top = at.y() - Gap - LoupeSize.height();
    return QRect(QPoint(left, top), LoupeSize);
}

unsigned PickedColourAt(const QImage& picture, QPoint pixel) {
    // Cells beyond the picture's edge come out black.
    if (!picture.rect().contains(pixel))
        return 0;
    // Drops the alpha byte, leaving 0xRRGGBB.
    return picture.pixel(pixel) & 0xFFFFFFu;
}

void PaintPickLoupe(QPainter& painter, const QRect& where, const QImage& picture, QPoint pixel,
                    QPoint desktopPos) {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(where, Qt::black);
    const QPoint cells = where.topLeft() + QPoint(1, 1);
    constexpr int half = Cells / 2;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx)
            painter.fillRect(QRect(cells + QPoint((dx + half) * CellSide, (dy + half) * CellSide),
                                   QSize(CellSide, CellSide)),
                             QColor::fromRgb(PickedColourAt(picture, pixel + QPoint(dx, dy))));
    painter.setPen(Qt::red);
    // The outline adds one pixel to the size, so 11 covers the whole cell of 12.
    painter.drawRect(
        QRect(cells + QPoint(half * CellSide, half * CellSide), QSize(CellSide - 1, CellSide - 1)));
    const QRect caption(where.left(), where.bottom() - CaptionHeight + 1, where.width(),
                        CaptionHeight);
    painter.setPen(Qt::white);
    const unsigned rgb = PickedColourAt(picture, pixel);
    painter.drawText(caption, Qt::AlignCenter,
                     QStringLiteral("%1  %2, %3")
                         .arg(rgb, 6, 16, QLatin1Char('0'))
                         .toUpper()
                         .arg(desktopPos.x())
                         .arg(desktopPos.y()));
    painter.restore();
}
