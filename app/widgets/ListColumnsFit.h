#pragma once
// Keeps the columns of a list of fixed place fitted to the room it has: fit() runs whenever the
// list's visible width changes (a scroll bar coming or going), and once after each burst of
// changes to its rows, its font or its style. What a fit does is the list's own.

#include <QObject>

class QTableView;

class ListColumnsFit : public QObject {
    Q_OBJECT
public:
    virtual void fit() = 0;
    // fit() once the changes under way are done.
    void fitSoon();

protected:
    // Widths are all set by fit(): the header stretches nothing and its sections stay as set.
    // The derived fitting calls fit() once it is ready.
    explicit ListColumnsFit(QTableView* list);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTableView* list_;

private:
    QObject* viewport_ = nullptr;
    bool fitPending_ = false;
};
