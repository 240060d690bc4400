#include "HitColumnsFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

HitColumnsFit::HitColumnsFit(QTableView* list) : QObject(list), list_(list) {
    QHeaderView* header = list->horizontalHeader();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(MinimumWidth);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(header, &QHeaderView::sectionResized, this, [this](int section) {
        if (section == 0)
            fit();
    });
    QAbstractItemModel* model = list->model();
    connect(model, &QAbstractItemModel::columnsInserted, this, &HitColumnsFit::fit);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &HitColumnsFit::fit);
    connect(model, &QAbstractItemModel::modelReset, this, &HitColumnsFit::fit);
    // A vertical scroll bar coming or going changes the room.
    viewport_ = list->viewport();
    viewport_->installEventFilter(this);
    fit();
}

void HitColumnsFit::fit() {
    QHeaderView* header = list_->horizontalHeader();
    const int counts = header->count() - 1;
    if (counts <= 0)
        return;
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    const int room = list_->viewport()->width() - header->sectionSize(0);
    const int each = std::max(MinimumWidth, room / counts);
    for (int column = 1; column <= counts; ++column) {
        // The last one takes what division leaves over.
        const int width =
            column < counts ? each : std::max(MinimumWidth, room - each * (counts - 1));
        header->setSectionResizeMode(column, QHeaderView::Fixed);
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
