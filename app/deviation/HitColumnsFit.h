#pragma once
// The deviation list is narrow and has a fixed place: beside its text column, the hit columns
// share the room that is left, instead of running past the list's edge, where a count cut off
// by the edge would read as a smaller number. Each hit column keeps at least the room of its
// whole header and of its counts in their shortest form, measured with the platform's own font
// and style, and with its scroll bar in place; the text column yields first when the list is
// too narrow for all of it. Counts are written in the room they get (HitCountDelegate); each
// row's tooltip, and each header's, has the whole of it.

#include "ListColumnsFit.h"

class HitColumnsFit : public ListColumnsFit {
    Q_OBJECT
public:
    // A digit and a little margin: narrower, a column would show nothing at all.
    static constexpr int MinimumWidth = 16;
    // The text column's least width, however little room the counts leave.
    static constexpr int MinimumTextWidth = 50;

    // Fits the columns of `list` (its first column the text, the others counts) from now on,
    // whenever the texts, the counts, the columns or the list's visible width change, and has
    // the counts painted by a HitCountDelegate.
    explicit HitColumnsFit(QTableView* list);

    void fit() override;

private:
    // The least width of count column `column`.
    int countNeed(int column) const;
};
