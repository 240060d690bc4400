// The copies of one session meet on its session bus: the first owns the program's name there,
// later starts call it.
#include "SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QObject>

namespace {

const QString ServiceName = QStringLiteral("org.zerith.Calculator");
const QString ObjectPath = QStringLiteral("/org/zerith/Calculator");
const QString InterfaceName = QStringLiteral("org.zerith.Calculator");
// A copy that takes longer than this to answer is taken for one that cannot.
constexpr int AnswerTimeoutMs = 5000;

QString nameOf(StartCommand command) {
    switch (command) {
    case StartCommand::Capture:
        return QStringLiteral("capture");
    case StartCommand::Pick:
        return QStringLiteral("pick");
    case StartCommand::Show:
        break;
    }
    return QStringLiteral("show");
}

// What the bus calls: Run("show" | "capture" | "pick").
class Receiver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.zerith.Calculator")
public:
    explicit Receiver(std::function<void(StartCommand)> received)
        : received_(std::move(received)) {}

public slots:
    Q_SCRIPTABLE void Run(const QString& command) {
        for (StartCommand known : {StartCommand::Show, StartCommand::Capture, StartCommand::Pick}) {
            if (command == nameOf(known)) {
                // After the call has been answered: the command may run a modal loop.
                QMetaObject::invokeMethod(
                    this, [this, known] { received_(known); }, Qt::QueuedConnection);
                return;
            }
        }
    }

private:
    std::function<void(StartCommand)> received_;
};

class BusChannel final : public InstanceChannel {
public:
    BusChannel() : bus_(QDBusConnection::sessionBus()) {}
    ~BusChannel() override {
        if (receiver_) {
            bus_.unregisterObject(ObjectPath);
            bus_.unregisterService(ServiceName);
        }
    }

    bool claim(std::function<void(StartCommand)> received) override {
        // Without a session bus there is no one to meet: this copy is on its own.
        if (!bus_.isConnected() || !bus_.interface())
            return true;
        const auto reply = bus_.interface()->registerService(
            ServiceName, QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered)
            return false;
        receiver_ = std::make_unique<Receiver>(std::move(received));
        bus_.registerObject(ObjectPath, receiver_.get(), QDBusConnection::ExportScriptableSlots);
        return true;
    }

    bool send(StartCommand command) override {
        if (!bus_.isConnected())
            return false;
        QDBusMessage call =
            QDBusMessage::createMethodCall(ServiceName, ObjectPath, InterfaceName, "Run");
        call << nameOf(command);
        return bus_.call(call, QDBus::Block, AnswerTimeoutMs).type() == QDBusMessage::ReplyMessage;
    }

private:
    QDBusConnection bus_;
    std::unique_ptr<Receiver> receiver_;
};

} // namespace

std::unique_ptr<InstanceChannel> CreateInstanceChannel() {
    return std::make_unique<BusChannel>();
}

#include "InstanceChannelDBus.moc"
