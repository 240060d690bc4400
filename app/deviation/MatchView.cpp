#include "MatchView.h"

#include "DeviationListModel.h"
#include "MatchPreview.h"
#include "MatchTarget.h"
#include "PreviewImage.h"
#include "PreviewZoom.h"
#include "Workbench.h"
#include "ZerithApplication.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>

MatchView::MatchView(Workbench& bench, const Controls& controls)
    : QObject(&bench.window()), bench_(bench), controls_(controls) {
    connect(&bench.preview(), &PreviewImage::pictureChanged, &bench.target(),
            &MatchTarget::pictureReplaced);
    // Whatever brought the new picture (open, drop, paste, capture), the match image, the hits
    // and the totals are those of the old one until they are worked out again: a refresh takes
    // some milliseconds.
    connect(&bench.preview(), &PreviewImage::pictureChanged, this,
            Guarded(this, &MatchView::refreshMatch));
    // The match image is seen as the picture is, and both show where the target is.
    new PreviewZoom(bench.window(), {&bench.preview(), controls.matchImage});
    connect(&bench.target(), &MatchTarget::changed, this, [this] {
        const std::optional<QRect> area = bench_.target().area();
        bench_.preview().setTarget(area);
        controls_.matchImage->setTarget(area);
    });
    connect(controls.refresh, &QPushButton::clicked, this, Guarded(this, &MatchView::refreshMatch));

    // What the checked set hits in total: two lines at most, in the free corner right of the
    // deviation list's caption row, above btn7 (the corner under btn13 holds the capture's
    // read-out). Each line stays one line: a third would not fit above btn7.
    totals_ = new QLabel(controls.deviationGroup);
    totals_->setObjectName(QStringLiteral("lblhits"));
    totals_->setGeometry(495, 16, 103, 28);
    totals_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The binarization preview's own menu: the target can be let go of there.
    menu_ = new QMenu(&bench.window());
    menu_->setObjectName(QStringLiteral("pm3"));
    clearTargetAction_ = menu_->addAction(tr("清除目标"));
    clearTargetAction_->setObjectName(QStringLiteral("actClearTarget"));
    connect(clearTargetAction_, &QAction::triggered, this, Guarded(this, &MatchView::clearTarget));
    PreviewImage* image = controls.matchImage;
    image->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(image, &QWidget::customContextMenuRequested, this, [this, image](QPoint at) {
        clearTargetAction_->setEnabled(bench_.target().isSet());
        menu_->popup(image->mapToGlobal(at));
    });
}

void MatchView::refreshMatch() {
    controls_.refresh->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { controls_.refresh->setEnabled(true); });
    controls_.matchImage->clearPicture();
    controls_.matchImage->repaint();

    // Taken in one go, without letting events in: a million rows take some milliseconds.
    const DeviationListModel& list = bench_.deviations();
    const std::uint64_t version = list.rowsVersion();
    const std::vector<DeviationListModel::Row>& rows = list.rows();
    std::vector<std::string> listed;
    listed.reserve(rows.size());
    for (const DeviationListModel::Row& row : rows)
        listed.push_back(row.caption);
    // Usually every row is checked: the captions are then not copied a second time.
    std::vector<std::string> checked;
    const bool allChecked = std::all_of(
        rows.begin(), rows.end(), [](const DeviationListModel::Row& row) { return row.checked; });
    if (!allChecked) {
        for (const DeviationListModel::Row& row : rows)
            if (row.checked)
                checked.push_back(row.caption);
    }
    // The match image (white, false matches outside a target red) and the hits of every row.
    showMatch(listed, allChecked ? listed : checked, version);
}

void MatchView::showMatch(const std::vector<std::string>& listed,
                          const std::vector<std::string>& checked, std::uint64_t rowsVersion) {
    PreviewMatch match =
        MatchPreview(bench_.preview().picture(), listed, checked, bench_.target().pixelRect());
    bench_.deviations().setHits(std::move(match.perText), match.splitByTarget, rowsVersion);
    if (checked.empty())
        totals_->clear();
    else if (match.splitByTarget)
        totals_->setText(
            tr("目标内：%1\n误匹配：%2").arg(match.total.inside).arg(match.total.outside));
    else
        totals_->setText(tr("命中：%1").arg(match.total.inside));
    if (!match.image.isNull())
        controls_.matchImage->setPicture(match.image);
}

void MatchView::clearTarget() {
    if (!bench_.target().isSet())
        return;
    bench_.target().clear();
    targetMarked();
}

void MatchView::targetMarked() {
    // The user marked or let go of the target: a preview on show is redrawn for it at once.
    if (controls_.matchImage->hasPicture())
        refreshMatch();
}
