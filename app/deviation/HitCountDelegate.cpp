#include "HitCountDelegate.h"

#include "CountForms.h"
#include "DeviationListModel.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace {

// Whether the style writes `text` whole in `room` pixels: the test it cuts texts by.
bool Fits(const QFontMetrics& metrics, const QString& text, int room) {
    return metrics.elidedText(text, Qt::ElideRight, room) == text;
}

// The width `option`'s text can have without being cut: the room the style leaves the text,
// less the margin it keeps on both sides.
int TextRoom(const QStyleOptionViewItem& option) {
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).width() - 2 * margin;
}

} // namespace

QString HitCountDelegate::shownText(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const QVariant count = index.data(DeviationListModel::CountRole);
    if (!count.isValid())
        return index.data(Qt::DisplayRole).toString();
    const QStringList forms = CountForms(count.toULongLong());
    QStyleOptionViewItem measured = option;
    measured.text = forms.first();
    const int room = TextRoom(measured);
    for (const QString& form : forms) {
        if (Fits(option.fontMetrics, form, room))
            return form;
    }
    return forms.last();
}

QFont HitCountDelegate::shownFont(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QFont font = option.font;
    if (index.data(DeviationListModel::CountRole).isValid() || !font.bold())
        return font;
    const QString text = index.data(Qt::DisplayRole).toString();
    const int room = TextRoom(option);
    if (!Fits(option.fontMetrics, text, room)) {
        QFont regular = font;
        regular.setBold(false);
        if (Fits(QFontMetrics(regular, option.widget), text, room))
            return regular;
    }
    return font;
}

void HitCountDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(DeviationListModel::CountRole).isValid())
        option->text = shownText(*option, index);
}

void HitCountDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // The font only where painted: the size hint, which the column's fit asks for, stays that
    // of the list's own font.
    QStyleOptionViewItem shown = option;
    if (index.column() == DeviationListModel::CaptionColumn) {
        initStyleOption(&shown, index);
        shown.font = shownFont(shown, index);
        shown.fontMetrics = QFontMetrics(shown.font);
    }
    QStyledItemDelegate::paint(painter, shown, index);
}
