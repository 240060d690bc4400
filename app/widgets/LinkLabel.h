#pragma once
// A label that shows one link, takes the focus with Tab as a single stop, and opens its link
// with Enter or Space as well as with a click (both emit linkActivated with the address).

#include <QLabel>

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

    // The address of the label's link, taken from its text.
    QString link() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
