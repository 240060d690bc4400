#include "ListColumnsFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

ListColumnsFit::ListColumnsFit(QTableView* list) : QObject(list), list_(list) {
    QHeaderView* header = list->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    QAbstractItemModel* model = list->model();
    for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, changed, this, &ListColumnsFit::fitSoon);
    connect(model, &QAbstractItemModel::modelReset, this, &ListColumnsFit::fitSoon);
    viewport_ = list->viewport();
    viewport_->installEventFilter(this);
    list->installEventFilter(this);
}

void ListColumnsFit::fitSoon() {
    // Once for all the changes of a moment: lists gain their rows in many steps.
    if (fitPending_)
        return;
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        fitPending_ = false;
        fit();
    });
}

bool ListColumnsFit::eventFilter(QObject* watched, QEvent* event) {
    // Compared with the objects kept at the start: events still come while the list is being
    // destroyed, when it can no longer be asked for its viewport.
    if (watched == viewport_ && event->type() == QEvent::Resize)
        fit();
    else if (watched == list_ &&
             (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        fitSoon();
    return QObject::eventFilter(watched, event);
}
