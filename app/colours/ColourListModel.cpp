/*
 * Holds the colour list as packed numbers and shows it to views as a table of two columns. Texts
 * are parsed once on the way in and made anew whenever a caption is asked for. Each change to the
 * rows runs between the matching begin and end calls or layout signals, which views need to keep
 * in step, and texts are checked before the first of them. Inserts, removals and resets also
 * refresh the header, which shows the count.
 */
#include "ColourListModel.h"

#include "CountForms.h"

#include "colour.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Past this many separate ranges a delete rebuilds the list in one pass instead of erasing range
// by range, which would move the tail of the list once per range.
constexpr std::size_t RangeByRangeLimit = 32;

std::uint32_t ColourOf(std::string_view text) {
    if (const std::optional<std::uint32_t> rgb = colour::RgbOfColourText(text))
        return *rgb;
    throw std::invalid_argument("the colour list takes colour texts only, not \"" +
                                std::string(text.substr(0, 40)) + "\"");
}

QString Caption(std::uint32_t rgb) {
    char text[6];
    static constexpr char digits[] = "0123456789ABCDEF";
    // Digits are filled in from the right, lowest four bits first: 0x1E90FF gives F, F, 0, 9, E,
    // 1. Bits above the sixth digit are never read.
    for (int i = 5; i >= 0; --i, rgb >>= 4)
        text[i] = digits[rgb & 0xF];
    return QString::fromLatin1(text, 6);
}
} // namespace

int ColourListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(colours_.size());
}

int ColourListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ColourListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::uint32_t rgb = colours_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole && index.column() == CaptionColumn)
        return Caption(rgb);
    if (role == Qt::EditRole || role == Qt::ToolTipRole)
        return Caption(rgb);
    return {};
}

ColourListModel::ColourListModel(QObject* parent) : QAbstractTableModel(parent) {
    // The caption's header counts the rows.
    const auto recount = [this] { emit headerDataChanged(Qt::Horizontal, 0, 0); };
    connect(this, &QAbstractItemModel::rowsInserted, this, recount);
    connect(this, &QAbstractItemModel::rowsRemoved, this, recount);
    connect(this, &QAbstractItemModel::modelReset, this, recount);
}

QVariant ColourListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto count = static_cast<std::uint64_t>(colours_.size());
    if (role == Qt::ToolTipRole && section == CaptionColumn)
        return tr("颜色列表中有 %1 个颜色").arg(count);
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section != CaptionColumn)
        return tr("颜色");
    if (count == 0)
        return QStringLiteral("[RGB]");
    // Short enough for the narrow column beside the swatches: up to four digits whole, then
    // "12k", "1.2M", "17M".
    const QStringList forms = CountForms(count);
    // The first form of at most four characters wins, so the order in which CountForms lists them
    // matters; if none is that short, the last one is shown.
    const auto fits = std::find_if(forms.begin(), forms.end(),
                                   [](const QString& form) { return form.size() <= 4; });
    const QString shown = fits != forms.end() ? *fits : forms.last();
    return QStringLiteral("[RGB] %1").arg(shown);
}

std::vector<std::string> ColourListModel::texts() const {
    std::vector<std::string> texts;
    texts.reserve(colours_.size());
    for (const std::uint32_t rgb : colours_)
        texts.push_back(colour::ColourTextOfRgb(rgb));
    return texts;
}

std::string ColourListModel::text(int row) const {
    // A negative row turns into a huge index here, so at() throws for it as well.
    return colour::ColourTextOfRgb(colours_.at(static_cast<std::size_t>(row)));
}

void ColourListModel::append(std::string_view text) {
    // Parsed before the insert is announced: a throw between begin and end would leave the views
    // waiting for a row that never comes.
    const std::uint32_t rgb = ColourOf(text);
    const int row = rowCount();
    beginInsertRows({}, row, row);
    colours_.push_back(rgb);
    endInsertRows();
}

void ColourListModel::append(const std::vector<std::string>& texts) {
    std::vector<std::uint32_t> colours;
    colours.reserve(texts.size());
    for (const std::string& text : texts)
        colours.push_back(ColourOf(text));
    appendColours(std::move(colours));
}

void ColourListModel::appendColours(std::vector<std::uint32_t> colours) {
    if (colours.empty())
        return;
    const int first = rowCount();
    // The last row is inclusive: 3 colours added to 5 rows announce 5 to 7. An empty batch would
    // announce 5 to 4, hence the return above.
    beginInsertRows({}, first, first + static_cast<int>(colours.size()) - 1);
    // An empty list takes over the batch's buffer, so a huge first harvest is not held twice.
    if (colours_.empty()) {
        colours_ = std::move(colours);
        for (std::uint32_t& rgb : colours_)
            rgb &= 0xFFFFFF;
    } else {
        colours_.reserve(colours_.size() + colours.size());
        for (const std::uint32_t rgb : colours)
            colours_.push_back(rgb & 0xFFFFFF);
    }
    endInsertRows();
}

void ColourListModel::removeRowRanges(std::vector<std::pair<int, int>> ranges) {
    const int count = rowCount();
    // Ranges wholly outside must go before the clamp below, which would turn -5 to -2 into the
    // backward range 0 to -2.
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
        // The + 1 joins touching ranges as well as overlapping ones: 2-4, 5-6 and 9-9 become 2-6
        // and 9-9. Because the ranges are sorted by first row, only the last merged one has to be
        // compared.
        if (r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }

    if (merged.size() <= RangeByRangeLimit) {
        // From the last range towards the first, so the earlier row numbers stay valid.
        for (auto it = merged.rbegin(); it != merged.rend(); ++it) {
            beginRemoveRows({}, it->first, it->second);
            colours_.erase(colours_.begin() + it->first, colours_.begin() + it->second + 1);
            endRemoveRows();
        }
        return;
    }

    // A reset drops the views' selection and current row, unlike the removals above.
    beginResetModel();
    // In place: the kept rows only ever move towards the front.
    std::size_t kept = 0;
    // For instance, removing 1-2 and 4-4 from six rows copies row 0 to 0, 3 to 1 and 5 to 2, which
    // leaves kept at 3.
    std::size_t next = 0;
    for (const auto& [first, last] : merged) {
        for (; next < static_cast<std::size_t>(first); ++next)
            colours_[kept++] = colours_[next];
        next = static_cast<std::size_t>(last) + 1;
    }
    for (; next < colours_.size(); ++next)
        colours_[kept++] = colours_[next];
    colours_.resize(kept);
    endResetModel();
}

void ColourListModel::clear() {
    if (colours_.empty())
        return;
    beginResetModel();
    colours_.clear();
    // clear() alone keeps the capacity, about 67 MB for 16.7 million colours at 4 bytes each.
    colours_.shrink_to_fit();
    endResetModel();
}

void ColourListModel::sortByLuminance(int direction) {
    if (colours_.size() < 2)
        return;
    // Comes before persistentIndexList(), because selection models turn their ranges into
    // persistent indexes on this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows that persistent indexes (selection, current row) stand on are followed one by
    // one: an order of the whole list would cost a look-up all over it for every row.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::uint32_t> rows;
    rows.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        rows.push_back(static_cast<std::uint32_t>(index.row()));
    // Must run before the sort: rows holds old positions, which mean something only in the old
    // order.
    const std::vector<std::uint32_t> places = colour::LuminancePlaces(colours_, rows, direction);
    colour::SortByLuminance(colours_, direction);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k)
        after.push_back(
            createIndex(static_cast<int>(places[static_cast<std::size_t>(k)]), before[k].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
