#include "HitCountDelegate.h"

#include "DeviationListModel.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <cmath>

QStringList CountForms(std::uint64_t count) {
    QStringList forms{QString::number(count)};
    if (count < 1000)
        return forms;
    static constexpr struct {
        double size;
        char unit;
    } units[] = {{1e3, 'k'}, {1e6, 'M'}, {1e9, 'G'}, {1e12, 'T'}, {1e15, 'P'}};
    const double value = static_cast<double>(count);
    for (int digits = 3; digits >= 1; --digits) {
        // The unit that leaves one to three digits before the point once rounded: 999999 is
        // "1.00M", not "1000k".
        for (const auto& unit : units) {
            const double mantissa = value / unit.size;
            int whole = mantissa < 10 ? 1 : mantissa < 100 ? 2 : 3;
            auto rounded = [&] {
                const double scale = std::pow(10.0, std::max(0, digits - whole));
                return std::round(mantissa * scale) / scale;
            };
            // 9.996k to three digits is 10.0k.
            if (rounded() >= std::pow(10.0, whole))
                ++whole;
            const int decimals = std::max(0, digits - whole);
            if (rounded() >= 1000 && unit.unit != 'P')
                continue;
            const QString form = QString::number(rounded(), 'f', decimals) + QLatin1Char(unit.unit);
            if (!forms.contains(form))
                forms << form;
            break;
        }
    }
    return forms;
}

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
