#pragma once
// The calculator's one working window. Its layout lives in frmMain.ui; the controls are members
// under their designer names (lvys, btn11, edtjiange...). The handlers are spread over several
// files by subject:
//   frmMain.cpp          start-up, lifecycle, hotkeys, arrow-key nudge, links, colour list
//   frmMainDeviation.cpp the deviation commands and the binarization preview
//   frmMainSeparate.cpp  "排除背景", the set that separates the target from the rest
//   frmMainImage.cpp     image files, drops and harvesting from the preview
//   frmMainProbe.cpp     screen capture, the live probe and the magnifier
//   frmMainSetCheck.cpp  the deviation list's menu, the lists' clipboard keys, hits and target
// Connect handlers with Guarded(this, &TFormMain::handler) (ZerithApplication.h): an error a
// handler raises then reaches the error box without travelling through the toolkit's code.

#include "MatchTarget.h"
#include "RegionSelection.h"
#include "ui_frmMain.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ColourListModel;
class CoordinateReadout;
class ScreenFit;
class DeviationListModel;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFileDialog;
class QLabel;
class QMenu;
class QPainter;

// Region selection of the preview is on (with the other unit variables below).
extern bool IsSelectArea;

namespace platform {
class Platform;
}
namespace colour {
struct Separation;
}

class TFormMain : public QWidget, public Ui::TFormMain {
    Q_OBJECT
public:
    explicit TFormMain(platform::Platform& platform, QWidget* parent = nullptr);
    ~TFormMain() override;

    platform::Platform& desktop() const { return platform_; }
    ColourListModel& colourList() const { return *lvysModel; }
    DeviationListModel& deviationList() const { return *lvpsModel; }
    // Where the checked set should match: the last region selected on the preview.
    MatchTarget& target() { return matchTarget; }
    // Shrinks the window to a small screen and scrolls its contents.
    ScreenFit& screenFit() const { return *screenFit_; }
    // The pointer's, the preview's and the last capture's screen coordinates.
    CoordinateReadout& coordinates() const { return *coordinates_; }

    // The probe timer (150 ms) and the colour list's popup menu.
    QTimer* tmr1 = nullptr;
    QMenu* pm1 = nullptr;
    // The deviation list's popup menu (built by setupDeviationListMenu).
    QMenu* pm2 = nullptr;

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
    // "排除背景": the set that matches the target's colours and nothing outside the target.
    void ExcludeBackgroundClick();

    // -- image files and harvesting --
    // Open and save the preview's picture through dlgOpen1 / dlgSave1.
    void btn2Click();
    void btn3Click();
    // Writes the preview's picture to `path`: a PNG file for a name ending in ".png", a BMP
    // file otherwise (nothing without a picture). A failed write throws std::runtime_error
    // with the text for the error box.
    void SavePreviewFile(const QString& path);
    // Loads one image file into the preview, replacing its picture. A file that cannot be read
    // throws std::runtime_error with the text for the error box; the old picture stays.
    void LoadPreviewFile(const QString& path);
    // The files of one drop, in the drop's order: names ending in the extension of a readable
    // picture format (any case) are loaded, the last one wins, others are skipped; a failing
    // file ends the drop there.
    void DragFileProc(const QStringList& paths);
    // Puts the clipboard's picture into the preview (as a 24-bit bitmap); false, with nothing
    // changed, when the clipboard holds no picture.
    bool PastePicture();
    // Harvesting: the whole picture, region selection (enter or leave), the tolerance command.
    void btn10Click();
    void btn12Click();
    void btn6Click();
    // The region-selection branch of imgpreviewMouseDown (left button only).
    void imgpreviewRegionPress(QPoint pixel);
    void imgpreviewMouseMove(QPoint pixel);
    // -- end image files and harvesting --

