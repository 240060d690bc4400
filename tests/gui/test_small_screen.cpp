// The window on a screen whose available area is smaller than the window: it shrinks to fit
// with its whole frame on the screen, its contents scroll so that every control can be reached,
// and every control keeps its pixel size and its place among the others. Run on a small screen
// (see CMakeLists.txt): offscreen, and on a virtual X server at 125 % under a window manager.

#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "ScreenFit.h"
#include "frmMain.h"

#include <QScreen>
#include <QScrollBar>

class SmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        form = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*form));
        const QScreen* screen = form->screen();
        QVERIFY(screen);
        available = screen->availableGeometry();
        QVERIFY2(available.height() < 622 || available.width() < 900, "the screen is not small");
        // A window manager frames the window a moment after it is shown.
        QTRY_VERIFY2(available.contains(form->frameGeometry()),
                     qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                    .arg(form->frameGeometry().x())
                                    .arg(form->frameGeometry().y())
                                    .arg(form->frameGeometry().width())
                                    .arg(form->frameGeometry().height())));
    }
    void cleanup() { form.reset(); }

    void theWholeFrameIsOnTheScreen() {
        QVERIFY(form->height() < 622 || form->width() < 900);
        QVERIFY(form->screenFit().vertical->isVisible() ||
                form->screenFit().horizontal->isVisible());
        // Shown again (after a capture, say), it stays where it was.
        form->hide();
        form->show();
        QTRY_VERIFY(available.contains(form->frameGeometry()));
    }

    void scrollingReachesEveryControlAtItsOwnSize() {
        ScreenFit& fit = form->screenFit();
        const QRect view(0, 0, fit.vertical->isVisible() ? fit.vertical->x() : form->width(),
                         fit.horizontal->isVisible() ? fit.horizontal->y() : form->height());
        const auto at = [&](QWidget* w) {
            return QRect(w->mapTo(form.get(), QPoint()), w->size());
        };
        // The layout as designed, seen through the scrolled view.
        const std::vector<std::pair<QWidget*, QRect>> layout = {
            {form->grp1, QRect(0, 0, 600, 200)},     {form->grp2, QRect(0, 200, 600, 250)},
            {form->grp3, QRect(0, 456, 600, 161)},   {form->grp4, QRect(606, 351, 291, 266)},
            {form->edtrgb, QRect(671, 320, 66, 21)}, {form->pnl1, QRect(743, 315, 122, 30)},
        };
        for (const QPoint& corner : {QPoint(0, 0), QPoint(10000, 10000)}) {
            fit.scrollTo(corner);
            for (const auto& [widget, designed] : layout)
                QCOMPARE(at(widget), designed.translated(-fit.offset()));
        }
        // At the far corner the bottom and right edges of the layout are in view.
        QCOMPARE(fit.offset(),
                 QPoint(std::max(0, 900 - view.width()), std::max(0, 622 - view.height())));
        QVERIFY(view.contains(at(form->grp3)));
        QVERIFY(view.contains(at(form->grp4)));
        fit.scrollTo(QPoint(0, 0));
        QVERIFY(view.contains(at(form->btn1)));
    }

    void aFocusedControlIsScrolledIntoView() {
        ScreenFit& fit = form->screenFit();
        fit.scrollTo(QPoint(0, 0));
        form->edtB->setFocus();
        form->mmo1->setFocus();
        const QRect memo(form->mmo1->mapTo(form.get(), QPoint()), form->mmo1->size());
        const QRect view(0, 0, fit.vertical->isVisible() ? fit.vertical->x() : form->width(),
                         fit.horizontal->isVisible() ? fit.horizontal->y() : form->height());
        QVERIFY(view.contains(memo));
    }

    void theMagnifierIsPaintedWhereItsSquareIsShown() {
        if (form->devicePixelRatio() != 1.0)
            QSKIP("pixels of a scaled window are not whole layout pixels");
        form->tmr1Timer();
        ScreenFit& fit = form->screenFit();
        fit.scrollTo(QPoint(10000, 10000));
        const QImage shot = form->grab().toImage();
        // The red frame's top-left corner (750, 150) of the layout.
        const QPoint corner = QPoint(750, 150) - fit.offset();
        QCOMPARE(QColor(shot.pixel(corner)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(corner + QPoint(15, 15))), QColor(Qt::red));
    }

private:
    platform::FakePlatform desktop;
    std::unique_ptr<TFormMain> form;
    QRect available;
};

ZERITH_GUI_TEST_MAIN(SmallScreenTest)
#include "test_small_screen.moc"
