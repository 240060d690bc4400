/*
 * Freezes the primary screen into a picture, shows it as a covering dialog and lets the user drag
 * a rectangle, which a double-click cuts out as the result. run() grabs the picture and resets the
 * selection before the dialog opens. Mouse events become device pixels of that picture and drive
 * CatchSelection, which goes from Following through Dragging to Selected and says which figures to
 * draw. Painting inverts those figures over the clean picture, and changeFigures() repaints only
 * where they changed.
 */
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

// A drag moves only the band's far corner; the cross follows the pointer until a press hides it.
// After the release neither changes.
void CatchSelection::move(QPoint pos) {
    if (IsDragging) {
        MoveX = pos.x();
        MoveY = pos.y();
    } else if (ShowCross) {
        CrossX = pos.x();
        CrossY = pos.y();
    }
}

// Accepted only in Following, so the presses of the closing double-click leave a finished
// selection as it is; only start() allows a new one.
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
// Sizes are coordinate differences, not pixel counts: x from 10 to 14 gives width 4, columns 10 to
// 13. A click without a drag is therefore empty.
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

// Only Following suppresses the band, so the outline stays visible between the release and the
// double-click.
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
            // With y 40 in a height of 100 this part starts at 41 and is 59 long; on the last row
            // it would be empty.
            if (at.y() + 1 < size.height())
                strips.emplace_back(at.x(), at.y() + 1, 1, size.height() - at.y() - 1);
        }
    }
    return strips;
}

// The sides must not share a pixel, since one inverted twice would look untouched. A 5 x 4
// rectangle gives two rows of 5 and two columns of 2, 14 pixels in all; with height 1 only the top
// row remains.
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
// Together with the interval this gives up after about a second.
constexpr int keyboardRetryCount = 50;
} // namespace

TUCatchScreenShow::TUCatchScreenShow(platform::Platform& platform, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint),
      platform_(platform) {
    setObjectName(QStringLiteral("UCatchScreenShow"));
    setModal(true);
    // Without tracking, moves arrive only while a button is held, and the cross could not follow
    // the pointer.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    keyboardRetry_.setInterval(keyboardRetryMs);
    connect(&keyboardRetry_, &QTimer::timeout, this, &TUCatchScreenShow::tryGrabKeyboard);
}

int TUCatchScreenShow::run() {
    freezeScreen();
    return exec();
}

// Must run before the dialog is shown, or the overlay could end up in its own picture. The old
// result is dropped first, so a failed grab leaves no earlier capture behind.
void TUCatchScreenShow::freezeScreen() {
    sel_.start();
    result_ = QImage();
    windowMouse_.reset();
    const QRect device = platform_.primaryScreenRect();
    if (device.isEmpty())
        throw platform::ScreenError("the primary screen has no size");
    frozen_ = platform_.grabScreen(device).convertToFormat(QImage::Format_RGB888);
    origin_ = device.topLeft();

    // Cover exactly the frozen picture: the primary screen, in this window's logical pixels.
    // Screens keep their device-pixel origin in logical coordinates; only sizes are scaled.
    const QScreen* screen = nullptr;
    for (const QScreen* candidate : QGuiApplication::screens())
        if (candidate->geometry().topLeft() == device.topLeft())
            screen = candidate;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    pixelRatio_ = screen ? screen->devicePixelRatio() : 1.0;
    // At a ratio of 1.5 a 1920 x 1080 picture needs a 1280 x 720 window.
    const QSizeF logical = QSizeF(frozen_.size()) / pixelRatio_;
    setGeometry(QRect(device.topLeft(), logical.toSize()));
    setCursor(Qt::CrossCursor);
}

QPoint TUCatchScreenShow::picturePixel(const QMouseEvent* event) const {
    // Scaled, the widget's mouse positions are rounded to whole logical pixels, which cannot
    // name every device pixel; the window's own event still has the exact position.
    QPointF logical = event->position();
    // The stored position counts only if it belongs to this very event: same timestamp and type,
    // and at most one logical pixel away.
    if (windowMouse_ && windowMouse_->timestamp == event->timestamp() &&
        windowMouse_->type == event->type() &&
        (windowMouse_->position - logical).manhattanLength() <= 1.0)
        logical = windowMouse_->position;
    const QPointF p = logical * pixelRatio_;
    // A hair of slack, so that a device pixel divided by the scale and multiplied back stays
    // itself.
    constexpr double slack = 1e-6;
    // floor() rather than a plain cast, which would turn -0.5 into column 0 instead of -1.
    return QPoint(static_cast<int>(std::floor(p.x() + slack)),
                  static_cast<int>(std::floor(p.y() + slack)));
}

