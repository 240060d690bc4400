#pragma once
// deviation/: the deviation commands, the deviation list with its menu and hits, the target, the
// binarization preview of the checked set, and separating the target from its background.
//
// The deviation list: one deviation text per row, each with a check box, and what each text
// matched in the preview at the last refresh ("命中"; with a target also the false matches
// outside it, "误匹配"). Rows arrive checked at the end.

#include "DeviationSet.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DeviationListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { CaptionColumn = 0, HitsColumn = 1, FalseHitsColumn = 2 };
    // A count cell's figure as a number (the display role has it as text), for a delegate that
    // writes it in the room it has; nothing for a row without counts.
    static constexpr int CountRole = Qt::UserRole;

    // What one deviation text matched: inside the target (or in the whole picture without one)
    // and outside the target, as the engine counts it.
    using Hits = colour::SetHits::Hits;

    struct Row {
        std::string caption;
        bool checked = true;
        // As of the last refresh; none for rows added since.
        std::optional<Hits> hits;
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // The false-match column is there only while the counts are split by a target.
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const std::vector<Row>& rows() const { return rows_; }
    void append(std::string caption);
    void append(const std::vector<std::string>& captions);
    void setChecked(int row, bool checked);
    void setAllChecked(bool checked);
    // Removes the given rows (any order, duplicates allowed).
    void removeRows(std::vector<int> rows);
    void clear();

    // Changes whenever rows are added or removed, so that counts worked out for the rows of
    // some moment are not given to other rows.
    std::uint64_t rowsVersion() const { return rowsVersion_; }
    // The counts of every row, in order, worked out for the rows of `version`. Refused (false)
    // when the rows have changed since.
    bool setHits(std::vector<Hits> perRow, bool splitByTarget, std::uint64_t version);
    bool splitByTarget() const { return split_; }

private:
    QVariant hitsToolTip(const Row& row) const;
    void rowsChanged() { ++rowsVersion_; }

    std::vector<Row> rows_;
    std::uint64_t rowsVersion_ = 0;
    bool split_ = false;
};
