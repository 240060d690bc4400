#pragma once
// A push button whose caption wraps onto several lines inside the button, for the long Chinese
// captions that a plain QPushButton would cut off. text()/setText() work as usual.

#include <QPushButton>

class WrapButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // Where the caption is laid out, and the space the wrapped caption needs there.
    QRect captionRect() const;
    QRect wrappedCaptionBounds() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
