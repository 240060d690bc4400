#pragma once
// Where on the preview picture the checked deviation set is meant to match. The last region
// the user selected on the preview becomes the target; it holds until it is cleared or the
// preview gets a new picture, where the old rectangle means nothing.

#include "colour.h"

#include <QObject>
#include <QRect>

#include <optional>

class MatchTarget : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The inclusive rectangle of picture pixels (corners already ordered).
    void set(const QRect& area);
    void clear();
    // The preview's picture was replaced.
    void pictureReplaced() { clear(); }

    bool isSet() const { return area_.has_value(); }
    std::optional<QRect> area() const { return area_; }
    // The same rectangle as the engine takes it.
    std::optional<colour::PixelRect> pixelRect() const;

signals:
    void changed();

private:
    std::optional<QRect> area_;
};
