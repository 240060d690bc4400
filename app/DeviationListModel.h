#pragma once
// The deviation list: one deviation text per row, each with a check box. Rows arrive checked at
// the end and leave only all together.

#include <QAbstractListModel>

#include <string>
#include <vector>

class DeviationListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Row {
        std::string caption;
        bool checked = true;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const std::vector<Row>& rows() const { return rows_; }
    void append(std::string caption);
    void setChecked(int row, bool checked);
    void clear();

private:
    std::vector<Row> rows_;
};
