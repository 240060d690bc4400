#include "ColourColumnsFit.h"

#include "SwatchDelegate.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>

ColourColumnsFit::ColourColumnsFit(QTableView* list, SwatchDelegate* swatches)
    : ListColumnsFit(list), swatches_(swatches) {
    list->horizontalHeader()->setMinimumSectionSize(1);
    fit();
}

int ColourColumnsFit::captionNeed() const {
    // Any six hex digits, also before such a row arrives, so the column does not change as the
    // list fills; and whatever else a row holds.
    const QFontMetricsF metrics(list_->font(), list_->viewport());
    qreal digit = 0;
    for (QChar c : QStringLiteral("0123456789ABCDEF"))
        digit = std::max(digit, metrics.horizontalAdvance(c));
    const int margin =
        list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
    const int hex = static_cast<int>(std::ceil(6 * digit)) + 2 * margin;
    // Asked through the base class, where the hint is public.
    const QAbstractItemView* view = list_;
    const int rows = view->sizeHintForColumn(0);
    // The row delegate keeps the cell's last pixel for its grid line.
    return std::max(
        {MinimumCaptionWidth, hex + 1, rows + 1, list_->horizontalHeader()->sectionSizeHint(0)});
}

void ColourColumnsFit::fit() {
    QHeaderView* header = list_->horizontalHeader();
    if (header->count() < 2)
        return;
    const int room = list_->viewport()->width();
    const int need = captionNeed();
    swatches_->setCaptionWidth(need);
    const int swatchLeast = std::min(SwatchColumnWidth, header->sectionSizeHint(1));
    const int swatch = std::min(SwatchColumnWidth, std::max(swatchLeast, room - need));
    const int caption = std::max(need, room - swatch);
    if (header->sectionSize(0) != caption)
        header->resizeSection(0, caption);
    if (header->sectionSize(1) != swatch)
        header->resizeSection(1, swatch);
}
