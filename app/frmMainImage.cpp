// Image files, drops and harvesting colours from the preview.

#include "frmMain.h"

#include "ClipboardPicture.h"
#include "ColourListModel.h"
#include "DeviationSet.h"
#include "FileDrop.h"
#include "ImageCommands.h"
#include "ImageFile.h"
#include "ImageFileMessages.h"
#include "NumberInput.h"
#include "PictureFormats.h"
#include "Prompts.h"
#include "ZerithApplication.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>

#include <optional>
#include <stdexcept>

namespace {

// btn12's caption from the layout, and the one it shows while a selection is on.
QString DesignCaption() {
    return QCoreApplication::translate("TFormMain", "选择图片指定区域并添加区域内所有颜色到列表");
}
QString CancelCaption() {
    return QCoreApplication::translate("TFormMain", "取消选择");
}

// Whether the loader read the file as a BMP: by its name, or by its first two bytes.
bool ReadsAsBmp(const QString& path) {
    if (imageio::HasBmpExtension(path))
        return true;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == QByteArrayView("BM");
}

bool CarriesFiles(const QDropEvent& event) {
    return event.mimeData() && event.mimeData()->hasUrls();
}

// Opens the dropped files once the drop itself has ended, so that an error box cannot keep the
// program the files came from waiting for the drop to finish. With Ctrl held the files are
// pictures to check the deviation set against instead.
void OpenDroppedFilesLater(TFormMain& window, const QDropEvent& drop) {
    const QStringList paths = DroppedFilePaths(*drop.mimeData());
    if (paths.isEmpty())
        return;
    const bool check = drop.modifiers().testFlag(Qt::ControlModifier);
    QMetaObject::invokeMethod(
        &window,
        [&window, paths, check] {
            RunGuarded([&] {
                if (check)
                    window.CheckPictures(paths);
                else
                    window.DragFileProc(paths);
            });
        },
        Qt::QueuedConnection);
}

// Takes drags that carry files on behalf of the window's controls that accept drops
// themselves, so that a drop anywhere on the window (also on an edit, which would insert the
// file's name as text) opens the file.
class DropForwarder : public QObject {
public:
    explicit DropForwarder(TFormMain& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!CarriesFiles(*drag))
                break;
            drag->acceptProposedAction();
            if (event->type() == QEvent::Drop)
                OpenDroppedFilesLater(window_, *drag);
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFormMain& window_;
};

} // namespace

void TFormMain::setupImageCommands() {
    dlgOpen1 = new QFileDialog(this, tr("选择图片"));
    dlgOpen1->setObjectName(QStringLiteral("dlgOpen1"));
    dlgOpen1->setAcceptMode(QFileDialog::AcceptOpen);
    dlgOpen1->setFileMode(QFileDialog::ExistingFile);
    dlgOpen1->setNameFilters(OpenDialogNameFilters());

    dlgSave1 = new QFileDialog(this, tr("保存图片"));
    dlgSave1->setObjectName(QStringLiteral("dlgSave1"));
    dlgSave1->setAcceptMode(QFileDialog::AcceptSave);
    dlgSave1->setFileMode(QFileDialog::AnyFile);
    dlgSave1->setNameFilters({tr("BMP图片(*.bmp)"), tr("PNG图片(*.png)")});
    dlgSave1->setDefaultSuffix(QStringLiteral(".bmp"));
    // A name typed without an extension gets the one of the chosen filter (BMP unless changed).
    connect(dlgSave1, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        dlgSave1->setDefaultSuffix(filter.contains(QStringLiteral("*.png"))
                                       ? QStringLiteral(".png")
                                       : QStringLiteral(".bmp"));
    });

    connect(btn2, &QPushButton::clicked, this, Guarded(this, &TFormMain::btn2Click));
    connect(btn3, &QPushButton::clicked, this, Guarded(this, &TFormMain::btn3Click));
    connect(btn10, &QPushButton::clicked, this, Guarded(this, &TFormMain::btn10Click));
    connect(btn12, &QPushButton::clicked, this, Guarded(this, &TFormMain::btn12Click));
    connect(btn6, &QPushButton::clicked, this, Guarded(this, &TFormMain::btn6Click));
    connect(imgpreview, &PreviewImage::moved, this, Guarded(this, &TFormMain::imgpreviewMouseMove));

    setAcceptDrops(true);
    auto* forwarder = new DropForwarder(*this);
    for (QWidget* child : findChildren<QWidget*>()) {
        // Only the window's own controls: the file dialogs are windows of their own.
        if (child->acceptDrops() && child->window() == this)
            child->installEventFilter(forwarder);
    }
}

