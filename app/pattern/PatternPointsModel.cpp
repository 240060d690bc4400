/*
 * Shows the draft as a table and writes the user's edits back to it. Cell values are read from the
 * draft on each call; only the pixel counts are stored here, and they are handed in through
 * setAdmitted(). After the draft changes elsewhere, reload() must run so that views drop their old
 * rows. An edit through setData() goes to the draft first, then to the views, then to the
 * callback.
 */
#include "PatternPointsModel.h"

#include "PatternDraft.h"

#include <QColor>
#include <QRegularExpression>

namespace {

QString JoinColours(const std::vector<std::string>& texts, std::size_t from, std::size_t length) {
    QStringList parts;
    for (const std::string& text : texts)
        parts << QString::fromStdString(text.substr(from, length));
    return parts.join(u'|');
}

// Accepts exactly one deviation, so a joined text such as 101010|202020 is refused.
bool IsDeviation(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    return hex.match(text).hasMatch();
}

} // namespace

PatternPointsModel::PatternPointsModel(PatternDraft& draft, std::function<void()> changed,
                                       QObject* parent)
    : QAbstractTableModel(parent), draft_(draft), changed_(std::move(changed)) {}

void PatternPointsModel::reload() {
    beginResetModel();
    // Counts belong to points by row number alone, so they are dropped when the number of points
    // differs. With the same number they stay until new ones are set.
    if (admitted_.size() != draft_.points().size())
        admitted_.clear();
    endResetModel();
}

void PatternPointsModel::setAdmitted(std::vector<std::uint64_t> counts) {
    admitted_ = std::move(counts);
    // An empty table has no last row to name in the signal.
    if (rowCount() > 0)
        emit dataChanged(index(0, Admitted), index(rowCount() - 1, Admitted));
}

int PatternPointsModel::rowCount(const QModelIndex& parent) const {
    // Rows of a table have no children, so a valid parent reports none.
    return parent.isValid() ? 0 : static_cast<int>(draft_.points().size());
}

int PatternPointsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PatternPointsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::size_t row = static_cast<std::size_t>(index.row());
    const colour::PatternPoint& point = draft_.points()[row];
    const int column = index.column();
    // Row 0 gets no check state and therefore shows no box: the first colour cannot be negative.
    if (role == Qt::CheckStateRole && column == Negative && row > 0)
        return point.negative ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DecorationRole && column == Colour) {
        // The swatch shows only the first colour of a set, cut to its six digits for QColor's
        // #RRGGBB form.
        const std::string& text = point.colours.front();
        return QColor(QStringLiteral("#") + QString::fromStdString(text.substr(0, 6)));
    }
    if (role == Qt::TextAlignmentRole && column != Colour)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (column) {
    case Number:
        return row == 0 ? tr("首色") : QString::number(row);
    case Dx:
        return point.dx;
    case Dy:
        return point.dy;
    case Colour:
        return JoinColours(point.colours, 0, 6);
    case Deviation:
        // Skips the colour and the dash: FF0000-101010 gives 101010, and a set of two colours
        // gives a text like 101010|202020.
        return JoinColours(point.colours, 7, 6);
    case Admitted:
        // The cell stays blank while there is no count for the row, as after reload() has dropped
        // them.
        return row < admitted_.size() ? QVariant(QString::number(admitted_[row])) : QVariant();
    default:
        return {};
    }
}

QVariant PatternPointsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Number:
        return tr("点");
    case Dx:
        return QStringLiteral("dx");
    case Dy:
        return QStringLiteral("dy");
    case Colour:
        return tr("颜色");
    case Deviation:
        return tr("偏差");
    case Negative:
        return tr("排除");
    case Admitted:
        return tr("像素数");
    default:
        return {};
    }
}

Qt::ItemFlags PatternPointsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == Deviation)
        flags |= Qt::ItemIsEditable;
    if (index.column() == Negative && index.row() > 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool PatternPointsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    const std::size_t row = static_cast<std::size_t>(index.row());
    if (index.column() == Deviation && role == Qt::EditRole) {
        const QString text = value.toString().trimmed();
        if (!IsDeviation(text))
            return false;
        // The one value typed replaces the deviation of every colour in the point's set.
        draft_.setDeviation(row, text.toUpper().toStdString());
    } else if (index.column() == Negative && role == Qt::CheckStateRole) {
        draft_.setNegative(row, value.toInt() == Qt::Checked);
    } else {
        return false;
    }
    emit dataChanged(index, index);
    // Runs last, when the draft already holds the edit. The function may be empty, and calling an
    // empty one would throw.
    if (changed_)
        changed_();
    return true;
}
