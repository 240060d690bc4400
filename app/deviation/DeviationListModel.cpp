/*
 * Holds the deviation rows and serves them to the view as a checkable caption column and one or
 * two count columns. Captions enter through append, while counts arrive later through setHits,
 * which accepts them if the caller's version still equals the current one. Each change to the set
 * of rows raises that version, and checking does not. Changes are announced with the matching
 * begin and end calls or with dataChanged, which the column fitting also listens to.
 */
#include "DeviationListModel.h"

#include <algorithm>

// A valid parent is a cell, and cells have no children in a table.
int DeviationListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DeviationListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : split_ ? 3 : 2;
}

QVariant DeviationListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    // Answered before the column is looked at, so the caption and the counts share one tooltip.
    if (role == Qt::ToolTipRole)
        return hitsToolTip(row);
    if (index.column() == CaptionColumn) {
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
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // A row without counts gives an invalid value, not 0: its cell stays blank and the column
    // fitting skips it.
    if ((role != Qt::DisplayRole && role != CountRole) || !row.hits)
        return {};
    const std::uint64_t count = index.column() == HitsColumn ? row.hits->inside : row.hits->outside;
    // Stored explicitly as qulonglong, because std::uint64_t is a different type (unsigned long)
    // on some platforms.
    if (role == CountRole)
        return QVariant::fromValue<qulonglong>(count);
    return QString::number(count);
}

// The list is narrow: a count wider than its column is shown in a compact form, above all with
// a target. Each row's tooltip gives all its figures wherever the mouse is on it.
QVariant DeviationListModel::hitsToolTip(const Row& row) const {
    if (!row.hits)
        return {};
    const QString caption = QString::fromStdString(row.caption);
    if (!split_)
        return tr("%1：命中 %2").arg(caption).arg(row.hits->inside);
    return tr("%1：目标内命中 %2，误匹配 %3")
        .arg(caption)
        .arg(row.hits->inside)
        .arg(row.hits->outside);
}

// The check box is all a view can change; captions are fixed once added. A partially checked value
// counts as unchecked.
bool DeviationListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount() || index.column() != CaptionColumn ||
        role != Qt::CheckStateRole)
        return false;
    setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags DeviationListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags common =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return index.column() == CaptionColumn ? common | Qt::ItemIsUserCheckable : common;
}

QVariant DeviationListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The tooltip too: a narrow column elides its caption.
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
        switch (section) {
        case CaptionColumn:
            return tr("偏色列表");
        case HitsColumn:
            return tr("命中");
        case FalseHitsColumn:
            return tr("误匹配");
        default:
            break;
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void DeviationListModel::append(std::string caption) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    rows_.push_back({std::move(caption), true, std::nullopt});
    // The version rises before endInsertRows, so a slot on rowsInserted already reads the new one.
    // The other row changes keep this order.
    rowsChanged();
    endInsertRows();
}

void DeviationListModel::append(const std::vector<std::string>& captions) {
    // An empty insert would announce a last row before the first, which Qt does not allow.
    if (captions.empty())
        return;
    const int first = rowCount();
    // The last row is inclusive: two captions added to three rows announce rows 3 to 4.
    beginInsertRows({}, first, first + static_cast<int>(captions.size()) - 1);
    rows_.reserve(rows_.size() + captions.size());
    for (const std::string& caption : captions)
        rows_.push_back({caption, true, std::nullopt});
    rowsChanged();
    endInsertRows();
}

void DeviationListModel::setChecked(int row, bool checked) {
    // A row out of range throws std::out_of_range; a negative one does too, as the cast makes it
    // huge.
    Row& r = rows_.at(static_cast<std::size_t>(row));
    if (r.checked == checked)
        return;
    r.checked = checked;
    const QModelIndex changed = index(row, CaptionColumn);
    emit dataChanged(changed, changed, {Qt::CheckStateRole});
}

void DeviationListModel::setAllChecked(bool checked) {
    if (rows_.empty())
        return;
    for (Row& row : rows_)
        row.checked = checked;
    // One signal spans the whole column, instead of one for each row.
    emit dataChanged(index(0, CaptionColumn), index(rowCount() - 1, CaptionColumn),
                     {Qt::CheckStateRole});
}

// Takes its own copy because it sorts and filters it. With 7 rows, {5, 2, 3, 3, 9} becomes {2, 3,
// 5}: row 5 goes first, then rows 2 to 3 in one step. The version rises once per run.
void DeviationListModel::removeRows(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Must come before the first removal, while rowCount still describes the rows the numbers
    // refer to.
    std::erase_if(rows, [this](int row) { return row < 0 || row >= rowCount(); });
    // Runs of neighbouring rows go in one step, from the last towards the first so that the
    // earlier row numbers stay valid.
    auto end = rows.end();
    while (end != rows.begin()) {
        auto first = end - 1;
        // Walks back while the numbers are consecutive, so first to end - 1 is one unbroken run.
        while (first != rows.begin() && *(first - 1) == *first - 1)
            --first;
        beginRemoveRows({}, *first, *(end - 1));
        rows_.erase(rows_.begin() + *first, rows_.begin() + *(end - 1) + 1);
        rowsChanged();
        endRemoveRows();
        end = first;
    }
}

void DeviationListModel::clear() {
    if (rows_.empty())
        return;
    beginResetModel();
    rows_.clear();
    rowsChanged();
    endResetModel();
}

bool DeviationListModel::setHits(std::vector<Hits> perRow, bool splitByTarget,
                                 std::uint64_t version) {
    // The size alone is not enough: deleting one row and adding another keeps the size but changes
    // the version. A refusal leaves counts and columns untouched.
    if (version != rowsVersion_ || perRow.size() != rows_.size())
        return false;
    // split_ decides columnCount, so it flips between the begin and end calls, where Qt expects
    // the column count to change.
    if (split_ != splitByTarget) {
        if (splitByTarget) {
            beginInsertColumns({}, FalseHitsColumn, FalseHitsColumn);
            split_ = true;
            endInsertColumns();
        } else {
            beginRemoveColumns({}, FalseHitsColumn, FalseHitsColumn);
            split_ = false;
            endRemoveColumns();
        }
    }
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rows_[i].hits = perRow[i];
    // The last column is taken after the switch above, so the range ends at column 2 with a target
    // and at column 1 without.
    if (!rows_.empty())
        emit dataChanged(index(0, HitsColumn), index(rowCount() - 1, columnCount() - 1),
                         {Qt::DisplayRole});
    return true;
}
