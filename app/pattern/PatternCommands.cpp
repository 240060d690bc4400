/*
 * Builds a multi-point colour pattern on the shared preview and searches, copies and checks it
 * from a window of its own. Clicks, keys, pasted text and the automatic pick all change one draft,
 * and the commands here then go through pointsChanged, which reloads the table, recounts the
 * colours and redraws the figures. The last search's matches are drawn only while matchesShown_ is
 * true, so an edit made here switches it off before that refresh. Opening the window takes the
 * tool up on the preview; closing it puts the tool down.
 */
#include "PatternCommands.h"

#include "DeviationList.h"
#include "ImageFile.h"
#include "MatchTarget.h"
#include "PatternCalls.h"
#include "PatternCheck.h"
#include "PatternPick.h"
#include "PatternPointsModel.h"
#include "PatternTexts.h"
#include "PatternWindow.h"
#include "PictureFormats.h"
#include "PreviewImage.h"
#include "Prompts.h"
#include "Workbench.h"
#include "ZerithApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

#include <stdexcept>

namespace {

// Matches drawn as crosses at most; the count is always the whole.
constexpr std::size_t DrawnMatches = 5000;
constexpr int ProgressAfterMs = 500;

// Also the colour of every match while no target is set.
const QColor InsideColour(0, 200, 0);
const QColor OutsideColour(255, 0, 0);
const QColor MarkColour(255, 0, 255);

} // namespace

PatternCommands::PatternCommands(Workbench& bench, PreviewTools& tools, DeviationList& list)
    : QObject(&bench.window()), bench_(bench), tools_(tools) {
    list.addCommand("actPattern", tr("多点找色…"), [this] { openWindow(); });

    PreviewImage& preview = bench.preview();
    previewMenu_ = new QMenu(&bench.window());
    previewMenu_->setObjectName(QStringLiteral("pmPreview"));
    QAction* open = previewMenu_->addAction(tr("多点找色…"));
    open->setObjectName(QStringLiteral("actPreviewPattern"));
    connect(open, &QAction::triggered, this, Guarded(this, &PatternCommands::openWindow));
    preview.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&preview, &QWidget::customContextMenuRequested, this,
            [this, &preview](QPoint at) { previewMenu_->popup(preview.mapToGlobal(at)); });
    // A new picture: the old matches and marks mean nothing on it.
    connect(&preview, &PreviewImage::pictureChanged, this, [this] {
        matches_.clear();
        matchesShown_ = false;
        // The colour counts depend on the picture too; with the window hidden their refresh waits
        // for openWindow.
        if (window_ && window_->isVisible())
            RunGuarded([this] { pointsChanged(); });
    });
}

PatternCommands::~PatternCommands() {
    tools_.putDown(this);
    // The window's table reads the draft, which goes with this part.
    delete window_;
}

// The window and its wiring are made at the first call; later calls just take the tool up again,
// bring the window forward and refresh it.
void PatternCommands::openWindow() {
    if (!window_) {
        window_ = new PatternWindow(&bench_.window());
        model_ = new PatternPointsModel(
            draft_, [this] { pointsChanged(); }, window_);
        window_->points->setModel(model_);
        window_->points->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        auto* calls = new QMenu(window_->copy);
        calls->setObjectName(QStringLiteral("pmPatternCalls"));
        const QString names[] = {tr("复制为 FindMultiColor 调用"), tr("复制为 AutoJs6 调用"),
                                 tr("复制为 FindText 调用")};
        const char* objectNames[] = {"actCopyComCall", "actCopyAutoJsCall", "actCopyFindTextCall"};
        // The index is what copyCall chooses the engine by, so both arrays and its cases must keep
        // one order.
        for (int engine = 0; engine < 3; ++engine) {
            QAction* action = calls->addAction(names[engine]);
            action->setObjectName(QLatin1String(objectNames[engine]));
            connect(action, &QAction::triggered, this,
                    [this, engine] { RunGuarded([&] { copyCall(engine); }); });
        }
        window_->copy->setMenu(calls);
        const auto wire = [this](QAbstractButton* button, void (PatternCommands::*command)()) {
            connect(button, &QAbstractButton::clicked, this, Guarded(this, command));
        };
        wire(window_->find, &PatternCommands::findMatches);
        wire(window_->pick, &PatternCommands::pickPoints);
        wire(window_->copy, &PatternCommands::copyTexts);
        wire(window_->paste, &PatternCommands::pastePattern);
        wire(window_->removePoint, &PatternCommands::removeSelectedPoint);
        wire(window_->undo, &PatternCommands::undoLast);
        wire(window_->clear, &PatternCommands::clearPoints);
        wire(window_->addAgainst, &PatternCommands::chooseAgainstPictures);
        wire(window_->checkPictures, &PatternCommands::checkPictures);
        // Deleting an item takes it out of its list; with no current item the pointer is null and
        // nothing happens.
        connect(window_->removeAgainst, &QPushButton::clicked, this,
                [this] { delete window_->against->currentItem(); });
        connect(window_, &PatternWindow::pasteRequested, this,
                Guarded(this, &PatternCommands::pastePattern));
        connect(window_, &PatternWindow::deletePressed, this,
                Guarded(this, &PatternCommands::removeSelectedPoint));
        connect(window_, &PatternWindow::arrowPressed, this,
                [this](int dx, int dy) { RunGuarded([&] { moveSelectedPoint(QPoint(dx, dy)); }); });
        connect(window_, &PatternWindow::closed, this, &PatternCommands::windowClosed);
    }
    tools_.takeUp(this);
    window_->show();
    window_->raise();
    window_->activateWindow();
    // Closing cleared the figures and the picture may have changed since, so everything is worked
    // out again.
    pointsChanged();
}

