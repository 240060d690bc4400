/*
 * Paints a table cell in layers: the content shrunk by a pixel, grid lines on the right and bottom
 * edges this frees, then, in the swatch column, the colour block on top. The block's colour is
 * read from the text in column 0 of the same row. Pen and clipping change between save and
 * restore, so neither carries over to the next cell.
 */
#include "SwatchDelegate.h"

#include "ColourListModel.h"
#include "colour.h"

#include <QApplication>
#include <QPainter>
#include <QTableView>

#include <algorithm>

namespace {
// The lowest byte is red: 0x336699 gives red 153, green 102, blue 51.
QColor PackedToColour(std::uint32_t packed) {
    return QColor(static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                  static_cast<int>((packed >> 16) & 0xFF));
}
} // namespace

void SwatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect cell = option.rect;

    QStyleOptionViewItem inner = option;
    inner.rect = cell.adjusted(0, 0, -1, -1);
    if (index.column() == ColourListModel::SwatchColumn) {
        initStyleOption(&inner, index);
        inner.text.clear();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &inner, painter, widget);
    } else {
        QStyledItemDelegate::paint(painter, inner, index);
    }

    painter->save();
    const int gridHint = style->styleHint(QStyle::SH_Table_GridLineColor, &option, widget);
    painter->setPen(QPen(QColor::fromRgba(static_cast<QRgb>(gridHint)), 0));
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());

    if (index.column() == ColourListModel::SwatchColumn) {
        // Column 0's position turns negative when the view is scrolled sideways, which keeps the
        // block moving with its row.
        int rowOriginX = 0;
        if (const auto* view = qobject_cast<const QTableView*>(widget))
            rowOriginX = view->columnViewportPosition(0);
        const QString caption = index.siblingAtColumn(0).data(Qt::EditRole).toString();
        const QColor colour = PackedToColour(colour::HexToColor(caption.toStdString()));
        // The block is placed from the row's origin, so it can reach outside this cell, where a
        // clip would cut it.
        painter->setClipping(false);
        painter->fillRect(QRect(rowOriginX + std::max(SwatchLeft, captionWidth_),
                                cell.top() + SwatchTop, SwatchWidth, SwatchHeight),
                          colour);
    }
    painter->restore();
}
