#pragma once
// window/: the main window TFormMain, which only composes the feature parts, its layout
// (frmMain.ui), the shared state the parts work on (this Workbench), the window's keys,
// its global hotkeys and its fit to small screens.
//
// The workbench is what the parts share: the preview's picture, the two lists' models, the
// target rectangle and the long work running, plus the desktop and the window as the parent of
// boxes and dialogs. A part
// reaches shared state only through it, and other parts only through explicit references to
// them, never through the window's class.

#include "LongWork.h"

#include <memory>

class ColourListModel;
class DeviationListModel;
class MatchTarget;
class PreviewImage;
class QWidget;

namespace platform {
class Platform;
}

class Workbench {
public:
    Workbench(QWidget& window, platform::Platform& desktop, PreviewImage& preview,
              ColourListModel& colours, DeviationListModel& deviations, MatchTarget& target)
        : window_(window), desktop_(desktop), preview_(preview), colours_(colours),
          deviations_(deviations), target_(target), work_(std::make_unique<LongWork>(window)) {}
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    // The main window: the parent of every box and dialog a part opens.
    QWidget& window() const { return window_; }
    platform::Platform& desktop() const { return desktop_; }
    // The picture every command reads (the preview control holds it).
    PreviewImage& preview() const { return preview_; }
    ColourListModel& colours() const { return colours_; }
    DeviationListModel& deviations() const { return deviations_; }
    // Where the checked set should match: the last region selected on the preview.
    MatchTarget& target() const { return target_; }
    // The long work running, if any (a harvest, a deviation computation): one at a time.
    LongWork& work() const { return *work_; }

private:
    QWidget& window_;
    platform::Platform& desktop_;
    PreviewImage& preview_;
    ColourListModel& colours_;
    DeviationListModel& deviations_;
    MatchTarget& target_;
    std::unique_ptr<LongWork> work_;
};
