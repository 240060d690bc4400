#pragma once
// Gives the room of a window larger than its layout to the two previews: the picture's and the
// match image's groups widen by all the extra width and share the extra height, half each; the
// colour and deviation lists keep their size and place between them (their group widens with
// the others), the buttons beside the picture keep to its right edge, and the column right of
// the layout's x 600 (the magnifier, the probe's read-outs, the about group) moves right with
// the window's edge, the about group's memo taking the extra height. At no extra room the
// layout is the designed one, control for control.

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <vector>

class LayoutStretch {
public:
    struct Controls {
        QWidget* pictureGroup; // grp1
        QWidget* pictureFrame; // pnl2
        QWidget* picture;      // imgpreview
        QWidget* listsGroup;   // grp2
        QWidget* matchGroup;   // grp3
        QWidget* match;        // img2
        QWidget* aboutGroup;   // grp4
        QWidget* memo;         // mmo1
    };
    // Where the right column begins in the layout.
    static constexpr int RightColumn = 600;

    LayoutStretch(QWidget& window, const Controls& controls);

    // Lays the window out for `extra` room beyond the layout (both at least 0), its contents
    // scrolled by `offset` (their layout point at the client's corner).
    void stretchTo(QSize extra, QPoint offset);
    QSize extra() const { return extra_; }

private:
    // The part of the extra height that goes to the picture; the rest goes to the match image.
    static int pictureShare(int height) { return height - height / 2; }

    QWidget& window_;
    Controls controls_;
    QSize extra_{0, 0};
    bool collected_ = false;
    std::vector<QPointer<QWidget>> rightColumn_;
    std::vector<QPointer<QWidget>> besidePicture_;
};
