#pragma once
// What the checked deviation set matches, as a part of the window: the refresh button btn8,
// the binarization preview img2 with its menu pm3 (clear the target), the hit counts of every
// row and the totals in lblhits, inside and outside the target. A new picture refreshes them.

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

class PreviewImage;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class Workbench;

class MatchView : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QPushButton* refresh;     // btn8
        PreviewImage* matchImage; // img2
        QWidget* deviationGroup;
    };
    MatchView(Workbench& bench, const Controls& controls);

    // The match image and the hits of every row for the checked rows, on the preview's picture.
    void refreshMatch();
    // Lets go of the target and redraws a preview on show.
    void clearTarget();
    // After the user marked or let go of the target.
    void targetMarked();

private:
    void showMatch(const std::vector<std::string>& listed, const std::vector<std::string>& checked,
                   std::uint64_t rowsVersion);

    Workbench& bench_;
    Controls controls_;
    QLabel* totals_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* clearTargetAction_ = nullptr;
};