// The draft and the matches are kept here, so the next openWindow can draw them again.
void PatternCommands::windowClosed() {
    tools_.putDown(this);
    bench_.preview().setFigures({});
}

void PatternCommands::press(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers) {
    if (button == Qt::LeftButton)
        addPoint(pixel, modifiers.testFlag(Qt::ControlModifier));
}

// Without a window the text is empty and fails the length check too; the exception ends the
// calling command before it has touched the draft. 0a0a0a comes back as 0A0A0A.
std::string PatternCommands::newPointDeviation() const {
    QString text = window_ ? window_->deviation->text() : QString();
    if (text.size() != 6)
        throw std::runtime_error(
            tr("新点偏差须是 6 位十六进制数（如 000000、0A0A0A）。").toStdString());
    return text.toUpper().toStdString();
}

void PatternCommands::addPoint(QPoint pixel, bool negative) {
    const QImage& picture = bench_.preview().picture();
    // Only a pixel of the picture has a colour; the preview's empty part adds nothing.
    if (!picture.rect().contains(pixel))
        return;
    draft_.addPixel(picture, pixel, newPointDeviation(), negative);
    // Matches found for the earlier points no longer fit; with the flag off pointsChanged shows
    // the pattern's own texts instead of the report.
    matchesShown_ = false;
    pointsChanged();
    selectRow(static_cast<int>(draft_.points().size()) - 1);
}

