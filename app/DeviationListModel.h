#pragma once
// The deviation list: one deviation text per row, each with a check box, and what each text
// matched in the preview at the last refresh ("命中"; with a target also the false matches
// outside it, "误匹配"). Rows arrive checked at the end.

#include <QAbstractTableModel>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class DeviationListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { CaptionColumn = 0, HitsColumn = 1, FalseHitsColumn = 2 };

    struct Row {
        std::string caption;
        bool checked = true;
    };

    // What one deviation text matched: inside the target (or in the whole picture without one)
    // and outside the target.
    struct Hits {
        std::uint64_t inside = 0;
        std::uint64_t outside = 0;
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

    // The counts by deviation text, as of the last refresh; texts without a count show none.
    void setHits(std::unordered_map<std::string, Hits> hits, bool splitByTarget);
    void clearHits();
    bool splitByTarget() const { return split_; }

private:
    QVariant hitsToolTip(const std::string& caption) const;

    std::vector<Row> rows_;
    std::unordered_map<std::string, Hits> hits_;
    bool split_ = false;
};
