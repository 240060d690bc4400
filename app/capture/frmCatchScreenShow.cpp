#include "frmCatchScreenShow.h"

#include "PickLoupe.h"
#include "Platform.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

TUCatchScreenShow* UCatchScreenShow = nullptr;

// ---- the overlay window ----

namespace {
// How often and how long to retry the keyboard grab: right after the window maps the server
// may still refuse it (not viewable yet, or another client's grab is ending).
constexpr int keyboardRetryMs = 20;
constexpr int keyboardRetryCount = 50;

constexpr Qt::WindowFlags SurfaceFlags =
    Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;

// A monitor's device pixels per logical pixel of its screen. The screen's own ratio where it
// explains the screen's size (X11, Windows: exact, also at 125 %); otherwise what the two sizes
// say (on XWayland the toolkit's screens are in logical pixels at a ratio of 1).
qreal DeviceRatio(const QRect& monitor, const QScreen& screen) {
    const qreal own = screen.devicePixelRatio();
    const QSize logical = screen.geometry().size();
    if (logical.isEmpty() || (QSizeF(monitor.size()) / own).toSize() == logical)
        return own;
    return qreal(monitor.width()) / logical.width();
}

void PrepareSurface(QWidget& widget) {
    widget.setMouseTracking(true);
    widget.setCursor(Qt::CrossCursor);
    widget.setAttribute(Qt::WA_OpaquePaintEvent);
    widget.setAttribute(Qt::WA_NoSystemBackground);
}
} // namespace