// ---- image files ----------------------------------------------------------------------------

void TFormMain::LoadPreviewFile(const QString& path) {
    QImage picture;
    try {
        picture = imageio::LoadImageFile(path);
    } catch (const imageio::ImageFileError& error) {
        throw std::runtime_error(OpenFailedText(error).toStdString());
    }
    // Another format typed into the open dialog becomes a 24-bit bitmap, which is what a BMP
    // file of it would hold; a BMP file keeps its own pixel format, so a save writes its depth.
    if (!ReadsAsBmp(path))
        picture = imageio::ToRgb888(picture);
    imgpreview->setPicture(picture);
}

namespace {

// Nothing of a closed dialog stays on screen. Its file name completion list is a window of its
// own that closing the dialog leaves open, and that opens itself once a folder listing it was
// waiting for arrives; so the list is closed, and its prefix dropped, which keeps it closed.
void CloseCompletions(QFileDialog& dialog) {
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
        completer->popup()->hide();
        completer->setCompletionPrefix(QString());
    }
}

// Shows `dialog` with the name chosen in it last time; the chosen name, or nothing on cancel.
std::optional<QString> ChooseFile(QFileDialog& dialog, const QString& lastName) {
    if (!lastName.isEmpty())
        dialog.selectFile(lastName);
    const int answer = dialog.exec();
    CloseCompletions(dialog);
    if (answer != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace

void TFormMain::btn2Click() {
    const std::optional<QString> chosen = ChooseFile(*dlgOpen1, dlgOpen1FileName);
    if (!chosen)
        return;
    dlgOpen1FileName = *chosen;
    LoadPreviewFile(dlgOpen1FileName);
}

void TFormMain::btn3Click() {
    const std::optional<QString> chosen = ChooseFile(*dlgSave1, dlgSave1FileName);
    if (!chosen)
        return;
    QString path = *chosen;
    // A name ending in ".png" gets a PNG file. Anything else is a bitmap and gets a name that
    // says so: "photo.jpg" is written as "photo.jpg.bmp" rather than as BMP data behind a
    // misleading name.
    if (!imageio::IsSupportedSaveName(path))
        path += QStringLiteral(".bmp");
    dlgSave1FileName = path;
    SavePreviewFile(path);
}

void TFormMain::SavePreviewFile(const QString& path) {
    if (!imgpreview->hasPicture())
        return;
    try {
        imageio::SaveImageFile(imgpreview->picture(), path);
    } catch (const imageio::ImageFileError& error) {
        throw std::runtime_error(SaveFailedText(error).toStdString());
    }
}

// ---- drops ----------------------------------------------------------------------------------

void TFormMain::dragEnterEvent(QDragEnterEvent* event) {
    if (CarriesFiles(*event))
        event->acceptProposedAction();
}

void TFormMain::dragMoveEvent(QDragMoveEvent* event) {
    if (CarriesFiles(*event))
        event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event) {
    if (!CarriesFiles(*event))
        return;
    event->acceptProposedAction();
    OpenDroppedFilesLater(*this, *event);
}

void TFormMain::DragFileProc(const QStringList& paths) {
    for (const QString& path : paths) {
        if (IsOpenablePictureName(path))
            LoadPreviewFile(path); // an error ends the drop here
    }
}

bool TFormMain::PastePicture() {
    const std::optional<QImage> picture = ClipboardPicture(*QGuiApplication::clipboard());
    if (!picture)
        return false;
    imgpreview->setPicture(*picture);
    return true;
}

// ---- harvesting -----------------------------------------------------------------------------

void TFormMain::AddHarvestedColors(std::optional<std::vector<std::string>> texts) {
    // A cancelled run gives nothing: the list stays exactly as it was before the command.
    if (texts && !texts->empty())
        AddColorTexts(std::move(*texts));
}

void TFormMain::btn10Click() {
    if (!prompts().ask(this, tr("确定要添加图片所有颜色到列表吗，如果图片比较大添加会很慢，"
                                "请耐心等待[建议截取小图片]?")))
        return;
    const QImage picture = imgpreview->picture();
    colour::SeenSet seen;
    AddHarvestedColors(
        HarvestPicture(picture, WholePicture(picture), seen, nullptr, {.parent = this}));
}

void TFormMain::btn12Click() {
    if (!IsSelectArea) {
        btn12->setText(CancelCaption());
        imgpreview->setCursor(Qt::CrossCursor);
        selection.enter();
    } else {
        leaveRegionSelection();
    }
}

void TFormMain::leaveRegionSelection() {
    imgpreview->setBand(std::nullopt);
    btn12->setText(DesignCaption());
    imgpreview->unsetCursor();
    selection.leave();
}

void TFormMain::imgpreviewRegionPress(QPoint pixel) {
    if (!selection.press(pixel))
        return;
    // The band stays on the preview while the question is open.
    const bool yes = prompts().ask(this, tr("确定要添加选择区域的所有颜色到列表吗?"));
    const QRect area = selection.area();
    leaveRegionSelection();
    // The rectangle also marks where the checked set should match, whether or not its colours
    // are added: marking the target is a reason of its own to select a region.
    matchTarget.set(area);
    TargetMarked();
    if (!yes)
        return;
    const QImage picture = imgpreview->picture();
    colour::SeenSet seen;
    // Corners may lie beyond the picture (the preview area can be larger); only the part of the
    // rectangle inside the picture has pixels to read.
    AddHarvestedColors(HarvestPicture(picture, ToPixelRect(area), seen, nullptr, {.parent = this}));
}

void TFormMain::imgpreviewMouseMove(QPoint pixel) {
    // While a button is held the preview keeps getting moves outside itself; the band stays
    // where it was then.
    if (selection.state() != RegionSelection::State::Second || !imgpreview->rect().contains(pixel))
        return;
    selection.move(pixel);
    imgpreview->setBand(selection.band());
}

void TFormMain::btn6Click() {
    if (colourList().rowCount() == 0) {
        prompts().message(this, tr("请至少添加一个颜色到颜色列表！"));
        return;
    }
    if (edtR->text().isEmpty() || edtG->text().isEmpty() || edtB->text().isEmpty()) {
        prompts().message(this, tr("请先设置色差值！"));
        return;
    }
    const std::int32_t tR = ReadDecimalInt32(edtR->text(), tr("R色差值"));
    const std::int32_t tG = ReadDecimalInt32(edtG->text(), tr("G色差值"));
    const std::int32_t tB = ReadDecimalInt32(edtB->text(), tr("B色差值"));
    const std::string first = colourList().text(0);
    std::int32_t r = 0, g = 0, b = 0;
    colour::HexToRGB(first, r, g, b);
    const colour::ChannelRanges ranges = colour::ToleranceRanges(r, g, b, tR, tG, tB);
    colour::SeenSet seen;
    seen.insert(first);
    const QImage picture = imgpreview->picture();
    AddHarvestedColors(
        HarvestPicture(picture, WholePicture(picture), seen, &ranges, {.parent = this}));
}
