#pragma once
// The copy of the program a user's session talks to. `ZerithCalculator --capture` and `--pick`
// (what a user binds to keys where the desktop gives programs no global hotkeys) tell the copy
// that runs to capture or to pick a colour; where the desktop has no global hotkeys a plain
// start brings that copy forward instead of opening a second window. The channel between copies
// is the desktop's own (the session bus on Linux); where there is none every start is the first.

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

enum class StartCommand { Show, Capture, Pick };

// The command a start asks for; none for an argument the program does not know.
std::optional<StartCommand> ParseStartCommand(const QStringList& arguments);
// What the program says to an unknown argument.
QString StartUsage();

// How the copies of one session reach each other.
class InstanceChannel {
public:
    virtual ~InstanceChannel() = default;
    // Becomes the copy the session talks to; `received` then gets what later starts ask for.
    // False when another copy already is.
    virtual bool claim(std::function<void(StartCommand)> received) = 0;
    // Hands `command` to the copy the session talks to; false when none took it.
    virtual bool send(StartCommand command) = 0;
};

std::unique_ptr<InstanceChannel> CreateInstanceChannel();

class SingleInstance : public QObject {
    Q_OBJECT
public:
    struct Commands {
        std::function<void()> capture;
        std::function<void()> pick;
    };

    explicit SingleInstance(std::unique_ptr<InstanceChannel> channel = CreateInstanceChannel());
    ~SingleInstance() override;

    // True when another copy took `command`: this start is done. A plain start opens a window of
    // its own anyway unless `oneWindow`.
    bool handOver(StartCommand command, bool oneWindow);
    // From now on what other starts ask for goes to `window` and `commands`; `command`, what
    // this start itself was asked for, runs once the window is up.
    void serve(QWidget& window, Commands commands, StartCommand command);

private:
    void run(StartCommand command);

    std::unique_ptr<InstanceChannel> channel_;
    bool claimed_ = false;
    QWidget* window_ = nullptr;
    Commands commands_;
};