    // -- checking a deviation set --
    // Ctrl+V on the deviation list and its menu's "粘贴偏色文本": every deviation text of the
    // clipboard's set text becomes a checked row and the preview refreshes. A bad token ends
    // it in the error box with nothing added; false when the clipboard holds no text.
    bool PasteDeviationSet();
    void PasteDeviationSetClick();
    // Ctrl+C on the deviation list: the selected rows' set text.
    void CopySelectedDeviations();
    void DeleteSelectedDeviations();
    void CheckAllDeviations();
    void UncheckAllDeviations();
    // Ctrl+C and Ctrl+V on the colour list: the selected colours one per line; every colour of
    // the clipboard's text (false when it holds no text).
    void CopySelectedColours();
    bool PasteColours();
    // Lets go of the target and redraws a preview on show.
    void ClearTarget();
    // The checked set against several picture files, in a table of their own (also with the
    // target, where one is marked). The menu's entry asks for the files; Ctrl held during a
    // drop sends the dropped files here.
    void CheckPicturesClick();
    void CheckPictures(const QStringList& paths);
    // -- end checking a deviation set --

    // -- screen capture and probe --
    // One capture: hides this window, lets the user select a rectangle of the frozen primary
    // screen and puts it into imgpreview; this window always comes back.
    void btn1Click();
    // The probe's tick: the magnifier and the colour under the pointer.
    void tmr1Timer();
    void UpdateMagnifier(bool force);
    // Grabs the middle of `area` (device pixels) and enlarges it into bmpMagnifier; true when
    // it grabbed.
    bool CaptureMagnifier(bool force, const QRect& area);
    // -- end screen capture and probe --

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Ctrl+V that no control took for itself pastes a picture from the clipboard.
    void keyPressEvent(QKeyEvent* event) override;

    // -- image files and harvesting (protected) --
    // The whole window takes file drops; DragFileProc opens the files once the drop is over.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // -- end image files and harvesting (protected) --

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
    // The one message that ends "排除背景".
    QString separationReport(const colour::Separation& result) const;

    platform::Platform& platform_;
    ColourListModel* lvysModel = nullptr;
    DeviationListModel* lvpsModel = nullptr;
    bool centred_ = false;
    ScreenFit* screenFit_ = nullptr;

    // -- image files and harvesting (private) --
    void leaveRegionSelection();
    void AddHarvestedColors(std::optional<std::vector<std::string>> texts);

    // The file dialogs live as long as the window; each opens with the name last chosen in it.
    QFileDialog* dlgOpen1 = nullptr;
    QFileDialog* dlgSave1 = nullptr;
    QString dlgOpen1FileName;
    QString dlgSave1FileName;
    // clickcount, the corners and the band of a region selection; switches IsSelectArea.
    RegionSelection selection{IsSelectArea};
    // The last region selected on the preview, until cleared or a new picture comes.
    MatchTarget matchTarget;
    // -- end image files and harvesting (private) --

    // -- checking a deviation set (private) --
    void setupSetCheck();
    // The deviation list's popup menu pm2, built in one place.
    void setupDeviationListMenu();
    // The match image and the hits of `listed` (all rows' captions, taken when the rows were
    // at `rowsVersion`) for the `checked` ones.
    void ShowMatch(const std::vector<std::string>& listed, const std::vector<std::string>& checked,
                   std::uint64_t rowsVersion);
    // After the user marked or cleared the target.
    void TargetMarked();
    // The checked rows' captions, each once.
    std::vector<std::string> CheckedDeviationTexts() const;
    QLabel* lblhits = nullptr;
    QMenu* pm3 = nullptr;
    QAction* actClearTarget = nullptr;
    // -- end checking a deviation set (private) --

    // -- screen capture and probe (private) --
    void showProbedColour(std::uint32_t rgb);

    double MagnifierRatio = 15.0;
    // The enlarged picture painted at (600, 0), and the grab it was made from.
    QImage bmpMagnifier;
    QImage magnifierSource_;
    // The 300 x 300 desktop area centred on the pointer, and the area grabbed last.
    QRect MagnifierLocation;
    QRect LastLocation{0, 0, 0, 0};
    CoordinateReadout* coordinates_ = nullptr;
    bool captureOpen_ = false;
    bool probeFailureShown_ = false;
    // -- end screen capture and probe (private) --
};

// The main window, for whoever needs it without a reference (the capture overlay).
extern TFormMain* FormMain;
// The colour list's next sort direction: 0 dark to bright, 1 bright to dark.
extern std::int32_t SortFlag;
// IsSelectArea (region selection of the preview is on) is declared at the top.
// There is no replaced window procedure here: file drops reach the window as Qt drop events.
