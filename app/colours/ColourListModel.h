#pragma once
// colours/: the colour list (its model, view and keys) and harvesting colours from the preview's
// picture into it: the whole picture, a selected region, or by tolerance.
//
// The colour list's rows: one colour text each, shown as its caption in column 0, its swatch in
// column 1. Built for lists of a million rows: batch inserts, range deletes, a sort that is one
// permutation.

#include <QAbstractTableModel>

#include <string>
#include <utility>
#include <vector>

class ColourListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { CaptionColumn = 0, SwatchColumn = 1 };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Captions top to bottom. Copy it to keep a snapshot.
    const std::vector<std::string>& texts() const { return texts_; }
    const std::string& text(int row) const { return texts_.at(static_cast<std::size_t>(row)); }

    void append(std::string text);
    void append(std::vector<std::string> texts);
    // Removes the rows of the given inclusive ranges (any order, may overlap).
    void removeRowRanges(std::vector<std::pair<int, int>> ranges);
    void clear();
    // Stable sort by exact luminance, 0 ascending, otherwise descending. Persistent indexes
    // (selection, current row) follow their rows.
    void sortByLuminance(int direction);

private:
    std::vector<std::string> texts_;
};
