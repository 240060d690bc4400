#pragma once
// setcheck/: checking the checked deviation set against several picture files, in a table of
// their own.
//
// The table of a set check over several pictures: one row per picture with its hits per
// checked deviation text and in total (with a target also inside and outside it), sortable by
// any column; a picture the loader refused is a row with the reason. Double-clicking a row
// shows that picture's match image. The counting runs apart from the window; when it takes
// longer than half a second a cancellable progress box shows how far it is.

#include "colour.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

struct PictureCheckResult;
class PictureCheckRun;
class QProgressDialog;
class QStandardItemModel;
class QTableView;
class QTimer;

class PictureCheckWindow : public QDialog {
    Q_OBJECT
public:
    PictureCheckWindow(const QStringList& paths, std::vector<std::string> texts,
                       std::optional<colour::PixelRect> target, QWidget* parent);
    ~PictureCheckWindow() override;

    QTableView* table() const { return table_; }
    bool running() const { return run_ != nullptr; }
    // Shows the match image of the picture in the given row of the table as shown (sorted).
    void showMatchOfRow(int row);
    // The match image shown last, for whoever wants to look at it.
    const QImage& shownMatch() const { return shownMatch_; }

    // Column numbers of the table: the picture's name, one per deviation text (for sets of a
    // sensible size), the total, with a target the hits inside and outside it, and a note.
    int textColumn(int text) const { return 1 + text; }
    int totalColumn() const { return 1 + textColumns_; }
    int insideColumn() const { return totalColumn() + 1; }
    int outsideColumn() const { return totalColumn() + 2; }
    int noteColumn() const { return totalColumn() + (target_ ? 3 : 1); }

private:
    void pictureChecked(int index, const PictureCheckResult& result);
    void checkingFinished();
    void showProgress();

    QStringList paths_;
    std::vector<std::string> texts_;
    std::optional<colour::PixelRect> target_;
    QStandardItemModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    PictureCheckRun* run_ = nullptr;
    QTimer* progressDelay_ = nullptr;
    QProgressDialog* progress_ = nullptr;
    int checked_ = 0;
    int textColumns_ = 0;
    QImage shownMatch_;
};
