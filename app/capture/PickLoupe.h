#pragma once
// The loupe of the picking overlay: the pixels around the one about to be picked, enlarged, its
// colour text and desktop position beneath, standing beside the pointer.

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

class QPainter;

// Where the loupe stands on a window of `windowSize` (logical pixels) with the pointer at
// `pointer`: below and right of it, or on the other side where the window ends.
QRect PickLoupeRect(QPointF pointer, QSize windowSize);

// Paints the loupe into `where` (logical pixels of the painter): the pixels of `picture` around
// `pixel`, enlarged, the middle one framed, and below them the colour text of `pixel` and
// `desktopPos`, its place on the desktop in device pixels.
void PaintPickLoupe(QPainter& painter, const QRect& where, const QImage& picture, QPoint pixel,
                    QPoint desktopPos);

// The colour of `pixel` of `picture` as 0xRRGGBB (black outside it).
unsigned PickedColourAt(const QImage& picture, QPoint pixel);
