#include "ColourListModel.h"

#include "colour.h"

#include <algorithm>
#include <iterator>

namespace {
// Past this many separate ranges a delete rebuilds the list in one pass instead of erasing range
// by range, which would move the tail of the list once per range.
constexpr std::size_t RangeByRangeLimit = 32;
} // namespace

int ColourListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(texts_.size());
}

int ColourListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ColourListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole && index.column() == CaptionColumn)
        return QString::fromStdString(texts_[static_cast<std::size_t>(index.row())]);
    if (role == Qt::EditRole || role == Qt::ToolTipRole)
        return QString::fromStdString(texts_[static_cast<std::size_t>(index.row())]);
    return {};
}

QVariant ColourListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == CaptionColumn ? QStringLiteral("[RGB]") : tr("颜色");
}

void ColourListModel::append(std::string text) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    texts_.push_back(std::move(text));
    endInsertRows();
}

void ColourListModel::append(std::vector<std::string> texts) {
    if (texts.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(texts.size()) - 1);
    texts_.insert(texts_.end(), std::make_move_iterator(texts.begin()),
                  std::make_move_iterator(texts.end()));
    endInsertRows();
}

void ColourListModel::removeRowRanges(std::vector<std::pair<int, int>> ranges) {
    const int count = rowCount();
    std::erase_if(ranges, [count](const std::pair<int, int>& r) {
        return r.first > r.second || r.second < 0 || r.first >= count;
    });
    if (ranges.empty())
        return;
    for (auto& r : ranges)
        r = {std::max(r.first, 0), std::min(r.second, count - 1)};
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int, int>> merged{ranges.front()};
    for (const auto& r : ranges) {
        if (r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }

    if (merged.size() <= RangeByRangeLimit) {
        // From the last range towards the first, so the earlier row numbers stay valid.
        for (auto it = merged.rbegin(); it != merged.rend(); ++it) {
            beginRemoveRows({}, it->first, it->second);
            texts_.erase(texts_.begin() + it->first, texts_.begin() + it->second + 1);
            endRemoveRows();
        }
        return;
    }

    beginResetModel();
    std::vector<std::string> kept;
    kept.reserve(texts_.size());
    std::size_t next = 0;
    for (const auto& [first, last] : merged) {
        for (; next < static_cast<std::size_t>(first); ++next)
            kept.push_back(std::move(texts_[next]));
        next = static_cast<std::size_t>(last) + 1;
    }
    for (; next < texts_.size(); ++next)
        kept.push_back(std::move(texts_[next]));
    texts_ = std::move(kept);
    endResetModel();
}

void ColourListModel::clear() {
    if (texts_.empty())
        return;
    beginResetModel();
    texts_.clear();
    texts_.shrink_to_fit();
    endResetModel();
}

void ColourListModel::sortByLuminance(int direction) {
    if (texts_.size() < 2)
        return;
    const std::vector<std::size_t> order = colour::LuminanceOrder(texts_, direction);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(order.size());
    std::vector<std::string> sorted;
    sorted.reserve(texts_.size());
    for (std::size_t place = 0; place < order.size(); ++place) {
        newRowOf[order[place]] = static_cast<int>(place);
        sorted.push_back(std::move(texts_[order[place]]));
    }
    texts_ = std::move(sorted);

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.push_back(
            createIndex(newRowOf[static_cast<std::size_t>(index.row())], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
