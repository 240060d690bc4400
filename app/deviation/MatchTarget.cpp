/*
 * Keeps one ordered rectangle and emits changed() after storing it, so slots read the new value;
 * an equal area or a second clear emits nothing.
 */
#include "MatchTarget.h"

void MatchTarget::set(const QRect& area) {
    const QRect ordered = area.normalized();
    if (area_ == ordered)
        return;
    area_ = ordered;
    emit changed();
}

void MatchTarget::clear() {
    if (!area_)
        return;
    area_.reset();
    emit changed();
}

std::optional<colour::PixelRect> MatchTarget::pixelRect() const {
    if (!area_)
        return std::nullopt;
    return colour::PixelRect{area_->left(), area_->top(), area_->right(), area_->bottom()};
}
