#include "LongWork.h"

#include "ZerithApplication.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// Before the box shows, how often pending events run: often enough for the window to repaint
// and answer, rarely enough not to cost more than the work itself.
constexpr qint64 EventsEveryMs = 30;
constexpr int BoxSteps = 1000;
// Steps between two looks at the clock: a step of the engine takes some nanoseconds.
constexpr std::size_t StepsPerReport = 1024;

qint64 NowMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

// ---- WorkProgress ---------------------------------------------------------------------------

WorkProgress::WorkProgress(QString caption, ProgressFeedback feedback)
    : caption_(std::move(caption)), feedback_(std::move(feedback)) {
    startedMs_ = NowMs();
    // The first report lets events in at once: however fast the run, a hotkey pressed or a
    // command asked for as it begins finds it running, and is held off or waits for it.
    lastEventsMs_ = startedMs_ - EventsEveryMs;
}

WorkProgress::~WorkProgress() = default;

bool WorkProgress::goOn() const {
    if (box_ && box_->wasCanceled())
        return false;
    return !(feedback_.stopRequested && feedback_.stopRequested());
}

bool WorkProgress::report(double fractionDone) {
    const qint64 now = NowMs();
    if (!box_) {
        if (now - startedMs_ < feedback_.showAfterMs) {
            if (now - lastEventsMs_ >= EventsEveryMs) {
                QCoreApplication::processEvents();
                lastEventsMs_ = NowMs();
            }
            return goOn();
        }
        box_ = std::make_unique<QProgressDialog>(caption_,
                                                 QCoreApplication::translate("LongWork", "取消"), 0,
                                                 BoxSteps, feedback_.parent);
        box_->setWindowTitle(ApplicationTitle());
        box_->setWindowModality(Qt::WindowModal);
        box_->setMinimumDuration(0);
        box_->setAutoClose(false);
        box_->setAutoReset(false);
        box_->setValue(std::clamp(static_cast<int>(fractionDone * BoxSteps), 0, BoxSteps - 1));
        // The box paints and takes a click at once, not only at the next report.
        QCoreApplication::processEvents();
        lastReportMs_ = NowMs();
        return goOn();
    } else if (now - lastReportMs_ < feedback_.reportEveryMs) {
        return goOn();
    }
    lastReportMs_ = now;
    // With a modal box, setValue lets pending events run, so a click on Cancel arrives.
    box_->setValue(std::clamp(static_cast<int>(fractionDone * BoxSteps), 0, BoxSteps - 1));
    return goOn();
}

void StepProgress::step() {
    ++done_;
    if (done_ % StepsPerReport != 0)
        return;
    const double fraction = total_ == 0 ? 0.0 : static_cast<double>(done_) / total_;
    if (!progress_.report(fraction))
        throw StepsStopped{};
}

// ---- LongWork -------------------------------------------------------------------------------

LongWork::LongWork(QWidget& window) : window_(window) {}

LongWork::~LongWork() = default;

void LongWork::holdOff(QWidget& control) {
    heldWidgets_.emplace_back(&control);
}

void LongWork::holdOff(QAction& action) {
    heldActions_.emplace_back(&action);
}

void LongWork::holdControlsOff(bool off) {
    for (const QPointer<QWidget>& control : heldWidgets_) {
        if (control)
            control->setEnabled(!off);
    }
    for (const QPointer<QAction>& action : heldActions_) {
        if (action)
            action->setEnabled(!off);
    }
}

void LongWork::afterStopping(std::function<void()> command) {
    if (idle()) {
        command();
        return;
    }
    stopRequested_ = true;
    waiting_.push_back(std::move(command));
}

std::unique_ptr<LongWork::Run> LongWork::begin(State state) {
    if (!idle() || state == State::Idle)
        return nullptr;
    state_ = state;
    stopRequested_ = false;
    holdControlsOff(true);
    return std::unique_ptr<Run>(new Run(*this));
}

void LongWork::end() {
    state_ = State::Idle;
    stopRequested_ = false;
    holdControlsOff(false);
    if (waiting_.empty())
        return;
    // They run once the command that ran the work has returned, each guarded on its own; one
    // that finds new work begun meanwhile waits for that too.
    QTimer::singleShot(0, &context_, [this, commands = std::move(waiting_)] {
        for (const std::function<void()>& command : commands)
            RunGuarded([&] { afterStopping(command); });
    });
    waiting_.clear();
}

LongWork::Run::~Run() {
    work_.end();
}

ProgressFeedback LongWork::Run::feedback() const {
    LongWork& work = work_;
    return {.parent = &work.window_, .stopRequested = [&work] { return work.stopRequested_; }};
}
