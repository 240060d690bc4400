#pragma once
// The calculator's one working window. Its layout lives in frmMain.ui; the controls are members
// under their designer names (lvys, btn11, edtjiange...). The window owns no feature: it builds
// the shared Workbench and composes the parts, each of which takes its controls from the
// layout and wires them itself (docs/architecture.md). The handler names of the window's
// design stay here as one-line forwarders to the parts, in one table at the top of
// frmMain.cpp.

#include "MatchTarget.h"
#include "Probe.h"
#include "WindowParts.h"
#include "Workbench.h"
#include "ui_frmMain.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

class ColourListModel;
class CoordinateReadout;
class DeviationListModel;
class GlobalHotkeys;
class ScreenFit;
class Workbench;

namespace platform {
class Platform;
}

class TFormMain : public QWidget, public Ui::TFormMain {
    Q_OBJECT
public:
    explicit TFormMain(platform::Platform& platform, QWidget* parent = nullptr);
    ~TFormMain() override;

    Workbench& workbench() const { return *bench_; }
    const WindowParts& parts() const { return parts_; }
    platform::Platform& desktop() const { return bench_->desktop(); }
    ColourListModel& colourList() const { return bench_->colours(); }
    DeviationListModel& deviationList() const { return bench_->deviations(); }
    MatchTarget& target() const { return bench_->target(); }
    ScreenFit& screenFit() const { return *parts_.screenFit; }
    CoordinateReadout& coordinates() const { return parts_.probe->coordinates(); }

    // The probe timer (150 ms).
    QTimer* tmr1 = nullptr;

public slots:
    // The handler names of the window's design, each forwarded to the part that does the work.
    void FormShow();
    void FormHide();
    void FormDeactivate();
    void FormKeyDown(int key);
    void WMHotKey(std::uint32_t modifiers, std::uint32_t virtualKey);
    void lnklbl1LinkClick(const QString& link);
    void AddColorText(const QString& text);
    void AddProbedColor();
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void btn4Click();
    void btn5Click();
    void btn6Click();
    void btn7Click();
    void btn8Click();
    void btn9Click();
    void btn10Click();
    void btn11Click();
    void btn12Click();
    void btn13Click();
    void N1Click();
    void lvysColumnClick(int column);
    void lvysKeyDown(int key);
    void imgpreviewMouseDown(Qt::MouseButton button, QPoint pixel);
    void imgpreviewMouseMove(QPoint pixel);
    void tmr1Timer();
    void DragFileProc(const QStringList& paths);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The magnifier is painted on the window itself, in the square the layout leaves for it.
    void paintEvent(QPaintEvent* event) override;
    // Ctrl+V that no control took for itself pastes a picture from the clipboard.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();

    std::unique_ptr<Workbench> bench_;
    std::unique_ptr<GlobalHotkeys> hotkeys_;
    WindowParts parts_{};
};

// The main window: a unit variable the design names, set while the window exists. The program
// reads its own references instead.
extern TFormMain* FormMain;
