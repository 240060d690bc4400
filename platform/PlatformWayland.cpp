// The Wayland desktop. No Wayland protocol lets a program read the screen, find the pointer
// outside its own windows or move it, or take keys meant for other programs. The desktop's
// portal, over D-Bus, takes pictures of the screen for it and, where the desktop has them, binds
// global shortcuts. The same backend serves the toolkit on XWayland, whose root window shows
// nothing of the desktop.
#include "LinuxDesktops.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QObject>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// How long the desktop may take to answer a request. A desktop that asks the user first (some
// do, once) needs the user's time.
constexpr int AnswerTimeoutMs = 30000;

// A name for a request or a session, unique within this connection to the bus.
QString nextToken() {
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("zerith%1").arg(++counter);
}

// Where the portal answers a request made with `token`: its path is made of the caller's name
// on the bus and the token.
QString requestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// A portal request's answer: 0 granted, 1 cancelled by the user, anything else refused.
struct Answer {
    bool arrived = false;
    uint code = 2;
    QVariantMap results;
};

// Listens for the Response of portal requests. It is told where before the request is made,
// since the answer may come before the call returns.
class ResponseListener : public QObject {
    Q_OBJECT
public:
    explicit ResponseListener(QDBusConnection bus) : bus_(std::move(bus)) {}

    bool listen(const QString& path) {
        if (std::find(paths_.begin(), paths_.end(), path) != paths_.end())
            return true;
        if (!bus_.connect(PortalService, path, RequestInterface, QStringLiteral("Response"), this,
                          SLOT(response(uint, QVariantMap))))
            return false;
        paths_.push_back(path);
        return true;
    }

    ~ResponseListener() override {
        for (const QString& path : paths_)
            bus_.disconnect(PortalService, path, RequestInterface, QStringLiteral("Response"), this,
                            SLOT(response(uint, QVariantMap)));
    }

    // Runs this thread's event loop until the answer comes or the time is up.
    Answer wait(int timeoutMs) {
        if (!answer_.arrived) {
            QEventLoop loop;
            QTimer timer;
            timer.setSingleShot(true);
            connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            connect(this, &ResponseListener::answered, &loop, &QEventLoop::quit);
            timer.start(timeoutMs);
            loop.exec();
        }
        return answer_;
    }

    const Answer& answer() const { return answer_; }

signals:
    void answered();

private slots:
    void response(uint code, const QVariantMap& results) {
        answer_ = {true, code, results};
        emit answered();
    }

private:
    QDBusConnection bus_;
    std::vector<QString> paths_;
    Answer answer_;
};

// One picture of the whole desktop from the portal, as RGB888. Throws ScreenError.
QImage portalScreenshot() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        throw ScreenError("there is no session bus to ask the desktop for the screen");
    ResponseListener listener(bus);
    const QString token = nextToken();
    if (!listener.listen(requestPath(bus, token)))
        throw ScreenError("the session bus does not pass on the desktop's answers");

    QDBusMessage call = QDBusMessage::createMethodCall(
        PortalService, PortalPath, ScreenshotInterface, QStringLiteral("Screenshot"));
    call << QString() // no parent window: nothing is shown
         << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("interactive"), false},
                        {QStringLiteral("modal"), false}};
    const QDBusMessage reply = bus.call(call, QDBus::Block, AnswerTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw ScreenError("the desktop has no screenshot portal (" +
                          reply.errorMessage().toStdString() + ")");
    // Portals older than request tokens answer on a path of their own choosing.
    const QDBusObjectPath handle = qvariant_cast<QDBusObjectPath>(reply.arguments().value(0));
    if (!listener.answer().arrived && !handle.path().isEmpty())
        listener.listen(handle.path());

    const Answer answer = listener.wait(AnswerTimeoutMs);
    if (!answer.arrived)
        throw ScreenError("the desktop did not answer the screenshot request");
    if (answer.code == 1)
        throw ScreenError("the screenshot was cancelled");
    if (answer.code != 0)
        throw ScreenError("the desktop refused the screenshot");

    const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
    const QString file = uri.toLocalFile();
    if (file.isEmpty())
        throw ScreenError("the desktop's screenshot has no file");
    // The desktop writes every screenshot to the same file: it is read now and then removed,
    // so that no picture of the screen stays behind.
    QImageReader reader(file);
    reader.setAutoTransform(false);
    QImage picture = reader.read();
    QFile::remove(file);
    if (picture.isNull())
        throw ScreenError("the desktop's screenshot cannot be read (" +
                          reader.errorString().toStdString() + ")");
    return picture.convertToFormat(QImage::Format_RGB888);
}

