/*
 * Fits a window of fixed layout to the screen and scrolls its contents where they do not fit.
 * fitTo() chooses the window's size; relayout() works from the size it really has, sets up the
 * scroll bars and passes spare room to stretch_. Scrolling moves the child widgets themselves, and
 * offset_ records how far. The event filter drives all this, and for a short time after each show
 * a timer watches for a window frame that arrives late.
 */
#include "ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

ScreenFit::ScreenFit(QWidget& window, QSize layoutSize, const LayoutStretch::Controls& stretch)
    : QObject(&window), window_(window), layoutSize_(layoutSize), stretch_(window, stretch) {
    horizontal = new QScrollBar(Qt::Horizontal, &window);
    horizontal->setObjectName(QStringLiteral("screenFitHorizontal"));
    vertical = new QScrollBar(Qt::Vertical, &window);
    vertical->setObjectName(QStringLiteral("screenFitVertical"));
    for (QScrollBar* bar : {horizontal, vertical}) {
        bar->hide();
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this,
                [this] { scrollTo(QPoint(horizontal->value(), vertical->value())); });
    }
    // The filter is installed after this first resize, so that the resize does not run relayout()
    // yet.
    window.setMinimumSize(layoutSize);
    window.resize(layoutSize);
    window.installEventFilter(this);
    // 40 ticks of 50 ms: a late frame is looked for during about two seconds after a show.
    settle_.setInterval(50);
    connect(&settle_, &QTimer::timeout, this, [this] {
        refitWhenFramed();
        if (++settleTicks_ >= 40)
            settle_.stop();
    });
    // The signal covers the whole application: `now` is null when the focus leaves it, and may
    // belong to another window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == &window_)
            reveal(now);
    });
}

QSize ScreenFit::frameExtra() const {
    // Known once a window manager has framed the window; nothing before.
    return window_.frameGeometry().size() - window_.geometry().size();
}

void ScreenFit::fitTo(const QScreen& screen) {
    if (fitting_)
        return;
    // The resize below can reach eventFilter() at once; the flag keeps it from laying out halfway
    // through the fit.
    fitting_ = true;
    extraUsed_ = frameExtra();
    fitted_ = true;
    // The room for the client area, without the frame.
    const QSize room = screen.availableGeometry().size() - extraUsed_;
    const int bar = window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, horizontal);
    // A scroll bar takes room that may in turn make the other one necessary.
    bool needH = layoutSize_.width() > room.width();
    bool needV = layoutSize_.height() > room.height();
    // With a layout of 800 x 600, a bar of 16 and room for 810 x 580, the height needs a vertical
    // bar; 800 + 16 is then more than 810, so the horizontal bar is needed too.
    needH = needH || (needV && layoutSize_.width() + bar > room.width());
    needV = needV || (needH && layoutSize_.height() + bar > room.height());
    const QSize client(
        std::max(1, std::min(room.width(), layoutSize_.width() + (needV ? bar : 0))),
        std::max(1, std::min(room.height(), layoutSize_.height() + (needH ? bar : 0))));
    // The window may grow from there, never shrink below it.
    window_.setMinimumSize(client);
    // The minimum has to be lowered before this, or the earlier one, the whole layout, would hold
    // the window at its size.
    window_.resize(client);
    // Lets refitWhenFramed() tell this size from one set since.
    fittedSize_ = client;
    // Called directly, as the filter skips resizes during a fit and an unchanged size sends none.
    relayout();
    fitting_ = false;
}

void ScreenFit::relayout() {
    const QSize client = window_.size();
    const int bar = window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, horizontal);
    bool needH = layoutSize_.width() > client.width();
    bool needV = layoutSize_.height() > client.height();
    needH = needH || (needV && layoutSize_.width() + bar > client.width());
    needV = needV || (needH && layoutSize_.height() + bar > client.height());
    // What is left for the contents: a client of 810 x 580 with both bars of 16 shows 794 x 564.
    const QSize view(client.width() - (needV ? bar : 0), client.height() - (needH ? bar : 0));

    horizontal->setVisible(needH);
    vertical->setVisible(needV);
    horizontal->setGeometry(0, client.height() - bar, view.width(), bar);
    vertical->setGeometry(client.width() - bar, 0, bar, view.height());
    // The range is the part of the layout out of view: 800 wide in a view of 794 gives 0 to 6. A
    // range that shrinks below the current value lowers it, and valueChanged then scrolls the
    // contents back.
    horizontal->setRange(0, needH ? std::max(0, layoutSize_.width() - view.width()) : 0);
    vertical->setRange(0, needV ? std::max(0, layoutSize_.height() - view.height()) : 0);
    horizontal->setPageStep(std::max(1, view.width()));
    vertical->setPageStep(std::max(1, view.height()));
    horizontal->setSingleStep(20);
    vertical->setSingleStep(20);
    // The bars are siblings of the controls and would otherwise be covered by those lying above
    // them.
    horizontal->raise();
    vertical->raise();
    scrollTo(QPoint(horizontal->value(), vertical->value()));
    // Comes after the scrolling, so that offset_ matches where the controls now stand. Negative
    // differences are taken as 0 there.
    stretch_.stretchTo(view - layoutSize_, offset_);
    window_.update();
}

