// The window's edges on a real Windows desktop (under wine) at the run's pixel density (see
// CMakeLists.txt: 100, 125, 150 and 175 %), read from the screen's own pixels: every group box's
// frame is drawn on all four sides where the box puts it, and below the layout the client shows
// only the layout's margin in the window's colour, nothing more.

#include "GuiTestSupport.h"
#include "Platform.h"
#include "ScreenFit.h"
#include "frmMain.h"

#include <QGroupBox>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <cmath>

namespace {

// A device row or column as the window's frame lines cover it: from the device pixel where the
// logical line starts to where it ends, one pixel of rounding either way.
struct Span {
    int first;
    int last;
};

Span deviceSpan(int logical, qreal ratio) {
    return {int(std::lround(logical * ratio)) - 1, int(std::lround((logical + 1) * ratio))};
}

} // namespace

class WindowEdgesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        desktop = platform::CreatePlatform();
        boxes = std::make_unique<RecordingPrompts>();
        form = std::make_unique<TFormMain>(*desktop);
        QVERIFY(ShowActive(*form));
        QTest::qWait(300);
        // The run's scale, as the test command sets it.
        QCOMPARE(form->devicePixelRatio(),
                 qEnvironmentVariable("ZERITH_TEST_SCALE", QStringLiteral("1")).toDouble());
    }
    void cleanupTestCase() {
        form.reset();
        boxes.reset();
        desktop.reset();
    }

    void everyGroupFrameShowsOnAllFourSides_data() {
        QTest::addColumn<QString>("box");
        for (const char* name : {"grp1", "grp2", "grp3", "grp4"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyGroupFrameShowsOnAllFourSides() {
        QFETCH(QString, box);
        const auto* group = form->findChild<QGroupBox*>(box);
        QVERIFY(group);
        const QImage shot = grab();
        const qreal ratio = form->devicePixelRatio();
        const QRect frame = frameInWindow(*group);
        const QRect title = titleInWindow(*group);
        if (!shownArea().contains(frame))
            QSKIP("the screen is too small at this scale to show the whole box");

        // Each side along the middle of its length (the top one right of the title), where no
        // control inside the box comes near the frame.
        const auto across = [&](int from, int to) {
            const int a = int(std::lround(from * ratio)), b = int(std::lround(to * ratio));
            const int margin = (b - a) / 5;
            return std::pair{a + margin, b - margin};
        };
        const auto [left, right] = across(frame.left(), frame.right());
        const auto [rightOfTitle, topRight] = across(title.right() + 1, frame.right());
        const auto [top, bottom] = across(frame.top(), frame.bottom());
        QStringList missing;
        if (!rowLine(shot, deviceSpan(frame.bottom(), ratio), left, right))
            missing << QStringLiteral("bottom");
        if (!rowLine(shot, deviceSpan(frame.top(), ratio), rightOfTitle, topRight))
            missing << QStringLiteral("top");
        if (!columnLine(shot, deviceSpan(frame.left(), ratio), top, bottom))
            missing << QStringLiteral("left");
        if (!columnLine(shot, deviceSpan(frame.right(), ratio), top, bottom))
            missing << QStringLiteral("right");
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 at %2 %: no frame line on the %3")
                                                   .arg(box)
                                                   .arg(qRound(ratio * 100))
                                                   .arg(missing.join(QStringLiteral(", ")))));
    }

    // The client area holds the layout and no more: its device height is the layout's, and
    // the rows under the lowest frame show the window's colour only.
    void belowTheLayoutOnlyItsMargin() {
        if (shownArea() != form->rect())
            QSKIP("the screen is too small at this scale for the whole layout");
        const QImage shot = grab();
        const qreal ratio = form->devicePixelRatio();
        QVERIFY2(std::abs(shot.height() - form->height() * ratio) < 1,
                 qPrintable(QStringLiteral("client %1 device rows for %2 logical")
                                .arg(shot.height())
                                .arg(form->height())));
        int lowest = 0;
        for (const char* name : {"grp1", "grp2", "grp3", "grp4"})
            lowest = std::max(lowest, frameInWindow(*form->findChild<QGroupBox*>(name)).bottom());
        const int firstFree = deviceSpan(lowest, ratio).last + 1;
        const int margin = form->height() - 1 - lowest;
        QVERIFY(std::abs(shot.height() - firstFree - margin * ratio) <= 1.5);
        const QRgb background = form->palette().color(QPalette::Window).rgb();
        for (int y = firstFree; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != background)
                    QFAIL(qPrintable(QStringLiteral("device pixel %1,%2 under the layout is %3, "
                                                    "not the window's %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(shot.pixel(x, y) & 0xFFFFFF, 6, 16)
                                         .arg(background & 0xFFFFFF, 6, 16)));
    }

private:
    // The part of the client area that shows the layout: all of it, unless the screen is too
    // small for it and it scrolls.
    QRect shownArea() const {
        const ScreenFit& fit = form->screenFit();
        QRect shown = form->rect();
        if (fit.vertical->isVisible())
            shown.setRight(fit.vertical->x() - 1);
        if (fit.horizontal->isVisible())
            shown.setBottom(fit.horizontal->y() - 1);
        return shown;
    }
    // The client area's device pixels as the screen shows them.
    QImage grab() const {
        QTest::qWait(100);
        const QImage shot = form->screen()->grabWindow(form->winId()).toImage();
        return shot.convertToFormat(QImage::Format_RGB32);
    }

    static QStyleOptionGroupBox option(const QGroupBox& group) {
        QStyleOptionGroupBox opt;
        opt.initFrom(&group);
        opt.text = group.title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        opt.textAlignment = group.alignment();
        return opt;
    }
    QRect frameInWindow(const QGroupBox& group) const {
        const QStyleOptionGroupBox opt = option(group);
        const QRect frame = group.style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                          QStyle::SC_GroupBoxFrame, &group);
        return frame.translated(group.mapTo(form.get(), QPoint(0, 0)));
    }
    QRect titleInWindow(const QGroupBox& group) const {
        const QStyleOptionGroupBox opt = option(group);
        const QRect title = group.style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                          QStyle::SC_GroupBoxLabel, &group);
        return title.translated(group.mapTo(form.get(), QPoint(0, 0)));
    }

    // Whether a frame colour (darker than the window's) fills one of the rows `rows` from
    // column `from` to `to`, or one of the columns from row `from` to `to`.
    bool lineColour(QRgb pixel) const {
        return qGray(pixel) + 16 <= qGray(form->palette().color(QPalette::Window).rgb());
    }
    bool rowLine(const QImage& shot, Span rows, int from, int to) const {
        for (int y = std::max(0, rows.first); y <= std::min(shot.height() - 1, rows.last); ++y) {
            bool whole = true;
            for (int x = from; x <= to && whole; ++x)
                whole = lineColour(shot.pixel(x, y));
            if (whole)
                return true;
        }
        return false;
    }
    bool columnLine(const QImage& shot, Span columns, int from, int to) const {
        for (int x = std::max(0, columns.first); x <= std::min(shot.width() - 1, columns.last);
             ++x) {
            bool whole = true;
            for (int y = from; y <= to && whole; ++y)
                whole = lineColour(shot.pixel(x, y));
            if (whole)
                return true;
        }
        return false;
    }

    std::unique_ptr<platform::Platform> desktop;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> form;
};

ZERITH_GUI_TEST_MAIN(WindowEdgesTest)
#include "test_window_edges.moc"
