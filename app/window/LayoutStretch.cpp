/*
 * Turns each new amount of extra room into its difference from the amount already applied, and
 * moves and resizes the controls by that difference. Since positions are only changed relative to
 * where the controls stand, the contents may be scrolled between calls.
 */
#include "LayoutStretch.h"

LayoutStretch::LayoutStretch(QWidget& window, const Controls& controls)
    : window_(window), controls_(controls) {}

void LayoutStretch::stretchTo(QSize extra, QPoint offset) {
    // A view smaller than the layout counts as no extra room, which takes back any earlier
    // stretch.
    extra = extra.expandedTo(QSize(0, 0));
    if (extra == extra_)
        return;
    if (!collected_) {
        // Taken the first time the layout stretches, once every part has placed its controls
        // (at no extra room: where the layout has them).
        collected_ = true;
        // Adding the offset gives the layout position: scrolled by 100, a control at x 520 stands
        // at 620 and belongs to the column. The vertical scroll bar is left out because ScreenFit
        // places it.
        for (QWidget* child : window_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && child->x() + offset.x() >= RightColumn &&
                child->objectName() != QLatin1String("screenFitVertical"))
                rightColumn_.emplace_back(child);
        }
        const int frameRight = controls_.pictureFrame->geometry().right();
        for (QWidget* child :
             controls_.pictureGroup->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child != controls_.pictureFrame && child->x() > frameRight)
                besidePicture_.emplace_back(child);
        }
    }
    const int dw = extra.width() - extra_.width();
    const int dh = extra.height() - extra_.height();
    // Taking the difference of whole shares keeps rounding from adding up: extra height 5 splits 3
    // and 2, and going on to 6 adds 0 and 1.
    const int dTop = pictureShare(extra.height()) - pictureShare(extra_.height());
    const int dBottom = dh - dTop;
    extra_ = extra;

    const auto grow = [](QWidget* w, int byWidth, int byHeight) {
        w->resize(w->width() + byWidth, w->height() + byHeight);
    };
    const auto move = [](QWidget* w, int byX, int byY) { w->move(w->x() + byX, w->y() + byY); };
    for (QWidget* w : {controls_.pictureGroup, controls_.pictureFrame, controls_.picture})
        grow(w, dw, dTop);
    for (const QPointer<QWidget>& w : besidePicture_) {
        if (w)
            move(w, dw, 0);
    }
    move(controls_.listsGroup, 0, dTop);
    grow(controls_.listsGroup, dw, 0);
    move(controls_.matchGroup, 0, dTop);
    for (QWidget* w : {controls_.matchGroup, controls_.match})
        grow(w, dw, dBottom);
    for (const QPointer<QWidget>& w : rightColumn_) {
        if (w)
            move(w, dw, 0);
    }
    for (QWidget* w : {controls_.aboutGroup, controls_.memo})
        grow(w, 0, dh);
}