// The overlay's window on one more monitor: it shows that monitor's part of the frozen picture
// and hands its mouse and keys to the overlay, which keeps the one selection.
class CapturePane : public QWidget {
public:
    explicit CapturePane(TUCatchScreenShow& overlay)
        : QWidget(&overlay, Qt::Tool | SurfaceFlags), overlay_(overlay) {
        setObjectName(QStringLiteral("UCatchScreenShowPane"));
        PrepareSurface(*this);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (const auto* surface = overlay_.surfaceOf(this))
            overlay_.paintSurface(*surface, event);
    }
    void mousePressEvent(QMouseEvent* event) override { overlay_.mouseOn(this, event); }
    void mouseMoveEvent(QMouseEvent* event) override { overlay_.mouseOn(this, event); }
    void mouseReleaseEvent(QMouseEvent* event) override { overlay_.mouseOn(this, event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { overlay_.mouseOn(this, event); }
    void keyPressEvent(QKeyEvent* event) override { overlay_.keyPressEvent(event); }

private:
    TUCatchScreenShow& overlay_;
};

TUCatchScreenShow::TUCatchScreenShow(platform::Platform& platform, QWidget* parent, Mode mode)
    : QDialog(parent, Qt::Dialog | SurfaceFlags), platform_(platform), mode_(mode) {
    setObjectName(QStringLiteral("UCatchScreenShow"));
    setModal(true);
    PrepareSurface(*this);
    keyboardRetry_.setInterval(keyboardRetryMs);
    connect(&keyboardRetry_, &QTimer::timeout, this, &TUCatchScreenShow::tryGrabKeyboard);
}

TUCatchScreenShow::~TUCatchScreenShow() = default;

int TUCatchScreenShow::run() {
    freezeScreen();
    return exec();
}

std::vector<QWidget*> TUCatchScreenShow::monitorWindows() const {
    std::vector<QWidget*> windows;
    for (const Surface& surface : surfaces_)
        windows.push_back(surface.widget);
    return windows;
}

void TUCatchScreenShow::freezeScreen() {
    sel_.start();
    pick_.reset();
    result_ = QImage();
    windowMouse_.reset();
    surfaces_.clear();
    panes_.clear();

    std::vector<QRect> monitors;
    for (const QRect& monitor : platform_.monitorRects())
        if (!monitor.isEmpty())
            monitors.push_back(monitor);
    if (monitors.empty())
        throw platform::ScreenError("the desktop has no monitor");
    // One picture of the whole desktop, read at once: every monitor shows the same moment.
    QRect desktop;
    for (const QRect& monitor : monitors)
        desktop |= monitor;
    frozen_ = platform_.grabScreen(desktop).convertToFormat(QImage::Format_RGB888);
    origin_ = desktop.topLeft();

    // Each window covers exactly its monitor, full screen on the toolkit's screen for it. Where
    // the desktop places windows itself (Wayland) only the screen and the full-screen state put
    // it there: a corner in device pixels would name another screen.
    QScreen* primary = QGuiApplication::primaryScreen();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const QRect& monitor = monitors[i];
        QScreen* screen = platform_.screenOf(monitor);
        QWidget* widget = this;
        if (i > 0) {
            panes_.push_back(std::make_unique<CapturePane>(*this));
            widget = panes_.back().get();
        }
        qreal ratio = 1.0;
        if (screen) {
            ratio = DeviceRatio(monitor, *screen);
            widget->setScreen(screen);
            widget->setGeometry(screen->geometry());
        } else {
            ratio = primary ? primary->devicePixelRatio() : 1.0;
            widget->setGeometry(
                QRect(monitor.topLeft(), (QSizeF(monitor.size()) / ratio).toSize()));
        }
        if (screen)
            widget->setWindowState(Qt::WindowFullScreen);
        widget->setCursor(Qt::CrossCursor);
        surfaces_.push_back({widget, monitor.topLeft() - origin_, ratio, monitor.size()});
    }
}

const TUCatchScreenShow::Surface* TUCatchScreenShow::surfaceOf(const QWidget* widget) const {
    for (const Surface& surface : surfaces_)
        if (surface.widget == widget)
            return &surface;
    return nullptr;
}

QPoint TUCatchScreenShow::picturePixel(const Surface& surface, const QMouseEvent* event) const {
    // Scaled, the widget's mouse positions are rounded to whole logical pixels, which cannot
    // name every device pixel; the window's own event still has the exact position.
    QPointF logical = event->position();
    if (windowMouse_ && windowMouse_->window == surface.widget->windowHandle() &&
        windowMouse_->timestamp == event->timestamp() && windowMouse_->type == event->type() &&
        (windowMouse_->position - logical).manhattanLength() <= 1.0)
        logical = windowMouse_->position;
    const QPointF p = logical * surface.ratio;
    // A hair of slack, so that a device pixel divided by the scale and multiplied back stays
    // itself.
    constexpr double slack = 1e-6;
    return QPoint(static_cast<int>(std::floor(p.x() + slack)),
                  static_cast<int>(std::floor(p.y() + slack))) +
           surface.offset;
}

bool TUCatchScreenShow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (qobject_cast<QWindow*>(watched)) {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            windowMouse_ =
                WindowMouse{watched, mouse->type(), mouse->timestamp(), mouse->position()};
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

std::vector<QRect> TUCatchScreenShow::figureStrips() const {
    if (const auto at = sel_.cross())
        return crosshairStrips(*at, frozen_.size());
    if (const auto band = sel_.band())
        return outlineStrips(*band);
    return {};
}

template <typename Change> void TUCatchScreenShow::changeFigures(Change&& change) {
    const std::vector<QRect> before = figureStrips();
    change();
    const std::vector<QRect> after = figureStrips();
    if (before == after)
        return;
    for (const Surface& surface : surfaces_) {
        QRegion dirty;
        const qreal k = surface.ratio;
        for (const auto* strips : {&before, &after}) {
            for (const QRect& r : *strips) {
                const QRect local = r.translated(-surface.offset);
                dirty += QRectF(local.x() / k, local.y() / k, local.width() / k, local.height() / k)
                             .toAlignedRect()
                             .intersected(surface.widget->rect());
            }
        }
        if (!dirty.isEmpty())
            surface.widget->update(dirty);
    }
}

void TUCatchScreenShow::paintSurface(const Surface& surface, QPaintEvent* event) {
    QPainter painter(surface.widget);
    const qreal k = surface.ratio;
    // Until the loupe, the painter speaks pixels of the frozen picture.
    painter.save();
    painter.scale(1.0 / k, 1.0 / k);
    painter.translate(-surface.offset);
    // The picture itself is never drawn on: each paint shows it clean and inverts the figures'
    // pixels on the way to the screen.
    for (const QRect& logical : event->region()) {
        const QRect r =
            QRectF(logical.x() * k, logical.y() * k, logical.width() * k, logical.height() * k)
                .toAlignedRect()
                .translated(surface.offset);
        if (!frozen_.rect().contains(r))
            painter.fillRect(r, Qt::black);
        painter.drawImage(r.topLeft(), frozen_, r);
    }
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const QRect& strip : figureStrips())
        painter.fillRect(strip, Qt::black);
    painter.restore();
    if (pick_ && surfaceShowing(*pick_) == &surface)
        PaintPickLoupe(painter, loupeRect(surface), frozen_, *pick_, *pick_ + origin_);
}

void TUCatchScreenShow::paintEvent(QPaintEvent* event) {
    if (const Surface* surface = surfaceOf(this))
        paintSurface(*surface, event);
}

void TUCatchScreenShow::mouseOn(const QWidget* widget, QMouseEvent* event) {
    const Surface* surface = surfaceOf(widget);
    if (!surface)
        return;
    const QPoint pos = picturePixel(*surface, event);
    if (mode_ == Mode::Pick) {
        if (event->type() == QEvent::MouseMove) {
            movePick(pos);
        } else if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton) {
            movePick(pos);
            accept();
        }
        return;
    }
    switch (event->type()) {
    case QEvent::MouseMove:
        changeFigures([&] { sel_.move(pos); });
        break;
    case QEvent::MouseButtonPress:
        changeFigures([&] { sel_.press(pos); });
        break;
    case QEvent::MouseButtonRelease: {
        bool ended = false;
        changeFigures([&] { ended = sel_.release(pos); });
        if (ended)
            for (const Surface& s : surfaces_)
                s.widget->setCursor(Qt::SizeAllCursor);
        break;
    }
    case QEvent::MouseButtonDblClick: {
        // Only the left button accepts; the second press of any double-click starts nothing.
        if (event->button() != Qt::LeftButton || !sel_.canAccept())
            return;
        const QRect r = sel_.selection();
        // Pixels beyond the frozen picture (a drag carried past every monitor) come out black.
        result_ = r.isEmpty() ? QImage() : frozen_.copy(r);
        accept();
        break;
    }
    default:
        break;
    }
}

