#include "WrapButton.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
constexpr int CaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;
}

QRect WrapButton::captionRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QRect WrapButton::wrappedCaptionBounds() const {
    return fontMetrics().boundingRect(captionRect(), CaptionFlags, text());
}

QFont WrapButton::captionFont() const {
    // Lines wrap within the caption's area, but may reach into its margins above and below:
    // the caption is cut only where it would leave the button's face (inside a 2-pixel frame),
    // or where a word is wider than the area.
    const QRect area = captionRect();
    const int faceHeight = height() - 4;
    QFont font = this->font();
    auto fits = [&] {
        const QRect needed = QFontMetrics(font).boundingRect(area, CaptionFlags, text());
        return needed.width() <= area.width() && needed.height() <= faceHeight;
    };
    // Down to a size still legible; below it the caption is cut as it stands.
    constexpr int smallestPixels = 7;
    const bool inPixels = font.pixelSize() > 0;
    while (!fits()) {
        if (inPixels) {
            if (font.pixelSize() <= smallestPixels)
                break;
            font.setPixelSize(font.pixelSize() - 1);
        } else {
            if (font.pointSizeF() <= 5.5)
                break;
            font.setPointSizeF(font.pointSizeF() - 0.5);
        }
    }
    return font;
}

void WrapButton::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (isDown() || isChecked())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(captionFont());
    painter.drawText(area, CaptionFlags, caption);
}