// Runs the portal's screenshot on a thread of its own and waits for it. The answer is waited
// for in that thread's event loop, so the program's own loop does not run in the meantime:
// no timer, paint or click of the window happens in the middle of a screen read.
QImage screenshotInOwnThread() {
    QImage picture;
    std::string error;
    QThread* thread = QThread::create([&] {
        try {
            picture = portalScreenshot();
        } catch (const ScreenError& e) {
            error = e.what();
        }
    });
    thread->start();
    thread->wait();
    delete thread;
    if (!error.empty())
        throw ScreenError(error);
    return picture;
}

// The desktop's monitors as the toolkit knows them. Wayland gives a program no device-pixel
// coordinates: outputs are placed in logical pixels, and the portal's picture shows that layout
// at one scale (the highest output scale). Device pixels here are that picture's pixels, so
// with equal scales on every output they are each output's own pixels.
struct Layout {
    std::vector<QScreen*> screens; // the primary first
    std::vector<QRectF> logical;   // in the desktop's logical pixels
    QRectF bounds;
};

// The toolkit's own scale factor on top of the desktop's (QT_SCALE_FACTOR): the toolkit keeps
// screens' corners in the desktop's logical pixels but divides their sizes by it.
double toolkitScaleFactor() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1.0;
}

Layout readLayout() {
    Layout layout;
    if (!qGuiApp)
        return layout;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        layout.screens.push_back(primary);
    for (QScreen* screen : screens)
        if (screen != primary)
            layout.screens.push_back(screen);
    const double factor = toolkitScaleFactor();
    for (QScreen* screen : layout.screens) {
        const QRect g = screen->geometry();
        const QRectF logical(QPointF(g.topLeft()), QSizeF(g.size()) * factor);
        layout.logical.push_back(logical);
        layout.bounds |= logical;
    }
    return layout;
}

QRect toDevice(const QRectF& logical, double scale) {
    const auto at = [scale](double v) { return static_cast<int>(std::lround(v * scale)); };
    const int left = at(logical.left()), top = at(logical.top());
    return QRect(left, top, at(logical.right()) - left, at(logical.bottom()) - top);
}

// A shortcut as the GlobalShortcuts portal takes it: (id, properties).
struct Shortcut {
    QString id;
    QVariantMap properties;
};
using Shortcuts = QList<Shortcut>;

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace
} // namespace platform

Q_DECLARE_METATYPE(platform::Shortcut)
Q_DECLARE_METATYPE(platform::Shortcuts)

namespace platform {
namespace {

// A key combination in the shortcut portal's words ("CTRL+q"), or empty when it has none.
QString triggerFor(std::uint32_t modifiers, std::uint32_t virtualKey) {
    QString key;
    if ((virtualKey >= 'A' && virtualKey <= 'Z'))
        key = QChar(QLatin1Char(static_cast<char>(virtualKey - 'A' + 'a')));
    else if (virtualKey >= '0' && virtualKey <= '9')
        key = QChar(QLatin1Char(static_cast<char>(virtualKey)));
    else if (virtualKey >= 0x70 && virtualKey <= 0x87) // F1..F24
        key = QStringLiteral("F%1").arg(virtualKey - 0x70 + 1);
    else
        return {};
    QString trigger;
    if (modifiers & ModControl)
        trigger += QStringLiteral("CTRL+");
    if (modifiers & ModAlt)
        trigger += QStringLiteral("ALT+");
    if (modifiers & ModShift)
        trigger += QStringLiteral("SHIFT+");
    if (modifiers & ModWin)
        trigger += QStringLiteral("LOGO+");
    return trigger + key;
}

class WaylandDesktop final : public QObject, public Platform {
    Q_OBJECT
public:
    WaylandDesktop() : bus_(QDBusConnection::sessionBus()) {
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<Shortcuts>();
        // On XWayland the toolkit sees the desktop in logical pixels (scale 1), whatever the
        // outputs' scale; the first picture tells the real one.
        onXWayland_ = QGuiApplication::platformName() == QLatin1String("xcb");
    }

    ~WaylandDesktop() override { closeShortcutSession(); }

    Capabilities capabilities() const override {
        Capabilities c;
        c.pointerAnywhere = false;
        c.movesPointer = false;
        c.liveScreenReads = false;
        return c;
    }

    bool hotkeysSupported() const override;
    bool registerHotkey(const char* name, std::uint32_t modifiers,
                        std::uint32_t virtualKey) override;
    void unregisterHotkeys() override;
    void setHotkeyHandler(HotkeyHandler handler) override { handler_ = std::move(handler); }

