// Capturing on a desktop of several monitors on a real X server (one screen split with
// xrandr --setmonitor, see with-monitors.sh): the overlay freezes every monitor, a selection on
// another monitor than the primary one, or across two, gives exactly those screen pixels and
// their true screen rectangle, also when the monitors have different scale factors.

#include "CaptureDriver.h"
#include "CoordinateReadout.h"
#include "GuiTestSupport.h"
#include "Platform.h"
#include "PreviewImage.h"
#include "X11Desk.h"
#include "frmMain.h"

#include <QLabel>
#include <QScreen>
#include <QSet>

namespace {

// Every pixel of the card differs from every other, so a shifted or mirrored copy shows.
QImage cardPicture() {
    QImage img(256, 256, QImage::Format_RGB888);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            img.setPixel(x, y, qRgb(x, y, 0xA5));
    return img;
}

int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

QRect unite(const std::vector<QRect>& rects) {
    QRect all;
    for (const QRect& r : rects)
        all |= r;
    return all;
}

} // namespace

class CaptureMonitorsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        desktop = platform::CreatePlatform();
        monitors = desktop->monitorRects();
        QVERIFY2(monitors.size() >= 2, "the desktop has only one monitor");
        QVERIFY2(QGuiApplication::screens().size() >= 2, "the toolkit sees only one screen");
        second = monitors[1];
        // Cards of known pixels: one well inside the second monitor, and one on the primary
        // monitor at the border with the second.
        border = second.intersected(monitors[0].adjusted(-1, -1, 1, 1));
        sideBySide = border.height() > border.width();
        const QPoint atBorder = sideBySide ? QPoint(monitors[0].left(), border.top() + 30)
                                           : QPoint(border.left() + 30, monitors[0].top());
        cards.push_back(
            std::make_unique<ColourCard>(cardPicture(), second.topLeft() + QPoint(40, 30)));
        cards.push_back(std::make_unique<ColourCard>(cardPicture(), atBorder));
        for (auto& card : cards)
            QVERIFY(card->showAndWait());
        form = std::make_unique<TFormMain>(*desktop);
        QVERIFY(ShowActive(*form));
        QTest::qWait(300);
        driver.mainWindow = form.get();
    }
    void init() { QVERIFY(MovePointer(monitors[0].center())); }
    void cleanupTestCase() {
        form.reset();
        cards.clear();
        desktop.reset();
    }

    void theOverlayCoversEveryMonitor() {
        std::vector<QRect> covered;
        QSet<qreal> ratios;
        QSize frozen;
        driver.arm([&](TUCatchScreenShow& overlay) {
            frozen = overlay.frozenPicture().size();
            for (QWidget* window : overlay.monitorWindows()) {
                QTRY_VERIFY(window->isVisible() && window->windowHandle()->isExposed());
                const qreal ratio = window->devicePixelRatio();
                ratios.insert(ratio);
                covered.push_back(
                    QRect(window->geometry().topLeft(), (QSizeF(window->size()) * ratio).toSize()));
            }
            QVERIFY(Xdotool({"key", "Escape"}));
            QTRY_VERIFY(!overlay.isVisible());
        });
        QVERIFY(Xdotool({"key", "ctrl+q"}));
        QTRY_VERIFY(driver.ran);
        QVERIFY(!driver.leftOpen);
        QCOMPARE(frozen, unite(monitors).size());
        QCOMPARE(covered, monitors);
        // Asked for monitors of different scales, the toolkit paints them so.
        if (qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"))
            QCOMPARE(ratios.size(), 2);
    }

    void aSelectionGivesThoseScreenPixelsAndItsScreenRectangle_data() {
        QTest::addColumn<QRect>("wanted");
        // Odd corners and sizes, so that a scaled monitor cannot hit them by halving.
        QTest::newRow("on the second monitor")
            << QRect(second.topLeft() + QPoint(101, 83), QSize(37, 23));
        // From the second monitor over the border onto the primary one.
        const QPoint at = sideBySide ? QPoint(border.left() - 17, border.top() + 61)
                                     : QPoint(border.left() + 61, border.top() - 17);
        QTest::newRow("across the border") << QRect(at, sideBySide ? QSize(35, 21) : QSize(21, 35));
    }
    void aSelectionGivesThoseScreenPixelsAndItsScreenRectangle() {
        QFETCH(QRect, wanted);
        QVERIFY(!wanted.intersected(form->frameGeometry()).isValid());
        const QImage expected = desktop->grabScreen(wanted);
        // A card lies there: a wrong place or a copy of the wrong monitor shows.
        QVERIFY(distinctColours(expected) > 100);
        driver.arm([&](TUCatchScreenShow& overlay) {
            QTRY_VERIFY(overlay.hasKeyboard());
            DragWithButton(1, wanted.topLeft(), wanted.bottomRight() + QPoint(1, 1));
            QTRY_COMPARE(overlay.selectionState().SelectState, SelectPhase::Selected);
            DoubleClick(1);
            QTRY_VERIFY(!overlay.isVisible());
        });
        QVERIFY(Xdotool({"key", "ctrl+q"}));
        QTRY_VERIFY(driver.ran);
        QVERIFY(!driver.leftOpen);
        QTRY_VERIFY(form->isVisible() && form->windowHandle()->isExposed());
        QCOMPARE(form->imgpreview->picture(), expected);
        QCOMPARE(form->coordinates().capturedRect(), wanted);
        const QString shown = form->coordinates().lblCaptureRect->text();
        QVERIFY2(
            shown.contains(QStringLiteral("%1,%2").arg(wanted.left()).arg(wanted.top())) &&
                shown.contains(QStringLiteral("%1,%2").arg(wanted.right()).arg(wanted.bottom())),
            qPrintable(shown));
    }

    void theProbeShowsThePointerOnTheSecondMonitor() {
        const QPoint at = second.topLeft() + QPoint(7, 5);
        QVERIFY(MovePointer(at));
        form->tmr1Timer();
        QCOMPARE(form->coordinates().lblPointerPos->text(),
                 QStringLiteral("坐标：%1,%2").arg(at.x()).arg(at.y()));
    }

private:
    std::unique_ptr<platform::Platform> desktop;
    std::vector<QRect> monitors;
    QRect second;
    // Where the second monitor meets the primary one, and whether it lies beside or above it.
    QRect border;
    bool sideBySide = true;
    std::vector<std::unique_ptr<ColourCard>> cards;
    std::unique_ptr<TFormMain> form;
    CaptureDriver driver;
};

ZERITH_GUI_TEST_MAIN(CaptureMonitorsTest)
#include "test_capture_monitors_x11.moc"
