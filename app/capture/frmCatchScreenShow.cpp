#include "frmCatchScreenShow.h"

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

// ---- selection state ----

void CatchSelection::start() {
    *this = CatchSelection{};
    SelectState = SelectPhase::Following;
    ShowCross = true;
}

void CatchSelection::move(QPoint pos) {
    if (IsDragging) {
        MoveX = pos.x();
        MoveY = pos.y();
    } else if (ShowCross) {
        CrossX = pos.x();
        CrossY = pos.y();
    }
}

bool CatchSelection::press(QPoint pos) {
    if (IsDragging || SelectState != SelectPhase::Following)
        return false;
    ShowCross = false;
    StartX = MoveX = pos.x();
    StartY = MoveY = pos.y();
    IsDragging = true;
    SelectState = SelectPhase::Dragging;
    return true;
}

bool CatchSelection::release(QPoint pos) {
    if (!IsDragging)
        return false;
    EndX = pos.x();
    EndY = pos.y();
    IsDragging = false;
    SelectState = SelectPhase::Selected;
    return true;
}

namespace {
QRect orderedRect(int x1, int y1, int x2, int y2) {
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    return QRect(left, top, std::max(x1, x2) - left, std::max(y1, y2) - top);
}
} // namespace

QRect CatchSelection::selection() const {
    return orderedRect(StartX, StartY, EndX, EndY);
}

std::optional<QPoint> CatchSelection::cross() const {
    if (!ShowCross || (CrossX == -1 && CrossY == -1))
        return std::nullopt;
    return QPoint(CrossX, CrossY);
}

std::optional<QRect> CatchSelection::band() const {
    if (SelectState == SelectPhase::Following)
        return std::nullopt;
    return orderedRect(StartX, StartY, MoveX, MoveY);
}

// ---- figures ----

std::vector<QRect> crosshairStrips(QPoint at, QSize size) {
    std::vector<QRect> strips;
    const bool rowInside = at.y() >= 0 && at.y() < size.height();
    const bool columnInside = at.x() >= 0 && at.x() < size.width();
    if (rowInside)
        strips.emplace_back(0, at.y(), size.width(), 1);
    if (columnInside) {
        if (!rowInside) {
            strips.emplace_back(at.x(), 0, 1, size.height());
        } else {
            // Leave out the crossing: the row already inverts it once.
            if (at.y() > 0)
                strips.emplace_back(at.x(), 0, 1, at.y());
            if (at.y() + 1 < size.height())
                strips.emplace_back(at.x(), at.y() + 1, 1, size.height() - at.y() - 1);
        }
    }
    return strips;
}

std::vector<QRect> outlineStrips(const QRect& rect) {
    std::vector<QRect> strips;
    if (rect.width() <= 0 || rect.height() <= 0)
        return strips;
    const int l = rect.x(), t = rect.y(), w = rect.width(), h = rect.height();
    strips.emplace_back(l, t, w, 1);
    if (h > 1)
        strips.emplace_back(l, t + h - 1, w, 1);
    if (h > 2) {
        strips.emplace_back(l, t + 1, 1, h - 2);
        if (w > 1)
            strips.emplace_back(l + w - 1, t + 1, 1, h - 2);
    }
    return strips;
}

// ---- the overlay window ----

namespace {
// How often and how long to retry the keyboard grab: right after the window maps the server
// may still refuse it (not viewable yet, or another client's grab is ending).
constexpr int keyboardRetryMs = 20;
constexpr int keyboardRetryCount = 50;

constexpr Qt::WindowFlags SurfaceFlags =
    Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;

// The toolkit's screen for a monitor: the one that starts at the monitor's top-left pixel
// (screens keep their device-pixel origin in logical coordinates; only sizes are scaled).
const QScreen* ScreenAt(QPoint deviceTopLeft) {
    for (const QScreen* candidate : QGuiApplication::screens())
        if (candidate->geometry().topLeft() == deviceTopLeft)
            return candidate;
    return nullptr;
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

TUCatchScreenShow::TUCatchScreenShow(platform::Platform& platform, QWidget* parent)
    : QDialog(parent, Qt::Dialog | SurfaceFlags), platform_(platform) {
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

    // Each window covers exactly its monitor, in its own logical pixels.
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const QRect& monitor = monitors[i];
        const QScreen* screen = ScreenAt(monitor.topLeft());
        if (!screen)
            screen = primary;
        const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
        QWidget* widget = this;
        if (i > 0) {
            panes_.push_back(std::make_unique<CapturePane>(*this));
            widget = panes_.back().get();
        }
        const QSizeF logical = QSizeF(monitor.size()) / ratio;
        widget->setGeometry(QRect(monitor.topLeft(), logical.toSize()));
        widget->setCursor(Qt::CrossCursor);
        surfaces_.push_back({widget, monitor.topLeft() - origin_, ratio});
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
    // From here on the painter speaks pixels of the frozen picture.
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
