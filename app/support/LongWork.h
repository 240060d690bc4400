#pragma once
// Long work in the window: harvesting colours, "计算偏色" and "计算多段偏色". One runs at a
// time. While it runs it lets window events in now and then (the window repaints, the
// hotkeys arrive), shows a progress box with a Cancel button once it has taken half a second,
// and holds off the commands that would run into it: their controls are disabled meanwhile,
// and a command that replaces or captures the picture first stops the work (which then gives
// nothing, as its Cancel does) and runs once it has ended.

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QProgressDialog;
class QWidget;

// How a long run reports: a progress box owned by `parent`, shown once the run has taken
// `showAfterMs` and brought up to date at most every `reportEveryMs`.
struct ProgressFeedback {
    QWidget* parent = nullptr;
    int showAfterMs = 500;
    int reportEveryMs = 50;
    // Asked at every report: true ends the run as the box's Cancel does.
    std::function<bool()> stopRequested = nullptr;
};

// The progress of one run. Until its box shows it lets pending events run every few
// milliseconds; once the box shows, the box's modality keeps the user's input to itself.
class WorkProgress {
public:
    WorkProgress(QString caption, ProgressFeedback feedback);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // Called between steps with the part done so far (0 to 1); false once the run is to stop.
    bool report(double fractionDone);

private:
    bool goOn() const;

    QString caption_;
    ProgressFeedback feedback_;
    qint64 startedMs_ = 0;
    qint64 lastReportMs_ = 0;
    qint64 lastEventsMs_ = 0;
    std::unique_ptr<QProgressDialog> box_;
};

// A run of `total` equal steps, as the engine's step callbacks count them: step() reports now
// and then and throws StepsStopped once the run is to stop, which ends the engine's walk.
class StepProgress {
public:
    struct StepsStopped {};
    StepProgress(QString caption, ProgressFeedback feedback, std::size_t total)
        : progress_(std::move(caption), std::move(feedback)), total_(total) {}
    void step();

private:
    WorkProgress progress_;
    std::size_t total_;
    std::size_t done_ = 0;
};

class LongWork {
public:
    enum class State { Idle, Harvesting, ComputingDeviation, ComputingSegments };

    // Progress boxes belong to `window`.
    explicit LongWork(QWidget& window);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    State state() const { return state_; }
    bool idle() const { return state_ == State::Idle; }

    // Controls that start commands which must not run into long work: disabled while it runs.
    void holdOff(QWidget& control);
    void holdOff(QAction& action);

    // Runs `command` at once when nothing runs. Otherwise the work is asked to stop, and
    // `command` runs once it has ended (after those that waited before it).
    void afterStopping(std::function<void()> command);

    // One run, from its beginning to the end of this object.
    class Run {
    public:
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        // For the run's progress box: the window as parent, stopped by afterStopping.
        ProgressFeedback feedback() const;

    private:
        friend class LongWork;
        explicit Run(LongWork& work) : work_(work) {}
        LongWork& work_;
    };
    // Begins a run in `state`; nothing when another run is on (the command then does not run).
    std::unique_ptr<Run> begin(State state);

private:
    void end();
    void holdControlsOff(bool off);

    QWidget& window_;
    // What queued calls are made on: gone with this object, so none outlives it.
    QObject context_;
    State state_ = State::Idle;
    bool stopRequested_ = false;
    std::vector<QPointer<QWidget>> heldWidgets_;
    std::vector<QPointer<QAction>> heldActions_;
    std::vector<std::function<void()>> waiting_;
};
