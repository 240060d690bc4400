#pragma once
// Paints the colour list's rows: the caption column as usual, and in the swatch column a solid
// 50 x 14 block of the row's colour at (60, 1) from the row's origin, not from the cell, so the
// block stays put whatever width the caption column has; only captions wider than 60 pixels (a
// wide font) move it right, off them. The delegate draws the grid lines
// itself (the view's own grid would be drawn across the block afterwards).

#include <QStyledItemDelegate>

class SwatchDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int SwatchLeft = 60;
    static constexpr int SwatchTop = 1;
    static constexpr int SwatchWidth = 50;
    static constexpr int SwatchHeight = 14;

    // The width the captions take, with their margins: the block starts no further left.
    void setCaptionWidth(int width) { captionWidth_ = width; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    int captionWidth_ = 0;
};
