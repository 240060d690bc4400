/*
 * Lists picture files in a sortable table and fills in their hit counts as a background
 * PictureCheckRun delivers them. Each row starts with a pending note, and that note's text is the
 * row's state: pictureChecked looks for it to place a result, and checkingFinished turns what is
 * left of it into a cancelled note. A progress box appears only if the run outlasts a short delay.
 * Double-clicking a counted row reads its file again and opens the match image in a viewer of its
 * own.
 */
#include "PictureCheckWindow.h"

#include "PictureCheck.h"
#include "ZerithApplication.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Past this many deviation texts a column each would make the table unreadable; the totals
// still tell the story.
constexpr std::size_t MaxTextColumns = 64;
constexpr int ProgressAfterMs = 500;
// Keeps the full path behind the shown file name, since files from different folders can share a
// name.
constexpr int PathRole = Qt::UserRole + 1;

// A number in the total column also marks a row as counted: showMatchOfRow tests that cell for a
// value.
QStandardItem* NumberItem(std::uint64_t value) {
    auto* item = new QStandardItem;
    // Held as a number, so that the column sorts by value.
    item->setData(QVariant::fromValue<qulonglong>(value), Qt::DisplayRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

PictureCheckWindow::PictureCheckWindow(const QStringList& paths, std::vector<std::string> texts,
                                       std::optional<colour::PixelRect> target, QWidget* parent)
    : QDialog(parent), paths_(paths), texts_(std::move(texts)), target_(target) {
    setObjectName(QStringLiteral("frmPictureCheck"));
    setWindowTitle(tr("多张图片检验"));
    // The window deletes itself when closed, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 360);
    // With 65 texts no text column is made at all, but the run still counts with every text.
    textColumns_ = texts_.size() <= MaxTextColumns ? static_cast<int>(texts_.size()) : 0;

    // The headers below must match the column helpers: two texts and a target give picture, two
    // texts, total, inside, outside and note, seven columns with the note at index 6.
    model_ = new QStandardItemModel(0, noteColumn() + 1, this);
    QStringList headers{tr("图片")};
    for (int i = 0; i < textColumns_; ++i)
        headers << QString::fromStdString(texts_[static_cast<std::size_t>(i)]);
    headers << tr("合计");
    if (target_)
        headers << tr("目标内") << tr("误匹配");
    headers << tr("说明");
    model_->setHorizontalHeaderLabels(headers);
    for (const QString& path : paths_) {
        auto* name = new QStandardItem(QFileInfo(path).fileName());
        name->setData(path, PathRole);
        name->setToolTip(path);
        QList<QStandardItem*> row{name};
        // The cells up to the note get empty items, so that showMatchOfRow finds an item without a
        // value in the total column rather than a null pointer.
        for (int c = 1; c < noteColumn(); ++c)
            row << new QStandardItem;
        row << new QStandardItem(tr("正在检验…"));
        model_->appendRow(row);
    }

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("tblPictures"));
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // The order given, until a header is clicked.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    // The view shows the model directly and sorting moves the model's own rows, so the view's row
    // number is also the model's.
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { RunGuarded([&] { showMatchOfRow(index.row()); }); });

    auto* hint = new QLabel(tr("双击一行查看该图片的二值化结果；点击列头排序。"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(hint);

    run_ = new PictureCheckRun(paths_, texts_, target_, this);
    connect(run_, &PictureCheckRun::pictureChecked, this, &PictureCheckWindow::pictureChecked);
    connect(run_, &PictureCheckRun::finished, this, &PictureCheckWindow::checkingFinished);
    progressDelay_ = new QTimer(this);
    progressDelay_->setSingleShot(true);
    connect(progressDelay_, &QTimer::timeout, this, &PictureCheckWindow::showProgress);
    progressDelay_->start(ProgressAfterMs);
    // Results come through the event loop, so none is handled before this constructor has
    // returned.
    run_->start();
}

// A run still going is a child of this window and is destroyed with it; its destructor cancels and
// waits for the picture in progress.
PictureCheckWindow::~PictureCheckWindow() = default;

void PictureCheckWindow::pictureChecked(int index, const PictureCheckResult& result) {
    ++checked_;
    if (progress_)
        progress_->setValue(checked_);
    // Rows move when the table is sorted; the path finds the picture's row.
    int row = -1;
    // A path listed twice has two rows with the same path; asking for the pending note as well
    // sends the second result to the second row.
    for (int r = 0; r < model_->rowCount(); ++r) {
        if (model_->item(r, 0)->data(PathRole).toString() == paths_[index] &&
            model_->item(r, noteColumn())->text() == tr("正在检验…")) {
            row = r;
            break;
        }
    }
    if (row < 0)
        return;
    if (!result.refusal.isEmpty()) {
        model_->setItem(row, noteColumn(), new QStandardItem(result.refusal));
    } else {
        // Only reached for a file that was read, as a refused one has no entries in perText.
        for (int i = 0; i < textColumns_; ++i)
            model_->setItem(row, textColumn(i),
                            NumberItem(result.perText[static_cast<std::size_t>(i)]));
        model_->setItem(row, totalColumn(), NumberItem(result.total));
        if (target_) {
            model_->setItem(row, insideColumn(), NumberItem(result.inside));
            model_->setItem(row, outsideColumn(), NumberItem(result.outside));
        }
        // The picture's size replaces the pending note, which takes the row out of later searches.
        model_->setItem(
            row, noteColumn(),
            new QStandardItem(QStringLiteral("%1×%2").arg(result.width).arg(result.height)));
    }
}

void PictureCheckWindow::checkingFinished() {
    const bool cancelled = run_->wasCancelled();
    // This slot runs inside the run's own signal, so the run may only be deleted once control is
    // back in the event loop.
    run_->deleteLater();
    // Cleared before the progress box is closed: closing a QProgressDialog emits canceled, and its
    // handler then finds no run to cancel.
    run_ = nullptr;
    // A check that ends within the delay never shows a progress box.
    progressDelay_->stop();
    if (progress_) {
        progress_->close();
        progress_->deleteLater();
        progress_ = nullptr;
    }
    // After a complete run each row has its result; only a cancelled one can leave pending notes
    // behind.
    if (!cancelled)
        return;
    for (int r = 0; r < model_->rowCount(); ++r) {
        QStandardItem* note = model_->item(r, noteColumn());
        if (note->text() == tr("正在检验…"))
            note->setText(tr("已取消"));
    }
}

void PictureCheckWindow::showProgress() {
    if (!run_)
        return;
    progress_ = new QProgressDialog(tr("正在检验图片，请稍候…"), tr("取消"), 0,
                                    static_cast<int>(paths_.size()), this);
    // Titled like every other box of the program, in the window's language (the application's
    // name is the plain-ASCII window class).
    progress_->setWindowTitle(ApplicationTitle());
    // Otherwise the box would reset and hide itself on reaching its maximum; checkingFinished is
    // what closes it.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    // progressDelay_ has already done the waiting, so the dialog adds no delay of its own.
    progress_->setMinimumDuration(0);
    // Counts the pictures that were finished before the box existed.
    progress_->setValue(checked_);
    connect(progress_, &QProgressDialog::canceled, this, [this] {
        if (run_)
            run_->cancel();
    });
    progress_->show();
}

void PictureCheckWindow::showMatchOfRow(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    QStandardItem* name = model_->item(row, 0);
    // Refused pictures and those not checked yet have no total.
    if (!model_->item(row, totalColumn())->data(Qt::DisplayRole).isValid())
        return;
    // Throws when the file can no longer be read, and does so before a viewer is created, so no
    // empty dialog is left.
    shownMatch_ = PictureFileMatch(name->data(PathRole).toString(), texts_, target_);

    auto* viewer = new QDialog(this);
    viewer->setObjectName(QStringLiteral("frmPictureMatch"));
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(tr("二值化：%1").arg(name->text()));
    auto* picture = new QLabel(viewer);
    picture->setPixmap(QPixmap::fromImage(shownMatch_));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroller = new QScrollArea(viewer);
    scroller->setWidget(picture);
    scroller->setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(viewer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    // The viewer fits the picture plus a margin up to a limit: 300 x 200 opens at 324 x 224, while
    // 2000 x 1500 opens at 900 x 700 and scrolls.
    viewer->resize(std::min(shownMatch_.width() + 24, 900),
                   std::min(shownMatch_.height() + 24, 700));
    viewer->show();
}
