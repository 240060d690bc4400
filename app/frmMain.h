#pragma once
// The calculator's one working window. Its layout lives in frmMain.ui; the controls are members
// under their designer names (lvys, btn11, edtjiange...). The handlers are spread over several
// files by subject:
//   frmMain.cpp          start-up, lifecycle, hotkeys, arrow-key nudge, links, colour list
//   frmMainDeviation.cpp the deviation commands and the binarization preview
//   frmMainImage.cpp     image files, drops and harvesting from the preview
//   frmMainProbe.cpp     screen capture, the live probe and the magnifier

#include "ui_frmMain.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class ColourListModel;
class DeviationListModel;
class QMenu;
class QPainter;

namespace platform {
class Platform;
}

class TFormMain : public QWidget, public Ui::TFormMain {
    Q_OBJECT
public:
    explicit TFormMain(platform::Platform& platform, QWidget* parent = nullptr);
    ~TFormMain() override;

    platform::Platform& desktop() const { return platform_; }
    ColourListModel& colourList() const { return *lvysModel; }
    DeviationListModel& deviationList() const { return *lvpsModel; }

    // The probe timer (150 ms) and the colour list's popup menu.
    QTimer* tmr1 = nullptr;
    QMenu* pm1 = nullptr;

public slots:
    // -- window lifecycle, hotkeys and links --
    void FormShow();
    void FormHide();
    void FormDeactivate();
    // The arrow-key nudge: runs before the focused control sees the key, which it then gets.
    void FormKeyDown(int key);
    void WMHotKey(std::uint32_t modifiers, std::uint32_t virtualKey);
    // `link` is the address of the clicked link: a page of the documentation shipped with us.
    void lnklbl1LinkClick(const QString& link);

    // -- colour list --
    // The one way a colour enters the list: appended at the end, nothing checked.
    void AddColorText(const QString& text);
    // Many at once (one model insertion), for the harvesting commands.
    void AddColorTexts(std::vector<std::string> texts);
    void AddProbedColor();
    void btn4Click();
    void btn5Click();
    void N1Click();
    void lvysColumnClick(int column);
    // Left press with region selection off adds the probe's reading; with it on the press goes
    // to imgpreviewRegionPress.
    void imgpreviewMouseDown(Qt::MouseButton button, QPoint pixel);

    // -- deviation commands --
    void btn11Click();
    void btn9Click();
    void btn7Click();
    void btn8Click();
    void btn13Click();

    // -- image files and harvesting --
    void imgpreviewRegionPress(QPoint pixel);
    // -- end image files and harvesting --

    // -- screen capture and probe --
    void btn1Click();
    void tmr1Timer();
    // -- end screen capture and probe --

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // -- image files and harvesting (protected) --
    // -- end image files and harvesting (protected) --

    // -- screen capture and probe (protected) --
    // -- end screen capture and probe (protected) --

private:
    void FormCreate();
    void FormDestroy();
    // Each subject wires its own controls; called once from the constructor.
    void setupColourList();
    void setupDeviationCommands();
    void setupImageCommands();
    void setupScreenCommands();
    // Paints the magnifier square at (600, 0); called from paintEvent.
    void paintMagnifier(QPainter& painter);
    void lvysKeyDown(int key);
    // Puts what edtps shows on the clipboard, as the usage notes promise.
    void copyResult();

    platform::Platform& platform_;
    ColourListModel* lvysModel = nullptr;
    DeviationListModel* lvpsModel = nullptr;
    bool centred_ = false;

    // -- image files and harvesting (private) --
    // -- end image files and harvesting (private) --

    // -- screen capture and probe (private) --
    // -- end screen capture and probe (private) --
};

// The main window, for whoever needs it without a reference (the capture overlay).
extern TFormMain* FormMain;
// The colour list's next sort direction: 0 dark to bright, 1 bright to dark.
extern std::int32_t SortFlag;
// Region selection of the preview is on.
extern bool IsSelectArea;
// There is no replaced window procedure here: file drops reach the window as Qt drop events.