void TUCatchScreenShow::mouseMoveEvent(QMouseEvent* event) {
    mouseOn(this, event);
}

void TUCatchScreenShow::mousePressEvent(QMouseEvent* event) {
    mouseOn(this, event);
}

void TUCatchScreenShow::mouseReleaseEvent(QMouseEvent* event) {
    mouseOn(this, event);
}

void TUCatchScreenShow::mouseDoubleClickEvent(QMouseEvent* event) {
    mouseOn(this, event);
}

void TUCatchScreenShow::keyPressEvent(QKeyEvent* event) {
    if (mode_ == Mode::Pick && pickKey(event->key()))
        return;
    if (event->key() == Qt::Key_Escape)
        reject();
}

void TUCatchScreenShow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    for (const Surface& surface : surfaces_) {
        if (surface.widget != this) {
            surface.widget->show();
            surface.widget->raise();
        }
        if (QWindow* window = surface.widget->windowHandle())
            window->installEventFilter(this);
    }
    raise();
    activateWindow();
    setFocus();
    keyboardGrabbed_ = false;
    keyboardAttempts_ = 0;
    grabKeyboard();
    tryGrabKeyboard();
    if (!keyboardGrabbed_)
        keyboardRetry_.start();
}

void TUCatchScreenShow::hideEvent(QHideEvent* event) {
    keyboardRetry_.stop();
    releaseKeyboard();
    keyboardGrabbed_ = false;
    for (const auto& pane : panes_)
        pane->hide();
    QDialog::hideEvent(event);
}

void TUCatchScreenShow::tryGrabKeyboard() {
    QWindow* window = windowHandle();
    if (window && window->isExposed()) {
        activateWindow();
        keyboardGrabbed_ = window->setKeyboardGrabEnabled(true);
    }
    // Only an X server refuses a grab for a while; elsewhere one answer is final.
    const bool worthRetrying = QGuiApplication::platformName() == QLatin1String("xcb");
    if (keyboardGrabbed_ || !worthRetrying || ++keyboardAttempts_ >= keyboardRetryCount)
        keyboardRetry_.stop();
}

// ---- picking ----

std::optional<QPoint> TUCatchScreenShow::pickedPixel() const {
    if (!pick_)
        return std::nullopt;
    return *pick_ + origin_;
}

unsigned TUCatchScreenShow::pickedColour() const {
    return pick_ ? PickedColourAt(frozen_, *pick_) : 0u;
}

const TUCatchScreenShow::Surface* TUCatchScreenShow::surfaceShowing(QPoint pixel) const {
    for (const Surface& surface : surfaces_)
        if (QRect(surface.offset, surface.size).contains(pixel))
            return &surface;
    return nullptr;
}

QRect TUCatchScreenShow::loupeRect(const Surface& surface) const {
    const QPointF pointer = QPointF(*pick_ - surface.offset) / surface.ratio;
    return PickLoupeRect(pointer, surface.widget->size());
}

void TUCatchScreenShow::movePick(QPoint pixel) {
    pixel.setX(std::clamp(pixel.x(), 0, std::max(0, frozen_.width() - 1)));
    pixel.setY(std::clamp(pixel.y(), 0, std::max(0, frozen_.height() - 1)));
    const auto repaintLoupe = [this] {
        if (const Surface* surface = pick_ ? surfaceShowing(*pick_) : nullptr)
            surface->widget->update(loupeRect(*surface));
    };
    repaintLoupe();
    changeFigures([&] {
        sel_.move(pixel);
        pick_ = pixel;
    });
    repaintLoupe();
}

bool TUCatchScreenShow::pickKey(int key) {
    QPoint step;
    switch (key) {
    case Qt::Key_Left:
        step = {-1, 0};
        break;
    case Qt::Key_Right:
        step = {1, 0};
        break;
    case Qt::Key_Up:
        step = {0, -1};
        break;
    case Qt::Key_Down:
        step = {0, 1};
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (pick_)
            accept();
        return true;
    default:
        return false;
    }
    // The desktop does not move the pointer for the program: the crosshair moves by itself,
    // from the primary monitor's middle when the pointer has not been seen yet.
    if (pick_)
        movePick(*pick_ + step);
    else if (!surfaces_.empty())
        movePick(surfaces_.front().offset +
                 QPoint(surfaces_.front().size.width() / 2, surfaces_.front().size.height() / 2));
    return true;
}
