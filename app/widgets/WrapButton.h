#pragma once
// widgets/: small controls the layout places: link labels and buttons with wrapped captions.
//
// A push button whose caption wraps onto several lines inside the button, for the long Chinese
// captions that a plain QPushButton would cut off. text()/setText() work as usual.

#include <QPushButton>

class WrapButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // Where the caption is laid out, and the space the wrapped caption needs there in the
    // button's font.
    QRect captionRect() const;
    QRect wrappedCaptionBounds() const;
    // The font the caption is painted in: the button's own, or, where the caption would not
    // fit on the button's face in it (a translation, or a system whose font runs wider than
    // the layout was made for), the largest smaller size in which it fits, so that no word is
    // cut off.
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
