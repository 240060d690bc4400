#include "HitColumnsFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include <algorithm>

HitColumnsFit::HitColumnsFit(QTableView* list) : QObject(list), list_(list) {
    // Every width is set here; Qt's own fitting of a column to its contents was not redone
    // when rows came one by one.
    QHeaderView* header = list->horizontalHeader();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(MinimumWidth);
    header->setSectionResizeMode(QHeaderView::Fixed);
    QAbstractItemModel* model = list->model();
    for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                         &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(model, changed, this, &HitColumnsFit::fitSoon);
    connect(model, &QAbstractItemModel::modelReset, this, &HitColumnsFit::fitSoon);
    // A vertical scroll bar coming or going changes the room.
    viewport_ = list->viewport();
    viewport_->installEventFilter(this);
    fit();
}

void HitColumnsFit::fitSoon() {
    // Once for all the changes of a moment: a long list gains its rows one at a time, and
    // measuring the text column costs a look at up to a thousand of them.
    if (fitPending_)
        return;
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        fitPending_ = false;
        fit();
    });
}

void HitColumnsFit::fit() {
    QHeaderView* header = list_->horizontalHeader();
    const int counts = header->count() - 1;
    if (counts < 0)
        return;
    // Asked through the base class, where the hint is public.
    const QAbstractItemView* view = list_;
    const int text = std::max(view->sizeHintForColumn(0), header->sectionSizeHint(0));
    if (header->sectionSize(0) != text)
        header->resizeSection(0, text);
    const int room = list_->viewport()->width() - text;
    const int each = counts > 0 ? std::max(MinimumWidth, room / counts) : 0;
    for (int column = 1; column <= counts; ++column) {
        // The last one takes what division leaves over.
        const int width =
            column < counts ? each : std::max(MinimumWidth, room - each * (counts - 1));
        if (header->sectionSize(column) != width)
            header->resizeSection(column, width);
    }
}

bool HitColumnsFit::eventFilter(QObject* watched, QEvent* event) {
    // Compared with the viewport kept at the start: events still come while the list is
    // being destroyed, when it can no longer be asked for its viewport.
    if (watched == viewport_ && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}
