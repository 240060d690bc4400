/*
 * Turns the command line into a start command and settles which copy of the program carries it
 * out. handOver first tries to claim the channel; only when another copy holds it can the command
 * be sent there instead. A copy that goes on calls serve, which stores the window and the
 * handlers, and from then on run carries out both its own command and those received.
 */
#include "SingleInstance.h"

#include "ZerithApplication.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

std::optional<StartCommand> ParseStartCommand(const QStringList& arguments) {
    // The first argument is the program itself.
    if (arguments.size() <= 1)
        return StartCommand::Show;
    // `--capture --pick` makes three arguments and is refused like an unknown word, so neither
    // command silently wins.
    if (arguments.size() > 2)
        return std::nullopt;
    if (arguments[1] == QLatin1String("--capture"))
        return StartCommand::Capture;
    if (arguments[1] == QLatin1String("--pick"))
        return StartCommand::Pick;
    return std::nullopt;
}

QString StartUsage() {
    return QCoreApplication::translate("SingleInstance",
                                       "用法：ZerithCalculator [--capture | --pick]\n"
                                       "  --capture  抓图（已经运行的偏色计算器来做）\n"
                                       "  --pick     在屏幕快照上取色，加入颜色列表\n");
}

SingleInstance::SingleInstance(std::unique_ptr<InstanceChannel> channel)
    : channel_(std::move(channel)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(StartCommand command, bool oneWindow) {
    claimed_ = channel_->claim([this](StartCommand received) { run(received); });
    if (claimed_)
        return false;
    if (command == StartCommand::Show && !oneWindow)
        return false;
    // A copy that does not answer (still starting, or ending) leaves this one to do it.
    return channel_->send(command);
}

void SingleInstance::serve(QWidget& window, Commands commands, StartCommand command) {
    window_ = &window;
    commands_ = std::move(commands);
    // The zero timer runs the command from the event loop, after serve has returned. With this
    // object as context, it is dropped if the object goes first.
    if (command != StartCommand::Show)
        QTimer::singleShot(0, this, [this, command] { run(command); });
}

void SingleInstance::run(StartCommand command) {
    // A command received between handOver and serve finds no window yet and is ignored, not
    // queued.
    if (!window_)
        return;
    RunGuarded([&] {
        switch (command) {
        case StartCommand::Show:
            window_->showNormal();
            window_->raise();
            window_->activateWindow();
            break;
        case StartCommand::Capture:
            commands_.capture();
            break;
        case StartCommand::Pick:
            commands_.pick();
            break;
        }
    });
}
