#pragma once
// Harvesting as a part of the window: every colour of the preview's picture (btn10), of a region
// selected on it with two clicks (btn12, which also marks the target), or near the colour list's
// first colour within the tolerances edtR, edtG, edtB (btn6), into the colour list.

#include "PreviewTools.h"
#include "RegionSelection.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ColourList;
class MatchView;
class QLineEdit;
class QPushButton;
class WrapButton;
class Workbench;

class Harvest : public QObject, private PreviewTool {
    Q_OBJECT
public:
    struct Controls {
        QPushButton* wholePicture; // btn10
        WrapButton* region;        // btn12
        QPushButton* tolerance;    // btn6
        QLineEdit* red;
        QLineEdit* green;
        QLineEdit* blue;
    };
    Harvest(Workbench& bench, const Controls& controls, PreviewTools& tools, ColourList& colours,
            MatchView& match);

    void harvestWholePicture();
    // Enters region selection, or leaves it when it is on.
    void toggleRegionSelection();
    void harvestByTolerance();
    // A left press and a move on the preview while region selection is on.
    void regionPress(QPoint pixel);
    void regionMove(QPoint pixel);

    const RegionSelection& selection() const { return selection_; }

private:
    void press(Qt::MouseButton button, QPoint pixel, Qt::KeyboardModifiers modifiers) override;
    void move(QPoint pixel) override;
    void leaveRegionSelection();
    void addHarvested(std::optional<std::vector<std::uint32_t>> colours);

    Workbench& bench_;
    Controls controls_;
    PreviewTools& tools_;
    ColourList& colours_;
    MatchView& match_;
    // clickcount, the corners and the band of a region selection, and whether one is on.
    RegionSelection selection_;
};
