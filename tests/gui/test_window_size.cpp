// The window larger than its layout, resized or maximised: the previews take the room, every
// other control keeps its size, nothing covers anything, and back at the layout's size every
// control is where the layout has it. Offscreen, at scale 1 and 1.5 (see CMakeLists.txt).

#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "LayoutChecks.h"
#include "PreviewImage.h"
#include "ScreenFit.h"
#include "frmMain.h"

#include <QScreen>
#include <QScrollBar>

#include <map>

namespace {

// Every control's place in the window.
std::map<QString, QRect> Places(const TFormMain& form) {
    // Keyed by object name, so two whole maps can be compared with QCOMPARE: a control that moved,
    // changed size, vanished or came up makes them differ. Of two controls with the same name, the
    // one met later replaces the earlier.
    std::map<QString, QRect> places;
    for (const QWidget* w : form.findChildren<QWidget*>()) {
        // The window() test leaves out children of the form that are windows of their own, whose
        // place is not in this layout. isVisibleTo asks whether the control would show if the form
        // did, so a hidden form still gives its full map.
        if (!w->objectName().isEmpty() && w->window() == &form && w->isVisibleTo(&form))
            places[w->objectName()] = QRect(w->mapTo(&form, QPoint(0, 0)), w->size());
    }
    return places;
}

} // namespace

