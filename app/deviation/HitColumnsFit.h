#pragma once
// The deviation list is narrow and has a fixed place: beside its text column, the hit columns
// share the room that is left, instead of running past the list's edge, where a count cut off
// by the edge would read as a smaller number. A count wider than its column is elided; each
// row's tooltip, and each header's, has the whole of it.

#include <QObject>

class QTableView;

class HitColumnsFit : public QObject {
    Q_OBJECT
public:
    // A digit and a little margin: narrower, a column would show nothing at all.
    static constexpr int MinimumWidth = 16;

    // Fits the columns of `list` (its first column the text, the others counts) from now on,
    // whenever the text column, the columns or the list's visible width change.
    explicit HitColumnsFit(QTableView* list);

    void fit();
    // fit() once the changes under way are done.
    void fitSoon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* list_;
    QObject* viewport_ = nullptr;
    bool fitPending_ = false;
};
