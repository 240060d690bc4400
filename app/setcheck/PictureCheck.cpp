/*
 * Counts the pixels that a set of deviation texts hits in picture files, and makes the match image
 * of a single file. PictureCheckRun takes its paths in order on a worker thread, has
 * CheckPictureFile count each one, and posts the results to its own object's thread, where the
 * signals are emitted. The cancelled_ flag is read between pictures, so a count in progress runs
 * to its end.
 */
#include "PictureCheck.h"

#include "DeviationSet.h"
#include "ImageFile.h"
#include "ImageFileMessages.h"
#include "MatchPreview.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <stdexcept>

PictureCheckResult CheckPictureFile(const QString& path, const std::vector<std::string>& texts,
                                    const std::optional<colour::PixelRect>& target) {
    PictureCheckResult result;
    result.path = path;
    QImage source;
    try {
        source = imageio::ToRgb888(imageio::LoadImageFile(path));
    } catch (const imageio::ImageFileError& error) {
        // In the window's language, as the open command says it.
        result.refusal = ImageFileReason(error.problem());
        // A refused file leaves perText empty, so callers must look at refusal before they index
        // it.
        return result;
    } catch (const std::bad_alloc&) {
        result.refusal = QCoreApplication::translate("PictureCheck", "内存不足");
        return result;
    }
    result.width = source.width();
    result.height = source.height();
    const colour::ImageView view = imageio::ViewOf(source);
    // The other threads of the machine help with each picture; the pictures go one by one.
    const colour::SetHits hits = colour::CountSetHits(view, texts, target, {.threads = 0});
    result.perText.reserve(texts.size());
    for (const colour::SetHits::Hits& text : hits.perText)
        result.perText.push_back(text.all());
    // Not the sum of perText: a pixel hit by two texts counts in both entries but once here.
    result.total = hits.total.all();
    if (target) {
        result.inside = hits.total.inside;
        result.outside = hits.total.outside;
    }
    return result;
}

QImage PictureFileMatch(const QString& path, const std::vector<std::string>& texts,
                        const std::optional<colour::PixelRect>& target) {
    QImage picture;
    try {
        picture = imageio::LoadImageFile(path);
    } catch (const imageio::ImageFileError& error) {
        throw std::runtime_error(OpenFailedText(error).toStdString());
    }
    return MatchPreview(picture, texts, texts, target).image;
}

PictureCheckRun::PictureCheckRun(QStringList paths, std::vector<std::string> texts,
                                 std::optional<colour::PixelRect> target, QObject* parent)
    : QObject(parent), paths_(std::move(paths)), texts_(std::move(texts)), target_(target) {}

PictureCheckRun::~PictureCheckRun() {
    // The worker uses this object's members, so it must end before they are destroyed; cancelling
    // first limits the wait to the picture in progress.
    cancel();
    if (worker_.joinable())
        worker_.join();
}

void PictureCheckRun::start() {
    // A thread that has run to its end stays joinable until it is joined, so a run can be started
    // only once.
    if (worker_.joinable())
        return;
    worker_ = std::thread([this] {
        for (int i = 0; i < paths_.size() && !cancelled_; ++i) {
            PictureCheckResult result = CheckPictureFile(paths_[i], texts_, target_);
            QMetaObject::invokeMethod(
                this, [this, i, result = std::move(result)] { emit pictureChecked(i, result); },
                Qt::QueuedConnection);
        }
        // Posted from the same thread after the last result, so it arrives behind all of them.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(); }, Qt::QueuedConnection);
    });
}
