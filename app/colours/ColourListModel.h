#pragma once
// colours/: the colour list (its model, view and keys) and harvesting colours from the preview's
// picture into it: the whole picture, a selected region, or by tolerance.
//
// The colour list's rows: one colour each, its text shown as the caption in column 0, its
// swatch in column 1. Built for lists of all 16.7 million colours: each row is held as 0xRRGGBB
// in 4 bytes (a text would take 32), batch inserts, range deletes, a sort that is one pass.

#include <QAbstractTableModel>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ColourListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { CaptionColumn = 0, SwatchColumn = 1 };

    explicit ColourListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Captions top to bottom (six upper-case hex digits each), made on each call: for a long
    // list the colours themselves are the cheaper snapshot.
    std::vector<std::string> texts() const;
    // Throws std::out_of_range for a row that is not there.
    std::string text(int row) const;
    // The rows' colours as 0xRRGGBB, top to bottom, for the engine to work on as they are.
    const std::vector<std::uint32_t>& colours() const { return colours_; }

    // Only colour texts, six hex digits in either case, as colour::ReadColourText gives them:
    // anything else throws std::invalid_argument and adds nothing (of a batch, nothing at all).
    void append(std::string_view text);
    void append(const std::vector<std::string>& texts);
    // Colours as 0xRRGGBB (the top byte is ignored).
    void appendColours(std::vector<std::uint32_t> colours);
    // Removes the rows of the given inclusive ranges (any order, may overlap).
    void removeRowRanges(std::vector<std::pair<int, int>> ranges);
    void clear();
    // Stable sort by exact luminance, 0 ascending, otherwise descending. Persistent indexes
    // (selection, current row) follow their rows.
    void sortByLuminance(int direction);

private:
    std::vector<std::uint32_t> colours_;
};
