#pragma once

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>
#include <vector>

// The rows of a list's selection, top to bottom. The lists select whole rows, so the rows of
// the selection's ranges are the selected rows; asking the selection row by row whether all of
// a row is in it took most of a second for a million rows.
inline std::vector<int> SelectedRows(const QAbstractItemView& list) {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : list.selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
