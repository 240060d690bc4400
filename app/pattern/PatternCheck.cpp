/*
 * Runs one pattern over a list of picture files and leaves the outcome in a table dialog that
 * stays open after the call. The pictures are loaded, converted to RGB888 and searched one after
 * another, with a chance to cancel between them, and their rows collect in a model that the table
 * is put on at the end. A picture that cannot be read gets a row with the reason instead of
 * stopping the run.
 */
#include "PatternCheck.h"

#include "ImageFile.h"
#include "ImageFileMessages.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressDialog>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QStandardItem* NumberItem(qulonglong value) {
    auto* item = new QStandardItem;
    item->setData(value, Qt::DisplayRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

// The target is applied to the pixel coordinates of each picture as it stands, with no scaling to
// the picture's size.
void CheckPatternInPictures(const QStringList& paths, const colour::Pattern& pattern,
                            const colour::FindOptions& options,
                            const std::optional<colour::PixelRect>& target, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("frmPatternCheck"));
    dialog->setWindowTitle(QCoreApplication::translate("PatternCheck", "多张图片检验图案"));
    // No pointer to the dialog is kept: closing deletes it, and the model, table and layout go
    // with it as its children.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(640, 320);
    auto* model = new QStandardItemModel(0, 0, dialog);
    QStringList headers{QCoreApplication::translate("PatternCheck", "图片"),
                        QCoreApplication::translate("PatternCheck", "匹配"),
                        QCoreApplication::translate("PatternCheck", "第一处")};
    if (target)
        headers << QCoreApplication::translate("PatternCheck", "目标内")
                << QCoreApplication::translate("PatternCheck", "误匹配");
    headers << QCoreApplication::translate("PatternCheck", "说明");
    model->setHorizontalHeaderLabels(headers);

    QProgressDialog progress(QCoreApplication::translate("PatternCheck", "正在检验…"),
                             QCoreApplication::translate("PatternCheck", "取消"), 0,
                             static_cast<int>(paths.size()), parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const colour::PatternMatcher matcher(pattern);
    for (const QString& path : paths) {
        if (progress.wasCanceled())
            break;
        auto* name = new QStandardItem(QFileInfo(path).fileName());
        name->setToolTip(path);
        QList<QStandardItem*> row{name};
        try {
            // Loading comes before any further cell is added, so on a failure the row holds just
            // the name and the handler can fill up from column 1.
            const QImage picture = imageio::ToRgb888(imageio::LoadImageFile(path));
            const std::vector<colour::PixelPoint> found =
                matcher.findAll(imageio::ViewOf(picture), options);
            row << NumberItem(found.size());
            row << new QStandardItem(
                found.empty() ? QStringLiteral("-1,-1")
                              : QStringLiteral("%1,%2").arg(found.front().x).arg(found.front().y));
            if (target) {
                // The corners may come in either order and both edges count: x1 = 20, x2 = 10
                // takes x from 10 to 20, eleven columns.
                const auto inside = static_cast<qulonglong>(
                    std::count_if(found.begin(), found.end(), [&](const colour::PixelPoint& p) {
                        return p.x >= std::min(target->x1, target->x2) &&
                               p.x <= std::max(target->x1, target->x2) &&
                               p.y >= std::min(target->y1, target->y2) &&
                               p.y <= std::max(target->y1, target->y2);
                    }));
                row << NumberItem(inside) << NumberItem(found.size() - inside);
            }
            row << new QStandardItem;
        } catch (const imageio::ImageFileError& error) {
            // Blanks keep the reason in the last column: columns 1 and 2 without a target, 1 to 4
            // with one.
            for (int c = 1; c < headers.size() - 1; ++c)
                row << new QStandardItem;
            row << new QStandardItem(ImageFileReason(error.problem()));
        }
        model->appendRow(row);
        progress.setValue(progress.value() + 1);
    }
    // After a cancel the rows finished so far are still shown.
    progress.reset();

    auto* table = new QTableView(dialog);
    table->setObjectName(QStringLiteral("tblPatternPictures"));
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeColumnsToContents();
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(table);
    dialog->show();
}