int PatternCommands::selectedRow() const {
    if (!window_ || !window_->points->selectionModel())
        return -1;
    const QModelIndexList rows = window_->points->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Rows out of range are ignored, so pointsChanged can pass -1 for no selection.
void PatternCommands::selectRow(int row) {
    if (window_ && row >= 0 && row < model_->rowCount())
        window_->points->selectRow(row);
}

void PatternCommands::pointsChanged() {
    if (!window_)
        return;
    // Read before the reload and restored after it, held to the last row: with four rows and row 3
    // selected, removing it selects row 2. No selection, or a table now empty, gives -1.
    const int selected = selectedRow();
    model_->reload();
    selectRow(std::min(selected, model_->rowCount() - 1));
    const QImage source = imageio::ToRgb888(bench_.preview().picture());
    if (!draft_.isEmpty() && !source.isNull()) {
        const colour::PatternCounts counts =
            colour::CountPatternColours(imageio::ViewOf(source), draft_.pattern(), 0);
        // One number a row: the first colour's count at index 0, then those of the further points,
        // so three further points make four numbers.
        std::vector<std::uint64_t> all{counts.first};
        all.insert(all.end(), counts.points.begin(), counts.points.end());
        model_->setAdmitted(std::move(all));
    }
    // With matches on show the text is left alone, or the report that findMatches wrote would be
    // lost.
    if (!matchesShown_)
        window_->result->setText(draft_.isEmpty()
                                     ? QString()
                                     : tr("首色：%1\n各点：%2")
                                           .arg(QString::fromStdString(draft_.firstText()),
                                                QString::fromStdString(draft_.pointsText())));
    showFigures();
}

// Builds the whole list anew: crosses for the matches, then a mark for each point whose pixel is
// known. The target is read afresh, so the next call recolours the matches for a changed target
// without a new search.
void PatternCommands::showFigures() {
    std::vector<PreviewFigure> figures;
    if (matchesShown_) {
        const std::optional<colour::PixelRect> target = bench_.target().pixelRect();
        const std::size_t drawn = std::min(matches_.size(), DrawnMatches);
        for (std::size_t i = 0; i < drawn; ++i) {
            const colour::PixelPoint& m = matches_[i];
            const bool inside = !target || (m.x >= std::min(target->x1, target->x2) &&
                                            m.x <= std::max(target->x1, target->x2) &&
                                            m.y >= std::min(target->y1, target->y2) &&
                                            m.y <= std::max(target->y1, target->y2));
            figures.push_back({PreviewFigure::Kind::Cross,
                               QPoint(m.x, m.y),
                               inside ? InsideColour : OutsideColour,
                               {}});
        }
    }
    for (std::size_t i = 0; i < draft_.points().size(); ++i) {
        if (const std::optional<QPoint> pixel = draft_.pixelOf(i))
            figures.push_back({PreviewFigure::Kind::Mark, *pixel, MarkColour,
                               i == 0 ? QStringLiteral("0") : QString::number(i)});
    }
    bench_.preview().setFigures(std::move(figures));
}

colour::FindOptions PatternCommands::findOptions() const {
    colour::FindOptions options;
    // The position in the combo box is itself the scan direction handed to the matcher, so its
    // entries must stand in the matcher's order. Without a window, direction 0 and no strict
    // region apply.
    options.dir = window_ ? window_->scanOrder->currentIndex() : 0;
    options.strictRegion = window_ && window_->strictRegion->isChecked();
    options.threads = 0;
    return options;
}

// Searches the whole preview picture; the target does not limit the search, it just divides the
// matches in the report and in the drawing.
void PatternCommands::findMatches() {
    if (draft_.isEmpty()) {
        prompts().message(window_, tr("请先在预览图上单击添加点，或粘贴图案文本！"));
        return;
    }
    const QImage source = imageio::ToRgb888(bench_.preview().picture());
    if (source.isNull()) {
        prompts().message(window_, tr("预览区没有图片。"));
        return;
    }
    const colour::ImageView view = imageio::ViewOf(source);
    const colour::PatternMatcher matcher(draft_.pattern());
    const colour::FindOptions options = findOptions();
    matches_ = matcher.findAll(view, options);
    matchesShown_ = true;
    // A draft with no position yet is put on the first match, say 120,45, so that its points can
    // be marked; one that already has an anchor stays where it is.
    if (!draft_.anchor() && !matches_.empty())
        draft_.place(QPoint(matches_.front().x, matches_.front().y));
    // Set before pointsChanged, which leaves this text alone because matchesShown_ is true by now.
    window_->result->setText(MatchesReport(matches_, bench_.target().pixelRect()));
    pointsChanged();
}

// Replaces the draft by a pattern picked for the target against the unticked pictures and, where
// there are ticked ones, widened to their colours. The draft stays untouched until a pick has been
// returned; then findMatches runs it on the preview.
void PatternCommands::pickPoints() {
    const std::optional<colour::PixelRect> target = bench_.target().pixelRect();
    if (!target) {
        prompts().message(window_, tr("请先在预览图上选择目标区域（选择图片指定区域）！"));
        return;
    }
    const QImage source = imageio::ToRgb888(bench_.preview().picture());
    if (source.isNull()) {
        prompts().message(window_, tr("预览区没有图片。"));
        return;
    }
    const std::string deviation = newPointDeviation();
    // Ticked pictures show the target where the preview has it; the others must not match.
    std::vector<QImage> againstPictures;
    std::vector<QImage> showing;
    for (int i = 0; i < window_->against->count(); ++i) {
        const QListWidgetItem* item = window_->against->item(i);
        QImage picture = LoadRgbPicture(item->data(Qt::UserRole).toString());
        (item->checkState() == Qt::Checked ? showing : againstPictures)
            .push_back(std::move(picture));
    }
    std::vector<colour::ImageView> against;
    for (const QImage& picture : againstPictures)
        against.push_back(imageio::ViewOf(picture));

    colour::PickOptions options;
    options.maxPoints = static_cast<std::size_t>(window_->maxPoints->value());
    // Two hex digits a channel: 0A1400 gives 10, 20 and 0.
    options.deviationR = std::stoi(deviation.substr(0, 2), nullptr, 16);
    options.deviationG = std::stoi(deviation.substr(2, 2), nullptr, 16);
    options.deviationB = std::stoi(deviation.substr(4, 2), nullptr, 16);
    QProgressDialog progress(tr("正在选点，请稍候…"), tr("取消"), 0, 1000, window_);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ProgressAfterMs);
    const std::optional<colour::PatternPick> pick = colour::PickPattern(
        imageio::ViewOf(source), *target, against, options, [&progress](double done) {
            // The bar runs from 0 to 1000, so done = 0.25 becomes 250. Events are processed here
            // to let a click on Cancel through, and the return value tells PickPattern whether to
            // go on.
            progress.setValue(static_cast<int>(done * 1000));
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    progress.reset();
    if (!pick)
        return;
    // Placing follows loading and gives the draft its anchor, so findMatches below does not move
    // it to its first match.
    draft_.load(pick->pattern);
    draft_.place(QPoint(pick->at.x, pick->at.y));
    QString report = PickReport(*pick, options.maxPoints);
    if (!showing.empty()) {
        // Widened deviations can admit more than the pick was tested for, so its report gives way
        // to one on fresh counts: hits in the unticked pictures and, of the ticked ones, how many
        // match at the picked pixel.
        draft_.widenToSpread(showing);
        // The widened pattern, matched again where it must and must not be.
        const colour::PatternMatcher matcher(draft_.pattern());
        colour::FindOptions everyThread;
        everyThread.threads = 0;
        std::uint64_t againstNow = 0;
        for (const colour::ImageView& view : against)
            againstNow += matcher.countAll(view, everyThread);
        int atTarget = 0;
        for (const QImage& picture : showing)
            atTarget += matcher.matchesAt(imageio::ViewOf(picture), pick->at.x, pick->at.y);
        report = SpreadReport(static_cast<int>(showing.size()), atTarget, againstNow);
    }
    findMatches();
    // findMatches has overwritten the result text, so the pick's report can go in front of it only
    // now.
    window_->result->setText(report + u'\n' + window_->result->text());
}

void PatternCommands::copyTexts() {
    if (draft_.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(draft_.clipboardText()));
}

void PatternCommands::copyCall(int engine) {
    if (draft_.isEmpty())
        return;
    const QImage& picture = bench_.preview().picture();
    colour::CallPlace place;
    // Corners are inclusive: without a target a 1920 by 1080 picture gives 0,0 to 1919,1079, and
    // no picture gives 0,0 to 0,0.
    place.region = bench_.target().pixelRect().value_or(colour::PixelRect{
        0, 0, std::max(0, picture.width() - 1), std::max(0, picture.height() - 1)});
    place.dir = findOptions().dir;
    place.strictRegion = findOptions().strictRegion;
    const colour::Pattern pattern = draft_.pattern();
    const colour::EngineCall call = engine == 0   ? colour::ComPluginCall(pattern, place)
                                    : engine == 1 ? colour::AutoJsCall(pattern, place)
                                                  : colour::FindTextCall(pattern, place);
    QGuiApplication::clipboard()->setText(QString::fromStdString(call.text));
    window_->result->setText(CallReport(call));
}

void PatternCommands::pastePattern() {
    const std::optional<colour::Pattern> pattern =
        ReadPatternText(QGuiApplication::clipboard()->text());
    if (!pattern)
        return;
    draft_.load(*pattern);
    matchesShown_ = false;
    pointsChanged();
}

void PatternCommands::removeSelectedPoint() {
    const int row = selectedRow();
    if (row < 0)
        return;
    // Table rows and draft points share one index, with the first colour at row 0.
    draft_.remove(static_cast<std::size_t>(row));
    matchesShown_ = false;
    pointsChanged();
}

void PatternCommands::undoLast() {
    // With nothing undone the matches on show still fit and are kept.
    if (draft_.undo()) {
        matchesShown_ = false;
        pointsChanged();
    }
}

void PatternCommands::clearPoints() {
    draft_.clear();
    matches_.clear();
    matchesShown_ = false;
    pointsChanged();
}

void PatternCommands::moveSelectedPoint(QPoint step) {
    const int row = selectedRow();
    if (row < 0)
        return;
    if (draft_.move(bench_.preview().picture(), static_cast<std::size_t>(row), step)) {
        matchesShown_ = false;
        pointsChanged();
    }
}

void PatternCommands::chooseAgainstPictures() {
    const QStringList paths =
        QFileDialog::getOpenFileNames(window_, tr("选择不得匹配的对比图片"), {},
                                      OpenDialogNameFilters().join(QStringLiteral(";;")));
    for (const QString& path : paths) {
        auto* item = new QListWidgetItem(QFileInfo(path).fileName(), window_->against);
        // pickPoints loads the picture from this path; the visible text is the bare file name.
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
        // Ticked: the picture shows the target at the same place, and the points' deviations
        // take in how its colours differ there.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Unticked, pickPoints takes the picture as one that must not match. The box is drawn only
        // once a state is set.
        item->setCheckState(Qt::Unchecked);
    }
}

void PatternCommands::checkPictures() {
    if (draft_.isEmpty())
        return;
    const QStringList paths = QFileDialog::getOpenFileNames(
        window_, tr("选择要检验的图片"), {}, OpenDialogNameFilters().join(QStringLiteral(";;")));
    // The files chosen here are apart from the comparison list; the check gets the scan order,
    // region rule and target as they are now.
    if (!paths.isEmpty())
        CheckPatternInPictures(paths, draft_.pattern(), findOptions(), bench_.target().pixelRect(),
                               window_);
}