    // Only the program's own windows see the pointer, through their events.
    std::optional<QPoint> cursorPos() override { return std::nullopt; }
    void movePointerBy(int, int) override {}

    QRect primaryScreenRect() override {
        const std::vector<QRect> rects = monitorRects();
        return rects.empty() ? QRect() : rects.front();
    }

    std::vector<QRect> monitorRects() override {
        const Layout layout = readLayout();
        if (onXWayland_ && !layout.bounds.isEmpty() && layout.bounds != calibratedFor_) {
            try {
                learnScale(layout, screenshotInOwnThread());
            } catch (const ScreenError&) {
                // The screen cannot be read: the toolkit's scale stands, and the read that
                // follows reports the error.
            }
        }
        std::vector<QRect> rects;
        const double scale = scaleFor(layout);
        for (const QRectF& logical : layout.logical)
            rects.push_back(toDevice(logical, scale));
        return rects;
    }

    QScreen* screenOf(const QRect& monitor) override {
        const Layout layout = readLayout();
        const double scale = scaleFor(layout);
        for (std::size_t i = 0; i < layout.logical.size(); ++i)
            if (toDevice(layout.logical[i], scale) == monitor)
                return layout.screens[i];
        return nullptr;
    }

    QImage grabScreen(const QRect& deviceRect) override {
        if (deviceRect.isEmpty())
            return {};
        const Layout layout = readLayout();
        if (layout.bounds.isEmpty())
            throw ScreenError("the desktop has no monitor");
        const QImage shot = screenshotInOwnThread();
        learnScale(layout, shot);
        // Pixels outside the picture come out black.
        const QPoint origin = toDevice(layout.bounds, scaleFor(layout)).topLeft();
        QImage part = shot.copy(deviceRect.translated(-origin));
        if (part.isNull())
            throw ScreenError("the screen picture does not fit in memory");
        return part;
    }

    std::uint32_t pixelAt(QPoint devicePos) override {
        return grabScreen(QRect(devicePos, QSize(1, 1))).pixel(0, 0) & 0xFFFFFFu;
    }

private slots:
    void shortcutActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                           const QVariantMap&) {
        if (session.path() != session_)
            return;
        for (const Hotkey& hotkey : hotkeys_) {
            if (hotkey.id == id) {
                if (handler_)
                    handler_(hotkey.modifiers, hotkey.virtualKey);
                return;
            }
        }
    }

private:
    struct Hotkey {
        QString id;
        std::uint32_t modifiers;
        std::uint32_t virtualKey;
        QString trigger;
        QString description;
    };

    double scaleFor(const Layout& layout) const {
        if (learnedScale_ > 0)
            return learnedScale_;
        // Before any picture: the portal's picture is at the highest output scale.
        double highest = 1.0;
        for (const QScreen* screen : layout.screens)
            highest = std::max(highest, screen->devicePixelRatio() / toolkitScaleFactor());
        return highest;
    }

    // The picture covers the whole layout: its width over the layout's says the scale.
    void learnScale(const Layout& layout, const QImage& shot) {
        if (layout.bounds.width() <= 0 || shot.isNull())
            return;
        const double scale = shot.width() / layout.bounds.width();
        // Whole scales are kept exact; a rounded logical size must not make 2 into 1.998.
        learnedScale_ = std::abs(scale - std::round(scale)) < 0.01 ? std::round(scale) : scale;
        calibratedFor_ = layout.bounds;
    }

    void portalRequest(const QString& method, const QList<QVariant>& arguments,
                       const QString& token, std::function<void(const Answer&)> done);
    void bindShortcuts();
    void closeShortcutSession();

