#pragma once
// The pattern window's table: a row a point (the first colour first) with its offset, its
// colour as a swatch and text, its deviation (editable), whether it is negative (a check box)
// and how many pixels of the picture its colours admit.

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <vector>

class PatternDraft;

class PatternPointsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Dx, Dy, Colour, Deviation, Negative, Admitted, ColumnCount };

    // `changed` runs after the user edited a deviation or a sign through the table.
    PatternPointsModel(PatternDraft& draft, std::function<void()> changed,
                       QObject* parent = nullptr);

    // The draft changed from outside: the rows are read again; the counts stay until set.
    void reload();
    void setAdmitted(std::vector<std::uint64_t> counts);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    PatternDraft& draft_;
    std::function<void()> changed_;
    std::vector<std::uint64_t> admitted_;
};
