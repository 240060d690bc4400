/*
 * Lets the style draw the button without its caption, then paints the caption on top with word
 * wrap. The two measuring methods use the same contents rectangle and flags as the painting, so
 * their results can be compared to see whether a caption fits.
 */
#include "WrapButton.h"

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

void WrapButton::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // Emptied after the copy is taken, or the style would draw the caption as well.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The caption moves with the pressed look; captionRect() leaves this shift out.
    if (isDown() || isChecked())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(area, CaptionFlags, caption);
}
