// The whole picture in the previews: scrolling, zooming (Ctrl and the wheel, the keys), the
// match image in step with the picture, and picking, region selection and the target at
// every zoom and scroll, in exact picture pixels; the target framed on both previews.

#include "ColourListModel.h"
#include "CoordinateReadout.h"
#include "DeviationListModel.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "MatchTarget.h"
#include "PreviewImage.h"
#include "ScreenFit.h"
#include "frmMain.h"

#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Every pixel its own colour.
QRgb colourAt(int x, int y) {
    // Colours stay distinct while x and y are both below 4096: the low bytes go to red and green,
    // and the blue byte holds the two remaining four-bit parts. Pixel (1919, 1079) is 7·256+127,
    // 4·256+55 and so becomes 7F3774. Wider pictures repeat colours and can only serve checks of
    // size and zoom.
    return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8));
}

QImage numbered(QSize size) {
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, colourAt(x, y));
    return image;
}

// Matches the form of the colour list's entries. The alpha byte that qRgb sets to FF is masked
// off, or the text would have eight digits; padding keeps leading zeros.
std::string hex(QRgb rgb) {
    return QStringLiteral("%1")
        .arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .toUpper()
        .toStdString();
}

// Either dash colour is accepted, so the check does not depend on where along the frame a dash
// begins. Alpha is forced to opaque first, leaving only the colour to compare.
bool IsDash(QRgb rgb) {
    return (rgb | 0xFF000000u) == qRgb(0, 0, 0) || (rgb | 0xFF000000u) == qRgb(255, 255, 255);
}

} // namespace

// Each test drives a fresh window through its keys, wheel, bars and buttons, then compares three
// views of the same state: what pixelAt() and the read-out name, what is painted, and what the
// lists and the target hold. Coordinates come in two kinds that must not be mixed: picture pixels,
// and positions on the widget, which are zoomed and shifted by the scroll.
class PreviewViewTest : public QObject {
    Q_OBJECT

private:
    // Shared by all the tests, and declared before the window built on it so that it is destroyed
    // after it.
    platform::FakePlatform desktop;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> form;

