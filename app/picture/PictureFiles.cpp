#include "PictureFiles.h"

#include "ClipboardPicture.h"
#include "FileDrop.h"
#include "ImageFile.h"
#include "ImageFileMessages.h"
#include "LongWork.h"
#include "PictureFormats.h"
#include "PreviewImage.h"
#include "Prompts.h"
#include "SetCheck.h"
#include "Workbench.h"
#include "ZerithApplication.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>

#include <optional>
#include <stdexcept>

namespace {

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
void OpenDroppedFilesLater(PictureFiles& files, const QDropEvent& drop) {
    const QStringList paths = DroppedFilePaths(*drop.mimeData());
    if (paths.isEmpty())
        return;
    const bool check = drop.modifiers().testFlag(Qt::ControlModifier);
    QMetaObject::invokeMethod(
        &files,
        [&files, paths, check] {
            RunGuarded([&] {
                if (check)
                    files.openDroppedFilesToCheck(paths);
                else
                    files.openDroppedFiles(paths);
            });
        },
        Qt::QueuedConnection);
}

// Takes drags that carry files for the window and on behalf of its controls that accept drops
// themselves, so that a drop anywhere on the window (also on an edit, which would insert the
// file's name as text) opens the file.
class DropForwarder : public QObject {
public:
    explicit DropForwarder(PictureFiles& files) : QObject(&files), files_(files) {}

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
                OpenDroppedFilesLater(files_, *drag);
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    PictureFiles& files_;
};

} // namespace

PictureFiles::PictureFiles(Workbench& bench, QPushButton& open, QPushButton& save,
                           SetCheck& setCheck)
    : QObject(&bench.window()), bench_(bench), setCheck_(setCheck) {
    QWidget& window = bench.window();
    openDialog_ = new QFileDialog(&window, tr("选择图片"));
    openDialog_->setObjectName(QStringLiteral("dlgOpen1"));
    openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
    openDialog_->setFileMode(QFileDialog::ExistingFile);
    openDialog_->setNameFilters(OpenDialogNameFilters());

    saveDialog_ = new QFileDialog(&window, tr("保存图片"));
    saveDialog_->setObjectName(QStringLiteral("dlgSave1"));
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    saveDialog_->setNameFilters({tr("BMP图片(*.bmp)"), tr("PNG图片(*.png)")});
    saveDialog_->setDefaultSuffix(QStringLiteral(".bmp"));
    // A name typed without an extension gets the one of the chosen filter (BMP unless changed).
    connect(saveDialog_, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        saveDialog_->setDefaultSuffix(filter.contains(QStringLiteral("*.png"))
                                          ? QStringLiteral(".png")
                                          : QStringLiteral(".bmp"));
    });

    connect(&open, &QPushButton::clicked, this, Guarded(this, &PictureFiles::openPicture));
    connect(&save, &QPushButton::clicked, this, Guarded(this, &PictureFiles::savePicture));

    window.setAcceptDrops(true);
    auto* forwarder = new DropForwarder(*this);
    window.installEventFilter(forwarder);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        // Only the window's own controls: the file dialogs are windows of their own.
        if (child->acceptDrops() && child->window() == &window)
            child->installEventFilter(forwarder);
    }
}

// ---- image files ----------------------------------------------------------------------------

void PictureFiles::loadFile(const QString& path) {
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
    bench_.preview().setPicture(picture);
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
    if (!lastName.isEmpty()) {
        // The folder on its own: the system's own dialog (on Windows) takes a whole path given
        // as the file's name for the name alone and opens in the program's folder.
        const QFileInfo last(lastName);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }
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

void PictureFiles::openPicture() {
    // Long work on the old picture (a harvest) is stopped first; its results would no longer
    // belong to the picture shown.
    bench_.work().afterStopping([this] { choosePictureToOpen(); });
}

void PictureFiles::choosePictureToOpen() {
    const std::optional<QString> chosen = ChooseFile(*openDialog_, openedName_);
    if (!chosen)
        return;
    openedName_ = *chosen;
    loadFile(openedName_);
}

void PictureFiles::savePicture() {
    const std::optional<QString> chosen = ChooseFile(*saveDialog_, savedName_);
    if (!chosen)
        return;
    QString path = *chosen;
    // A name ending in ".png" gets a PNG file. Anything else is a bitmap and gets a name that
    // says so: "photo.jpg" is written as "photo.jpg.bmp" rather than as BMP data behind a
    // misleading name.
    if (!imageio::IsSupportedSaveName(path))
        path += QStringLiteral(".bmp");
    savedName_ = path;
    saveFile(path);
}

void PictureFiles::saveFile(const QString& path) {
    if (!bench_.preview().hasPicture())
        return;
    try {
        imageio::SaveImageFile(bench_.preview().picture(), path);
    } catch (const imageio::ImageFileError& error) {
        throw std::runtime_error(SaveFailedText(error).toStdString());
    }
}

// ---- drops ----------------------------------------------------------------------------------

void PictureFiles::openDroppedFiles(const QStringList& paths) {
    bench_.work().afterStopping([this, paths] { openDroppedFilesNow(paths); });
}

void PictureFiles::openDroppedFilesNow(const QStringList& paths) {
    QStringList skipped;
    for (const QString& path : paths) {
        if (IsOpenablePictureName(path))
            loadFile(path); // an error ends the drop here
        else
            skipped << QDir::toNativeSeparators(path);
    }
    if (skipped.isEmpty())
        return;
    prompts().message(&bench_.window(),
                      tr("没有打开以下文件，因为文件名不是可以打开的图片格式（%1）：\n%2")
                          .arg(OpenablePicturePatterns(), skipped.join(u'\n')));
}

void PictureFiles::openDroppedFilesToCheck(const QStringList& paths) {
    setCheck_.checkPictures(paths);
}

bool PictureFiles::pastePicture() {
    const std::optional<QImage> picture = ClipboardPicture(*QGuiApplication::clipboard());
    if (!picture)
        return false;
    bench_.work().afterStopping([this, taken = *picture] { bench_.preview().setPicture(taken); });
    return true;
}