class WindowSizeTest : public QObject {
    Q_OBJECT
private slots:
    // The tests reckon from 900 x 622 and from the places taken here, so the snapshot must come
    // after the form is shown and its size confirmed. A failed check here keeps the test function
    // from running.
    void init() {
        form = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*form));
        QCOMPARE(form->size(), QSize(900, 622));
        designed = Places(*form);
    }
    void cleanup() { form.reset(); }

    void theLayoutIsTheLeastSize() {
        QCOMPARE(form->minimumSize(), QSize(900, 622));
        form->resize(700, 500);
        // QWidget::resize raises a size below the minimum to the minimum, so the request for 700 x
        // 500 ends at 900 x 622 and nothing has to scroll.
        QCOMPARE(form->size(), QSize(900, 622));
        QVERIFY(!form->screenFit().vertical->isVisible());
        QCOMPARE(Places(*form), designed);
    }

    // The first row adds a single pixel each way, and the next two change one direction alone, so
    // a mix-up of dw and dh cannot cancel out. The heights 623, 901 and 1001 all add an odd number
    // of rows, which the two previews cannot share equally.
    void theRoomGoesToThePreviews_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("one pixel more") << QSize(901, 623);
        QTest::newRow("wider only") << QSize(1300, 622);
        QTest::newRow("taller only") << QSize(900, 901);
        QTest::newRow("both") << QSize(1500, 1001);
    }
    void theRoomGoesToThePreviews() {
        QFETCH(QSize, size);
        form->resize(size);
        QCOMPARE(form->size(), size);
        const int dw = size.width() - 900, dh = size.height() - 622;
        // The upper preview takes the odd row. For a height of 901, dh is 279, so top is 140 and
        // bottom 139; for 623 they are 1 and 0. Taking top as dh minus the other half keeps their
        // sum at exactly dh.
        const int top = dh - dh / 2, bottom = dh / 2;
        const std::map<QString, QRect> now = Places(*form);
        // Gives the rectangle a control should have now: its designed one moved by dx, dy and
        // enlarged by grow, growHeight. A name that the snapshot lacks makes at() throw instead of
        // comparing with an empty rectangle.
        const auto shifted = [&](const char* name, int dx, int dy, int grow, int growHeight) {
            const QRect d = designed.at(QLatin1String(name));
            return QRect(d.topLeft() + QPoint(dx, dy), d.size() + QSize(grow, growHeight));
        };
        QCOMPARE(now.at("imgpreview"), shifted("imgpreview", 0, 0, dw, top));
        // The lower preview starts top rows further down and grows by bottom, so its lower edge
        // moves by the whole dh. The two lists between the previews move by top alone.
        QCOMPARE(now.at("img2"), shifted("img2", 0, top, dw, bottom));
        QCOMPARE(now.at("btn1"), shifted("btn1", dw, 0, 0, 0));
        QCOMPARE(now.at("btn10"), shifted("btn10", dw, 0, 0, 0));
        QCOMPARE(now.at("lvys"), shifted("lvys", 0, top, 0, 0));
        QCOMPARE(now.at("lvps"), shifted("lvps", 0, top, 0, 0));
        QCOMPARE(now.at("edtrgb"), shifted("edtrgb", dw, 0, 0, 0));
        QCOMPARE(now.at("lblPreviewPos"), shifted("lblPreviewPos", dw, 0, 0, 0));
        // This column stands beside both previews, so it takes the whole extra height and not one
        // preview's share.
        QCOMPARE(now.at("grp4"), shifted("grp4", dw, 0, 0, dh));
        QCOMPARE(now.at("mmo1"), shifted("mmo1", dw, 0, 0, dh));
        // The bottom and right edges of the layout are the window's.
        QCOMPARE(now.at("grp3").bottom(), designed.at("grp3").bottom() + dh);
        QCOMPARE(now.at("grp4").right(), designed.at("grp4").right() + dw);
        QVERIFY(!form->screenFit().horizontal->isVisible());
        QVERIFY(!form->screenFit().vertical->isVisible());
        const QStringList overlapping = OverlappingControls(*form, CaptionText::NotMeasured);
        QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(QStringLiteral(", "))));

        // The magnifier moves with the column it heads.
        if (form->devicePixelRatio() == 1.0) {
            // The tick is called by hand so that the magnifier is drawn before the grab. The
            // points are logical coordinates while pixel() counts device pixels, which agree at
            // scale 1 alone.
            form->tmr1Timer();
            const QImage shot = form->grab().toImage();
            QCOMPARE(QColor(shot.pixel(QPoint(750 + dw, 150))), QColor(Qt::red));
            QCOMPARE(QColor(shot.pixel(QPoint(765 + dw, 165))), QColor(Qt::red));
        }

        // A capture the size of a screen shows as much more of itself as the room allows.
        form->imgpreview->setPicture(QImage(1920, 1080, QImage::Format_RGB32));
        const double dpr = form->devicePixelRatio();
        // The picture can be seen as far as the vertical scroll bar, or over the full width when
        // there is none. The 20 below is the room allowed for that bar: with 600 columns more, at
        // least 479 + 600 - 20 = 1059 must show.
        const int seen = form->imgpreview->verticalBar()->isVisible()
                             ? form->imgpreview->verticalBar()->x()
                             : form->imgpreview->width();
        QVERIFY(seen * dpr >= (479 + dw - 20) * dpr);

        form->resize(900, 622);
        const std::map<QString, QRect> back = Places(*form);
        // Walks the designed places instead of comparing whole maps, so a named child that came up
        // with the large picture does no harm, while a missing or displaced control fails under
        // its own name.
        for (const auto& [name, place] : designed)
            QVERIFY2(back.count(name) && back.at(name) == place, qPrintable(name));
    }

    void maximisedAndBack() {
        form->showMaximized();
        const QSize room = form->screen()->availableGeometry().size();
        // The state and size may change only once events are handled, hence the QTRY forms, which
        // keep the event loop running until they hold or time out. The screen must be larger than
        // 900 x 622 for the next wait to succeed.
        QTRY_VERIFY(form->isMaximized());
        QTRY_VERIFY(form->width() > 900 && form->height() > 622);
        QVERIFY(form->frameGeometry().width() <= room.width());
        QCOMPARE(form->imgpreview->width(), 479 + form->width() - 900);
        const QStringList overlapping = OverlappingControls(*form, CaptionText::NotMeasured);
        QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(QStringLiteral(", "))));
        form->showNormal();
        QTRY_COMPARE(form->size(), QSize(900, 622));
        QCOMPARE(Places(*form), designed);
        // Hidden and shown again (as for a capture), it keeps the size the user gave it.
        form->resize(1000, 700);
        form->hide();
        form->show();
        // Gives events posted by hide and show time to run, so that a late change of size is
        // caught by the check below.
        QTest::qWait(200);
        QCOMPARE(form->size(), QSize(1000, 700));
    }

private:
    // Declared before the form, which is built on a reference to it, so that it is destroyed after
    // the form.
    platform::FakePlatform desktop;
    std::unique_ptr<TFormMain> form;
    std::map<QString, QRect> designed;
};

ZERITH_GUI_TEST_MAIN(WindowSizeTest)
#include "test_window_size.moc"
