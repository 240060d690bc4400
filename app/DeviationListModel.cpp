/*
 * Keeps the caption and check state of the rows in one vector and serves them to Qt views. A view
 * reads through data(); a click on a check box arrives at setData() and ends in setChecked().
 * Changes to rows_ are wrapped in, or followed by, the matching model notification, so new code
 * that alters rows_ has to do the same or the views go stale.
 */
#include "DeviationListModel.h"

int DeviationListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant DeviationListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(row.caption);
    case Qt::CheckStateRole:
        return row.checked ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool DeviationListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the check state can be written; a caption offered under the edit role is refused.
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::CheckStateRole)
        return false;
    setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags DeviationListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemNeverHasChildren;
}

QVariant DeviationListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
        return QStringLiteral("偏色列表");
    return QAbstractListModel::headerData(section, orientation, role);
}

void DeviationListModel::append(std::string caption) {
    const int row = rowCount();
    // First and last row are inclusive, so one new row after three existing ones is announced as 3
    // to 3.
    beginInsertRows({}, row, row);
    rows_.push_back({std::move(caption), true});
    endInsertRows();
}

void DeviationListModel::setChecked(int row, bool checked) {
    // at() throws std::out_of_range for a bad row, including a negative one, which the cast turns
    // into a huge index.
    Row& r = rows_.at(static_cast<std::size_t>(row));
    if (r.checked == checked)
        return;
    r.checked = checked;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::CheckStateRole});
}

void DeviationListModel::clear() {
    if (rows_.empty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}