bool TUCatchScreenShow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            // The window gets the event before the widget does, so picturePixel() finds this
            // record already filled in.
            windowMouse_ = WindowMouse{mouse->type(), mouse->timestamp(), mouse->position()};
            break;
        }
        default:
            break;
        }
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

// Both the old and the new strips are marked dirty: the old ones have to be repainted to
// disappear.
template <typename Change> void TUCatchScreenShow::changeFigures(Change&& change) {
    const std::vector<QRect> before = figureStrips();
    change();
    const std::vector<QRect> after = figureStrips();
    if (before == after)
        return;
    QRegion dirty;
    // Rounded outwards: at a ratio of 1.5, device row 10 spans logical 6.67 to 7.33, so logical
    // rows 6 and 7 are updated.
    for (const auto* strips : {&before, &after})
        for (const QRect& r : *strips)
            dirty += QRectF(r.x() / pixelRatio_, r.y() / pixelRatio_, r.width() / pixelRatio_,
                            r.height() / pixelRatio_)
                         .toAlignedRect();
    update(dirty);
}

void TUCatchScreenShow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // From here on the painter's coordinates are device pixels of the picture, the unit the strips
    // use.
    painter.scale(1.0 / pixelRatio_, 1.0 / pixelRatio_);
    // The picture itself is never drawn on: each paint shows it clean and inverts the figures'
    // pixels on the way to the screen.
    for (const QRect& logical : event->region()) {
        const QRect r = QRectF(logical.x() * pixelRatio_, logical.y() * pixelRatio_,
                               logical.width() * pixelRatio_, logical.height() * pixelRatio_)
                            .toAlignedRect();
        // Rounding can carry the window past the picture: 1366 pixels at 1.5 become 911 logical
        // ones, which reach 1366.5. The widget is declared opaque, so that edge must be filled
        // too.
        if (!frozen_.rect().contains(r))
            painter.fillRect(r, Qt::black);
        painter.drawImage(r.topLeft(), frozen_, r);
    }
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    // Strips are passed whole; Qt clips the painter to the region being painted, so pixels outside
    // it are not inverted a second time.
    for (const QRect& strip : figureStrips())
        painter.fillRect(strip, Qt::black);
}

void TUCatchScreenShow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = picturePixel(event);
    changeFigures([&] { sel_.move(pos); });
}

void TUCatchScreenShow::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = picturePixel(event);
    changeFigures([&] { sel_.press(pos); });
}

void TUCatchScreenShow::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = picturePixel(event);
    bool ended = false;
    changeFigures([&] { ended = sel_.release(pos); });
    // Only the release that ends a drag changes the cursor; freezeScreen() sets the cross again
    // for the next run.
    if (ended)
        setCursor(Qt::SizeAllCursor);
}

void TUCatchScreenShow::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the left button accepts; the second press of any double-click starts nothing.
    if (event->button() != Qt::LeftButton || !sel_.canAccept())
        return;
    // An empty selection still closes the dialog as accepted, but with a null image as its result.
    const QRect r = sel_.selection();
    // Pixels beyond the frozen picture (a drag carried off the primary screen) come out black.
    result_ = r.isEmpty() ? QImage() : frozen_.copy(r);
    accept();
}

void TUCatchScreenShow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        reject();
}

void TUCatchScreenShow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The native window need not exist in the constructor, so the filter is installed here. On a
    // repeated show Qt moves an installed filter instead of adding it twice.
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    raise();
    activateWindow();
    setFocus();
    keyboardGrabbed_ = false;
    keyboardAttempts_ = 0;
    // This directs the program's own key events here; tryGrabKeyboard() then asks the window
    // system, as a window that bypasses the X11 window manager is not given the focus by it.
    grabKeyboard();
    tryGrabKeyboard();
    if (!keyboardGrabbed_)
        keyboardRetry_.start();
}

void TUCatchScreenShow::hideEvent(QHideEvent* event) {
    // Stopped first, so that no later tick takes the keyboard again for a hidden window.
    keyboardRetry_.stop();
    releaseKeyboard();
    keyboardGrabbed_ = false;
    QDialog::hideEvent(event);
}

// Called once directly from showEvent() and then by the timer. While the window is not exposed no
// grab is requested, but on X11 the try still counts towards the limit.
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