void ScreenFit::centreOn(const QScreen& screen) {
    QRect frame = window_.frameGeometry();
    frame.moveCenter(screen.availableGeometry().center());
    window_.move(frame.topLeft());
    keepOnScreen(screen);
}

void ScreenFit::keepOnScreen(const QScreen& screen) {
    const QRect area = screen.availableGeometry();
    QRect frame = window_.frameGeometry();
    // The top-left corner (the title bar) stays reachable even when nothing else fits.
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    // Left and top come last so that they win: in an area from 0 to 999, a frame 1200 wide is
    // first moved to -200 by its right edge, then back to 0.
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    if (frame.topLeft() != window_.frameGeometry().topLeft())
        window_.move(frame.topLeft());
}

void ScreenFit::scrollTo(QPoint wanted) {
    const QPoint limited(std::clamp(wanted.x(), 0, horizontal->maximum()),
                         std::clamp(wanted.y(), 0, vertical->maximum()));
    // A changed value calls this function again through valueChanged. The inner call moves the
    // contents and updates offset_, so the outer one finds nothing left to do; an unchanged value
    // sends no signal, which ends the recursion.
    horizontal->setValue(limited.x());
    vertical->setValue(limited.y());
    if (limited == offset_)
        return;
    // Contents move against the scrolling: from offset 0 to 30 they go by -30.
    const QPoint delta = offset_ - limited;
    offset_ = limited;
    moveContents(delta);
    window_.update();
}

void ScreenFit::moveContents(QPoint delta) {
    for (QWidget* child : window_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Child windows such as dialogs have positions on the screen, not in the layout, and the
        // bars stay at the edges.
        if (child->isWindow() || child == horizontal || child == vertical)
            continue;
        child->move(child->pos() + delta);
    }
}

void ScreenFit::reveal(QWidget* focused) {
    if (!horizontal->isVisible() && !vertical->isVisible())
        return;
    // A hidden bar still has a geometry, so its position counts only while it is visible.
    const QRect view(0, 0, vertical->isVisible() ? vertical->x() : window_.width(),
                     horizontal->isVisible() ? horizontal->y() : window_.height());
    const QRect at(focused->mapTo(&window_, QPoint(0, 0)), focused->size());
    if (view.contains(at))
        return;
    // `at` already includes the current scrolling, so the overhang is added to the offset: a right
    // edge at 820 in a view ending at 793 adds 27.
    QPoint wanted = offset_;
    if (at.right() > view.right())
        wanted.rx() += at.right() - view.right();
    if (at.left() < view.left())
        wanted.rx() -= view.left() - at.left();
    if (at.bottom() > view.bottom())
        wanted.ry() += at.bottom() - view.bottom();
    if (at.top() < view.top())
        wanted.ry() -= view.top() - at.top();
    scrollTo(wanted);
}

void ScreenFit::refitWhenFramed() {
    // The window manager framed the window after it was fitted: fit again with the frame. Later
    // changes of the desktop (monitors added or rearranged) leave the window as it is.
    QScreen* screen = window_.screen();
    // A size other than the last fitted one, or a maximized or full-screen window, is left alone.
    const bool chosen = window_.size() != fittedSize_ ||
                        (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    if (screen && fitted_ && !fitting_ && !chosen && window_.isVisible() &&
        frameExtra() != extraUsed_) {
        // Stores the new frame size in extraUsed_, so the same frame does not cause another fit.
        fitTo(*screen);
        keepOnScreen(*screen);
    }
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        settleTicks_ = 0;
        settle_.start();
        // Does nothing on the first show, when nothing has been fitted yet; it serves the later
        // ones.
        refitWhenFramed();
        // The first time it shows, the window fits the primary screen and sits in its middle.
        if (!shownOnce_) {
            shownOnce_ = true;
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                fitTo(*screen);
                centreOn(*screen);
            }
        }
        break;
    case QEvent::Move:
        // Only while settling, so that dragging the window later does not fit it again.
        if (settle_.isActive())
            refitWhenFramed();
        break;
    case QEvent::Resize:
        if (!fitting_)
            relayout();
        break;
    case QEvent::Wheel:
        // A wheel turn that no control took scrolls the window.
        if (vertical->isVisible()) {
            // The bar turns the event into a new value, which scrolls through scrollTo();
            // returning true keeps the window from handling it as well.
            QApplication::sendEvent(vertical, event);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