    PreviewImage& preview() const { return *form->imgpreview; }
    Texts listed() const { return form->colourList().texts(); }
    QString readout() const { return form->coordinates().lblPreviewPos->text(); }
    // Grabs the whole widget, scroll bars included. The fixed format makes pixels come back
    // opaque, as colourAt() returns them, and lets two grabs be compared as whole images.
    QImage painted(PreviewImage& image) const {
        return image.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The keys go to the window, not to a preview, and with Ctrl held.
    void keys(Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(form.get(), key, Qt::ControlModifier);
    }
    void wheel(PreviewImage& image, QPoint at, int notches, Qt::KeyboardModifiers modifiers) {
        // Qt counts 120 units for one notch of a usual wheel; a negative count turns it towards
        // the user, which scrolls down or zooms out. The turn is vertical even with Shift, so
        // going across is left to the receiver.
        QWheelEvent event(at, image.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&image, &event);
    }
    // Where on the preview (at scale 1) the middle of `pixel`'s square lies.
    QPoint positionOf(QPoint pixel) const {
        // Exact for whole zooms only; below 1:1 the cast would give 0. The scroll position counts
        // zoomed pixels, so the pixel is multiplied before it is subtracted: at 3x, scrolled to
        // (1777, 901), pixel (605, 310) lies at (1815-1777+1, 930-901+1) = (39, 30).
        const int zoom = static_cast<int>(preview().zoom());
        return pixel * zoom - preview().scrollPosition() + QPoint(zoom / 2, zoom / 2);
    }
    // The user drags a preview's scroll bars to `position`.
    void dragBars(PreviewImage& image, QPoint position) {
        // A scroll bar clamps its value to its range, so an oversized position means the far end.
        image.horizontalBar()->setValue(position.x());
        image.verticalBar()->setValue(position.y());
    }

private slots:
    void init() {
        boxes = std::make_unique<RecordingPrompts>();
        form = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*form));
        // The tests use widget positions as pixel positions in grabbed images, which holds only at
        // a ratio of 1.
        QCOMPARE(form->devicePixelRatio(), 1.0);
    }
    void cleanup() {
        form.reset();
        boxes.reset();
    }

    void aLargePictureScrollsInBothPreviewsInStep() {
        const QImage picture = numbered(QSize(1920, 1080));
        preview().setPicture(picture);
        // Black with the widest deviation accepts every colour, so the match image made by
        // btn8Click() does not depend on the picture's contents.
        form->deviationList().append("000000-FFFFFF");
        form->deviationList().setChecked(0, true);
        form->btn8Click();
        QVERIFY(form->img2->hasPicture());
        for (PreviewImage* image : {form->imgpreview, form->img2}) {
            QVERIFY(image->horizontalBar()->isVisible());
            QVERIFY(image->verticalBar()->isVisible());
        }
        // The far corner of the picture can be reached and named.
        dragBars(preview(), QPoint(100000, 100000));
        const QPoint end = preview().scrollPosition();
        // The bars lie along the right and bottom edges, so the x of one and the y of the other
        // are the width and height left for the picture. The furthest scroll is the picture's size
        // less that.
        QCOMPARE(end, QPoint(1920 - preview().verticalBar()->x(),
                             1080 - preview().horizontalBar()->y()));
        QTest::mouseMove(form->imgpreview, positionOf(QPoint(1919, 1079)));
        QCOMPARE(readout(), QStringLiteral("图片：1919,1079"));
        QCOMPARE(painted(preview()).pixel(positionOf(QPoint(1919, 1079))), colourAt(1919, 1079));
        // The match image follows the picture, and the picture follows it.
        QCOMPARE(form->img2->scrollPosition().y(),
                 std::min(end.y(), 1080 - form->img2->horizontalBar()->y()));
        // This position and the next lie within the range of both previews, so neither is clamped
        // and the two must agree exactly.
        dragBars(preview(), QPoint(700, 500));
        QCOMPARE(form->img2->scrollPosition(), QPoint(700, 500));
        dragBars(*form->img2, QPoint(300, 200));
        QCOMPARE(preview().scrollPosition(), QPoint(300, 200));
        // The wheel scrolls the picture (Shift: across) and leaves the window where it is.
        wheel(preview(), QPoint(50, 50), -1, Qt::NoModifier);
        QVERIFY(preview().scrollPosition().y() > 200);
        QCOMPARE(form->img2->scrollPosition(), preview().scrollPosition());
        wheel(preview(), QPoint(50, 50), -1, Qt::ShiftModifier);
        QVERIFY(preview().scrollPosition().x() > 300);
        // A wheel turn passed on to the window would have moved the window's own scrolled
        // contents.
        QCOMPARE(form->screenFit().offset(), QPoint(0, 0));
    }

    void zoomSteps_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QList<double>>("zooms"); // after each press from 1:1
        // The repeated 16 checks that a further press at the largest zoom changes nothing.
        QTest::newRow("in") << Qt::Key_Equal << QList<double>{2, 3, 4, 6, 8, 12, 16, 16};
        QTest::newRow("in, with the plus") << Qt::Key_Plus << QList<double>{2, 3, 4};
        QTest::newRow("out, a small picture stays 1:1") << Qt::Key_Minus << QList<double>{1, 1};
    }
    void zoomSteps() {
        QFETCH(Qt::Key, key);
        QFETCH(QList<double>, zooms);
        preview().setPicture(numbered(QSize(40, 30)));
        for (double zoom : zooms) {
            keys(key);
            QCOMPARE(preview().zoom(), zoom);
            QCOMPARE(form->img2->zoom(), zoom);
        }
        keys(Qt::Key_1);
        QCOMPARE(preview().zoom(), 1.0);
        // Fitted, a small picture is enlarged by whole steps until it fills the view.
        keys(Qt::Key_0);
        // At 4x the picture is 120 high and fits into 144; at 5x it would be 150.
        QCOMPARE(preview().zoom(), 4.0); // 144 / 30, in the lower of the two views
        QVERIFY(!preview().verticalBar()->isVisible());
    }

    void aLargePictureFitsWholeAndZoomsOutNoFurther() {
        preview().setPicture(numbered(QSize(3840, 2160)));
        keys(Qt::Key_0);
        const double fit = preview().zoom();
        QVERIFY2(fit < 1.0 && fit > 0.05, qPrintable(QString::number(fit)));
        for (PreviewImage* image : {form->imgpreview, form->img2}) {
            QVERIFY(!image->horizontalBar()->isVisible());
            QVERIFY(!image->verticalBar()->isVisible());
        }
        // What is painted is what the mouse names, even below 1:1.
        const QImage shown = painted(preview());
        // Both sides of the picture are below 4096, so each colour belongs to one pixel. Smooth
        // scaling would blend neighbours and fail here.
        for (const QPoint& at : {QPoint(0, 0), QPoint(33, 17), QPoint(shown.width() / 3, 60)}) {
            const QPoint pixel = preview().pixelAt(at);
            QCOMPARE(shown.pixel(at), colourAt(pixel.x(), pixel.y()));
        }
        keys(Qt::Key_Minus);
        QCOMPARE(preview().zoom(), fit);
        // From a fitted zoom below 1:1 the next step up is 1:1 itself, not a multiple of the
        // fitted zoom.
        keys(Qt::Key_Equal);
        QCOMPARE(preview().zoom(), 1.0);
        // A new picture of another size is fitted again while fitting is on.
        keys(Qt::Key_0);
        preview().setPicture(numbered(QSize(7680, 100)));
        QVERIFY(preview().zoom() < fit);
        QVERIFY(!preview().horizontalBar()->isVisible());
    }

    void ctrlWheelZoomsAtThePointer() {
        preview().setPicture(numbered(QSize(1000, 600)));
        form->deviationList().append("000000-FFFFFF");
        form->deviationList().setChecked(0, true);
        form->btn8Click();
        // Scrolled away from the edges, so that holding the pixel under the pointer is not
        // prevented by the end of a scroll range.
        dragBars(preview(), QPoint(200, 100));
        const QPoint at(123, 77);
        const QPoint under = preview().pixelAt(at);
        // Two notches in one event make two steps, 1 to 2 to 3. Pixel (323, 177) is under the
        // pointer, so the scroll must become about (323·3-123, 177·3-77) = (846, 454) to keep it
        // there.
        wheel(preview(), at, 2, Qt::ControlModifier);
        QCOMPARE(preview().zoom(), 3.0);
        QCOMPARE(preview().pixelAt(at), under);
        QCOMPARE(form->img2->zoom(), 3.0);
        QCOMPARE(form->img2->scrollPosition(), preview().scrollPosition());
        wheel(preview(), at, -1, Qt::ControlModifier);
        QCOMPARE(preview().zoom(), 2.0);
        QCOMPARE(preview().pixelAt(at), under);
    }

    void everyZoomAndScrollNamesThePaintedPixel_data() {
        QTest::addColumn<int>("presses"); // Ctrl+= from 1:1
        QTest::addColumn<QPoint>("scroll");
        QTest::newRow("1:1 at the corner") << 0 << QPoint(0, 0);
        QTest::newRow("1:1 scrolled") << 0 << QPoint(531, 287);
        QTest::newRow("2x scrolled") << 1 << QPoint(1001, 333);
        // The scroll is in zoomed pixels and deliberately no multiple of the zoom: 1777 is
        // 592·3+1, so the first square is cut off at the view's edge.
        QTest::newRow("3x scrolled") << 2 << QPoint(1777, 901);
        QTest::newRow("6x scrolled") << 4 << QPoint(3001, 1999);
        QTest::newRow("16x scrolled") << 7 << QPoint(9995, 6007);
    }
    void everyZoomAndScrollNamesThePaintedPixel() {
        QFETCH(int, presses);
        QFETCH(QPoint, scroll);
        const QImage picture = numbered(QSize(1200, 800));
        preview().setPicture(picture);
        keys(Qt::Key_Equal, presses);
        // Scrolling comes after zooming, since a zoom changes both the range and the position of
        // the bars. The next check makes sure that the position was not clamped.
        dragBars(preview(), scroll);
        QCOMPARE(preview().scrollPosition(), scroll);
        const int zoom = static_cast<int>(preview().zoom());

        // Every device pixel shows the pixel the mouse names there, in whole squares.
        const QImage shown = painted(preview());
        const QRect view(0, 0, preview().verticalBar()->x(), preview().horizontalBar()->y());
        // The strides 7 and 5 share no factor with the zooms used, so the samples fall on varying
        // places inside the squares, their edges included.
        for (int y = 0; y < view.height(); y += 7) {
            for (int x = 0; x < view.width(); x += 5) {
                const QPoint pixel = preview().pixelAt(QPoint(x, y));
                // At 3x and scroll 1777, x = 0 and 1 give pixel 592 and x = 2 gives 593.
                QCOMPARE(pixel, QPoint((x + scroll.x()) / zoom, (y + scroll.y()) / zoom));
                QVERIFY2(shown.pixel(x, y) == colourAt(pixel.x(), pixel.y()),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }

        // The read-out and a click name the same pixel.
        const QPoint first((scroll.x() + 40) / zoom, (scroll.y() + 30) / zoom);
        QTest::mouseMove(form->imgpreview, positionOf(first));
        QCOMPARE(readout(), QStringLiteral("图片：%1,%2").arg(first.x()).arg(first.y()));
        QTest::mouseClick(form->imgpreview, Qt::LeftButton, {}, positionOf(first));
        QCOMPARE(listed(), Texts{hex(colourAt(first.x(), first.y()))});

        // A region from that pixel to one 3 right and 2 down: its band, its colours, the target.
        form->btn5Click();
        const QPoint second = first + QPoint(3, 2);
        form->btn12Click();
        QTest::mouseClick(form->imgpreview, Qt::LeftButton, {}, positionOf(first));
        QTest::mouseMove(form->imgpreview, positionOf(second));
        // The band is in picture pixels and includes both corners, here 4 by 3, while the second
        // click is still to come.
        QCOMPARE(preview().band(), QRect(first, second));
        // The answer must be waiting before the click, which asks its question while it is being
        // handled.
        boxes->answers = {true};
        QTest::mouseClick(form->imgpreview, Qt::LeftButton, {}, positionOf(second));
        Texts expected;
        // The region is listed column by column, top to bottom, so x is the outer loop; 12 colours
        // are expected, in that order.
        for (int x = first.x(); x <= second.x(); ++x)
            for (int y = first.y(); y <= second.y(); ++y)
                expected.push_back(hex(colourAt(x, y)));
        QCOMPARE(listed(), expected);
        QCOMPARE(form->target().area(), QRect(first, second));
    }

    void theTargetIsFramedOnBothPreviews_data() {
        QTest::addColumn<int>("presses");
        QTest::addColumn<QRect>("target");
        QTest::newRow("1:1") << 0 << QRect(QPoint(2, 3), QPoint(5, 6));
        QTest::newRow("4x") << 3 << QRect(QPoint(2, 3), QPoint(5, 6));
        // The frame is then a 3 by 3 ring around the pixel, which itself must stay visible.
        QTest::newRow("one pixel") << 0 << QRect(7, 4, 1, 1);
        // At the picture's corner the frame's left and top sides lie just inside.
        QTest::newRow("at the corner") << 0 << QRect(QPoint(0, 0), QPoint(3, 2));
    }
    void theTargetIsFramedOnBothPreviews() {
        QFETCH(int, presses);
        QFETCH(QRect, target);
        // Even at 4x this is only 64 by 48, so nothing is scrolled and the expected frame needs no
        // scroll offset.
        preview().setPicture(numbered(QSize(16, 12)));
        form->deviationList().append("000000-FFFFFF"); // every pixel: white
        form->deviationList().setChecked(0, true);
        form->btn8Click();
        keys(Qt::Key_Equal, presses);
        const int zoom = static_cast<int>(preview().zoom());
        // Taken after zooming but before the target is set, so that the frame is the only
        // difference allowed later.
        const QImage plainPicture = painted(preview());
        const QImage plainMatch = painted(*form->img2);
        form->target().set(target);
        for (auto [image, plain] :
             {std::pair{form->imgpreview, plainPicture}, std::pair{form->img2, plainMatch}}) {
            const QImage framed = painted(*image);
            const QRect inner(target.topLeft() * zoom, target.size() * zoom);
            const bool atCorner = target.topLeft() == QPoint(0, 0);
            // The frame lies one device pixel outside the target at every zoom: at 4x the target
            // covers (8, 12) with size 16 by 16, the ring (7, 11) with size 18 by 18. At the
            // corner the left and top sides would fall off the widget, so they move onto column 0
            // and row 0.
            const QRect ring = atCorner ? inner.adjusted(0, 0, 1, 1) : inner.adjusted(-1, -1, 1, 1);
            for (int y = 0; y < framed.height(); ++y) {
                for (int x = 0; x < framed.width(); ++x) {
                    const QPoint at(x, y);
                    const bool onRing =
                        ring.contains(at) && !ring.adjusted(1, 1, -1, -1).contains(at);
                    // Every pixel of the widget is checked, so a frame that is too thick,
                    // misplaced or drawn over the target's inside fails as well.
                    if (onRing)
                        QVERIFY2(IsDash(framed.pixel(at)),
                                 qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                    else
                        QVERIFY2(framed.pixel(at) == plain.pixel(at),
                                 qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                }
            }
        }
        form->target().clear();
        QCOMPARE(painted(preview()), plainPicture);
        QCOMPARE(painted(*form->img2), plainMatch);
    }
};

ZERITH_GUI_TEST_MAIN(PreviewViewTest)
#include "test_preview_view.moc"