    QDBusConnection bus_;
    bool onXWayland_ = false;
    double learnedScale_ = 0;
    QRectF calibratedFor_;
    mutable std::optional<bool> shortcutsPortal_;
    std::vector<Hotkey> hotkeys_;
    bool bindPending_ = false;
    bool sessionPending_ = false;
    QString session_;
    HotkeyHandler handler_;
};

bool WaylandDesktop::hotkeysSupported() const {
    if (!shortcutsPortal_) {
        // The portal has the interface only where the desktop implements it.
        QDBusMessage call = QDBusMessage::createMethodCall(
            PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        call << ShortcutsInterface << QStringLiteral("version");
        const QDBusMessage reply =
            bus_.isConnected() ? bus_.call(call, QDBus::Block, 5000) : QDBusMessage();
        shortcutsPortal_ = reply.type() == QDBusMessage::ReplyMessage;
    }
    return *shortcutsPortal_;
}

bool WaylandDesktop::registerHotkey(const char* name, std::uint32_t modifiers,
                                    std::uint32_t virtualKey) {
    constexpr std::uint32_t ModNoRepeat = 0x4000;
    modifiers &= ~ModNoRepeat;
    if ((modifiers & ~(ModAlt | ModControl | ModShift | ModWin)) != 0 || !hotkeysSupported())
        return false;
    const QString trigger = triggerFor(modifiers, virtualKey);
    if (trigger.isEmpty())
        return false;
    for (const Hotkey& held : hotkeys_)
        if (held.modifiers == modifiers && held.virtualKey == virtualKey)
            return true;
    const QString id = QStringLiteral("%1-%2")
                           .arg(QString::fromUtf8(name ? name : "hotkey"))
                           .arg(trigger.toLower().replace(QLatin1Char('+'), QLatin1Char('-')));
    hotkeys_.push_back({id, modifiers, virtualKey, trigger, QString::fromUtf8(name ? name : "")});
    // The desktop may show the user one dialog for all of them: they are bound together, once
    // the calls of this moment are done.
    if (!bindPending_) {
        bindPending_ = true;
        QTimer::singleShot(0, this, [this] {
            bindPending_ = false;
            bindShortcuts();
        });
    }
    return true;
}

void WaylandDesktop::unregisterHotkeys() {
    hotkeys_.clear();
    bindPending_ = false;
    closeShortcutSession();
}

void WaylandDesktop::closeShortcutSession() {
    if (session_.isEmpty())
        return;
    bus_.disconnect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"),
                    this,
                    SLOT(shortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    bus_.call(QDBusMessage::createMethodCall(PortalService, session_,
                                             QStringLiteral("org.freedesktop.portal.Session"),
                                             QStringLiteral("Close")),
              QDBus::NoBlock);
    session_.clear();
}

void WaylandDesktop::portalRequest(const QString& method, const QList<QVariant>& arguments,
                                   const QString& token, std::function<void(const Answer&)> done) {
    // The answer comes as a signal, later; the window's loop runs on meanwhile. The listener
    // goes with its answer, or with this object when none comes.
    auto* listener = new ResponseListener(bus_);
    listener->setParent(this);
    listener->listen(requestPath(bus_, token));
    connect(listener, &ResponseListener::answered, this, [listener, done = std::move(done)] {
        done(listener->answer());
        listener->deleteLater();
    });
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface, method);
    call.setArguments(arguments);
    bus_.asyncCall(call, AnswerTimeoutMs);
}

void WaylandDesktop::bindShortcuts() {
    if (hotkeys_.empty() || !bus_.isConnected())
        return;
    // The session first (the portal's answer names it), then the shortcuts in it.
    if (session_.isEmpty()) {
        if (sessionPending_)
            return;
        sessionPending_ = true;
        const QString token = nextToken();
        portalRequest(QStringLiteral("CreateSession"),
                      {QVariantMap{{QStringLiteral("handle_token"), token},
                                   {QStringLiteral("session_handle_token"), nextToken()}}},
                      token, [this](const Answer& answer) {
                          sessionPending_ = false;
                          if (answer.code != 0)
                              return;
                          const QVariant handle =
                              answer.results.value(QStringLiteral("session_handle"));
                          session_ = handle.canConvert<QDBusObjectPath>()
                                         ? qvariant_cast<QDBusObjectPath>(handle).path()
                                         : handle.toString();
                          if (session_.isEmpty())
                              return;
                          bus_.connect(PortalService, PortalPath, ShortcutsInterface,
                                       QStringLiteral("Activated"), this,
                                       SLOT(shortcutActivated(QDBusObjectPath, QString, qulonglong,
                                                              QVariantMap)));
                          bindShortcuts();
                      });
        return;
    }
    Shortcuts shortcuts;
    for (const Hotkey& hotkey : hotkeys_)
        shortcuts.push_back({hotkey.id,
                             {{QStringLiteral("description"), hotkey.description},
                              {QStringLiteral("preferred_trigger"), hotkey.trigger}}});
    const QString token = nextToken();
    portalRequest(QStringLiteral("BindShortcuts"),
                  {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts),
                   QString(), QVariantMap{{QStringLiteral("handle_token"), token}}},
                  token, [](const Answer&) {});
}

} // namespace

std::unique_ptr<Platform> CreateWaylandDesktop() {
    return std::make_unique<WaylandDesktop>();
}

} // namespace platform

#include "PlatformWayland.moc"
