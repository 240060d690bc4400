#include "HitColumnsFit.h"

#include "DeviationListModel.h"
#include "HitCountDelegate.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {
// Rows whose counts are measured: as many as Qt's own fitting of a column looks at.
constexpr int MeasuredRows = 1000;
} // namespace

HitColumnsFit::HitColumnsFit(QTableView* list) : ListColumnsFit(list) {
    list->setItemDelegate(new HitCountDelegate(list));
    list->horizontalHeader()->setMinimumSectionSize(MinimumWidth);
    // Measuring the text column costs a look at up to a thousand rows: a burst of changes is
    // fitted once. New counts may need more room, or less, and so may a header.
    QAbstractItemModel* model = list->model();
    for (auto changed : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(model, changed, this, &HitColumnsFit::fitSoon);
    connect(model, &QAbstractItemModel::dataChanged, this, &HitColumnsFit::fitSoon);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &HitColumnsFit::fitSoon);
    fit();
}

int HitColumnsFit::countNeed(int column) const {
    const QHeaderView* header = list_->horizontalHeader();
    int need = std::max(MinimumWidth, header->sectionSizeHint(column));
    const QAbstractItemModel* model = list_->model();
    const QFontMetricsF metrics(list_->font(), list_->viewport());
    // The style's margin on both sides of a text, and the grid line the cell gives up.
    const int margin =
        list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
    const int grid = list_->showGrid() ? 1 : 0;
    const int rows = std::min(model->rowCount(), MeasuredRows);
    for (int row = 0; row < rows; ++row) {
        const QVariant count = model->index(row, column).data(DeviationListModel::CountRole);
        if (count.isValid())
            need = std::max(need, static_cast<int>(std::ceil(metrics.horizontalAdvance(
                                      CountForms(count.toULongLong()).last()))) +
                                      2 * margin + grid);
    }
    return need;
}

void HitColumnsFit::fit() {
    QHeaderView* header = list_->horizontalHeader();
    const int counts = header->count() - 1;
    if (counts < 0)
        return;
    // Asked through the base class, where the hint is public.
    const QAbstractItemView* view = list_;
    const int textNeed = std::max(view->sizeHintForColumn(0), header->sectionSizeHint(0));
    std::vector<int> widths;
    for (int column = 1; column <= counts; ++column)
        widths.push_back(countNeed(column));
    const int room = list_->viewport()->width();
    const int needs = std::accumulate(widths.begin(), widths.end(), 0);
    const int text = std::max(MinimumTextWidth, std::min(textNeed, room - needs));
    // What the text leaves over goes to the counts, which then show more of their figures; the
    // last one takes what division leaves.
    const int extra = std::max(0, room - text - needs);
    for (int i = 0; i < counts; ++i)
        widths[static_cast<std::size_t>(i)] +=
            i < counts - 1 ? extra / counts : extra - extra / counts * (counts - 1);
    if (header->sectionSize(0) != text)
        header->resizeSection(0, text);
    for (int column = 1; column <= counts; ++column) {
        const int width = widths[static_cast<std::size_t>(column - 1)];
        if (header->sectionSize(column) != width)
            header->resizeSection(column, width);
    }
}
