/*
 * Keeps several previews at one zoom and scroll position, and turns shortcuts and Ctrl with the
 * wheel into zoom changes. A change is made on one source preview, then follow copies its state to
 * the others. While fitting_ is set, a new picture or a resized view computes the fit again;
 * stepping or choosing the actual size ends that. The first preview is the one the shortcuts act
 * on, so the list must not be empty.
 */
#include "PreviewZoom.h"

#include "PreviewImage.h"
#include "ZerithApplication.h"

#include <QKeySequence>
#include <QShortcut>

#include <algorithm>
#include <optional>

namespace {

// Two zooms closer than this are one level.
constexpr double Near = 1e-9;

} // namespace

const std::vector<double>& PreviewZoom::levels() {
    // The searches in zoomBy rely on the ascending order.
    static const std::vector<double> all{1, 2, 3, 4, 6, 8, 12, 16};
    return all;
}

PreviewZoom::PreviewZoom(QWidget& window, std::vector<PreviewImage*> previews)
    : QObject(&window), previews_(std::move(previews)) {
    for (PreviewImage* preview : previews_) {
        connect(preview, &PreviewImage::scrolled, this, [this, preview] { follow(*preview); });
        connect(preview, &PreviewImage::zoomAsked, this,
                [this, preview](int steps, QPointF anchor) {
                    // An empty preview has nothing under the pointer: the picture's zooms.
                    RunGuarded([&] {
                        if (preview->hasPicture())
                            zoomBy(*preview, steps, anchor);
                        else
                            zoomBy(*previews_.front(), steps, std::nullopt);
                    });
                });
        connect(preview, &PreviewImage::pictureChanged, this, [this] {
            if (fitting_)
                refit();
        });
        connect(preview, &PreviewImage::resized, this, [this] {
            if (fitting_)
                refit();
        });
    }
    const auto key = [this, &window](QKeySequence keys, void (PreviewZoom::*command)()) {
        auto* shortcut = new QShortcut(keys, &window);
        connect(shortcut, &QShortcut::activated, this, Guarded(this, command));
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_Plus), &PreviewZoom::zoomIn);
    key(QKeySequence(Qt::CTRL | Qt::Key_Equal), &PreviewZoom::zoomIn);
    key(QKeySequence(Qt::CTRL | Qt::Key_Minus), &PreviewZoom::zoomOut);
    key(QKeySequence(Qt::CTRL | Qt::Key_1), &PreviewZoom::actualSize);
    key(QKeySequence(Qt::CTRL | Qt::Key_0), &PreviewZoom::fit);
}

void PreviewZoom::zoomIn() {
    zoomBy(*previews_.front(), 1, std::nullopt);
}

void PreviewZoom::zoomOut() {
    zoomBy(*previews_.front(), -1, std::nullopt);
}

void PreviewZoom::actualSize() {
    fitting_ = false;
    setZoom(*previews_.front(), 1.0, std::nullopt);
}

void PreviewZoom::fit() {
    fitting_ = true;
    refit();
}

void PreviewZoom::refit() {
    // Small enough for the whole picture in every preview (the match image, shown or still
    // to come, has the picture's size).
    PreviewImage& first = *previews_.front();
    const QSize size = first.picture().size();
    double zoom = first.fitZoom(size);
    // The smallest fit wins, as the views can differ in size. With no picture the size is empty
    // and each fit is 1.
    for (const PreviewImage* preview : previews_)
        zoom = std::min(zoom, preview->fitZoom(size));
    first.setZoom(zoom);
    first.scrollTo(QPoint(0, 0));
    follow(first);
}

void PreviewZoom::zoomBy(PreviewImage& source, int steps, std::optional<QPointF> anchor) {
    const std::vector<double>& all = levels();
    double zoom = source.zoom();
    // Steps go to the next level from wherever the zoom is: a fitted 5 goes up to 6 or down to 4,
    // and a fitted 0.4 goes up to 1.
    for (; steps > 0; --steps) {
        const auto next =
            std::find_if(all.begin(), all.end(), [&](double level) { return level > zoom + Near; });
        zoom = next == all.end() ? all.back() : *next;
    }
    for (; steps < 0; ++steps) {
        const auto below = std::find_if(all.rbegin(), all.rend(),
                                        [&](double level) { return level < zoom - Near; });
        if (below != all.rend()) {
            zoom = *below;
        } else {
            // Below 1:1 only as far as the whole picture fits.
            zoom = std::min(zoom, source.fitZoom(source.picture().size()));
            break;
        }
    }
    // Cleared so that the next resize does not replace the chosen zoom with the fit.
    fitting_ = false;
    setZoom(source, zoom, anchor);
}

void PreviewZoom::setZoom(PreviewImage& source, double zoom, std::optional<QPointF> anchor) {
    source.setZoom(zoom, anchor);
    follow(source);
}

// Neither setZoom nor scrollTo emits scrolled, so the followers do not call back into this method.
void PreviewZoom::follow(const PreviewImage& source) {
    for (PreviewImage* preview : previews_) {
        if (preview == &source)
            continue;
        if (preview->zoom() != source.zoom())
            preview->setZoom(source.zoom());
        // Comes after the zoom, because setZoom moves the scroll position to hold its own anchor.
        preview->scrollTo(source.scrollPosition());
    }
}
