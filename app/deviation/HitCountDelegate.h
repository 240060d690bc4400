#pragma once
// Paints the deviation list's cells in the room their columns have. A count shows its whole
// figure where it fits, otherwise a compact one ("12.3k", "8.3M", "8M") rather than digits cut
// off by the edge, which would read as a smaller number. A deviation text too wide for its
// column in the list's bold font is written in the regular weight when that fits, and cut only
// when not even that does. The row's tooltip has the whole text and figures.

#include "CountForms.h"

#include <QStringList>
#include <QStyledItemDelegate>

#include <cstdint>

class HitCountDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The form of the cell's count that its place shows whole; the shortest if none does.
    QString shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The font for the cell's text: the list's, or its regular weight where only that fits.
    QFont shownFont(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
