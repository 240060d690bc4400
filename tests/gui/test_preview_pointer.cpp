// The preview on a real desktop (an X server, or Windows under wine), with the real pointer, at
// the scale of the run (see CMakeLists.txt: 100, 125, 150 and 175 %, set with QT_SCALE_FACTOR on
// X and the system's pixel density on Windows): the picture is found on the screen by its own
// pixels, each picture pixel a square of whole device pixels (one at 1:1), and the read-out, a
// click, a region and the target's frame all name the pixel whose square holds the pointer.

#include "ColourListModel.h"
#include "CoordinateReadout.h"
#include "GuiTestSupport.h"
#include "MatchTarget.h"
#include "Platform.h"
#include "PreviewImage.h"
#include "RealPointer.h"
#include "frmMain.h"

#include <QLabel>
#include <QScreen>

#include <optional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Every pixel its own colour, none of them likely anywhere else on the screen.
QRgb pictureColour(int x, int y) {
    return qRgb(0x20 + x, 0x40 + y, 0xC3);
}

QImage knownPicture() {
    QImage img(48, 48, QImage::Format_RGB888);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, pictureColour(x, y));
    return img;
}

std::string hex(QRgb rgb) {
    return QStringLiteral("%1")
        .arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .toUpper()
        .toStdString();
}

} // namespace

class PreviewPointerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        desktop = platform::CreatePlatform();
        boxes = std::make_unique<RecordingPrompts>();
        form = std::make_unique<TFormMain>(*desktop);
        QVERIFY(ShowActive(*form));
        form->imgpreview->setPicture(knownPicture());
        QTest::qWait(200);
    }
    void init() {
        form->btn5Click(); // an empty colour list
        form->target().clear();
        boxes->answers.clear();
    }
    void cleanupTestCase() {
        form.reset();
        boxes.reset();
        desktop.reset();
    }

    void thePointerNamesThePixelItIsOn_data() {
        QTest::addColumn<int>("zoomSteps"); // Ctrl++ presses from 1:1
        QTest::addColumn<int>("zoom");
        QTest::newRow("1:1") << 0 << 1;
        QTest::newRow("3x") << 2 << 3;
    }
    void thePointerNamesThePixelItIsOn() {
        QFETCH(int, zoomSteps);
        QFETCH(int, zoom);
        // The run's scale, as the test command sets it.
        QCOMPARE(form->devicePixelRatio(),
                 qEnvironmentVariable("ZERITH_TEST_SCALE", QStringLiteral("1")).toDouble());
        zoomTo(zoomSteps);
        QCOMPARE(form->imgpreview->zoom(), double(zoom));
        const std::optional<QPoint> corner = pictureOnScreen(zoom);
        QVERIFY2(corner, "the picture is not on the screen pixel for pixel");

        // The read-out, at each corner of the pixel's square and just beside it.
        const auto square = [&](QPoint pixel) { return *corner + pixel * zoom; };
        // Right after another program's windows went away (the test before, in a wine prefix
        // of its own) a move can be lost on its way: one that the preview sees comes first.
        for (int tries = 0; tries < 5 && readout().isEmpty(); ++tries) {
            QVERIFY(MovePointer(square(QPoint(20 + tries, 20))));
            QTest::qWait(200);
        }
        const QPoint pixel(10, 40);
        for (const QPoint& inside :
             {QPoint(0, 0), QPoint(zoom - 1, zoom - 1), QPoint(zoom - 1, 0), QPoint(0, zoom - 1)}) {
            QVERIFY(MovePointer(square(pixel) + inside));
            QTRY_COMPARE(readout(), QStringLiteral("图片：10,40"));
        }
        QVERIFY(MovePointer(square(pixel) + QPoint(zoom, 0)));
        QTRY_COMPARE(readout(), QStringLiteral("图片：11,40"));
        QVERIFY(MovePointer(square(pixel) - QPoint(0, 1)));
        QTRY_COMPARE(readout(), QStringLiteral("图片：10,39"));

        // A click adds that pixel's colour.
        QVERIFY(MovePointer(square(pixel) + QPoint(zoom - 1, zoom - 1)));
        QVERIFY(ClickLeft());
        QTRY_COMPARE(listed(), Texts{hex(pictureColour(10, 40))});

        // A region of one pixel, clicked at two corners of its square.
        form->btn5Click();
        form->btn12Click();
        QVERIFY(MovePointer(square(pixel)));
        QVERIFY(ClickLeft());
        QTest::qWait(400); // no double click
        QVERIFY(MovePointer(square(pixel) + QPoint(zoom - 1, zoom - 1)));
        boxes->answers = {true};
        QVERIFY(ClickLeft());
        QTRY_COMPARE(listed(), Texts{hex(pictureColour(10, 40))});
        QCOMPARE(form->target().area(), QRect(10, 40, 1, 1));

        // A larger one, from its bottom-right pixel to its top-left one.
        form->btn5Click();
        form->btn12Click();
        QVERIFY(MovePointer(square(QPoint(13, 42)) + QPoint(zoom - 1, 0)));
        QVERIFY(ClickLeft());
        QTest::qWait(400);
        QVERIFY(MovePointer(square(pixel) + QPoint(0, zoom - 1)));
        boxes->answers = {true};
        QVERIFY(ClickLeft());
        Texts expected;
        for (int x = 10; x <= 13; ++x)
            for (int y = 40; y <= 42; ++y)
                expected.push_back(hex(pictureColour(x, y)));
        QTRY_COMPARE(listed(), expected);
        QCOMPARE(form->target().area(), QRect(QPoint(10, 40), QPoint(13, 42)));

        // The target's frame: on the device pixels just outside its corners' squares, with
        // every pixel of the target itself as it was.
        // The pointer off the preview, over the colour list below it (wine reports no move
        // into the window from outside it).
        QVERIFY(MovePointer(*corner + QPoint(20, int(260 * form->devicePixelRatio()))));
        QTest::qWait(200);
        const QRect target(square(QPoint(10, 40)), square(QPoint(14, 43)) - QPoint(1, 1));
        const QImage shot = desktop->grabScreen(target.adjusted(-1, -1, 1, 1));
        const auto at = [&](QPoint device) {
            return shot.pixel(device - target.topLeft() + QPoint(1, 1)) | 0xFF000000u;
        };
        for (const QPoint& outside :
             {target.topLeft() - QPoint(1, 1), target.bottomRight() + QPoint(1, 1),
              target.topRight() + QPoint(1, -1), target.bottomLeft() + QPoint(-1, 1)}) {
            const QRgb seen = at(outside);
            QVERIFY2(seen == qRgb(0, 0, 0) || seen == qRgb(255, 255, 255),
                     qPrintable(QString::number(seen, 16)));
        }
        QCOMPARE(at(target.topLeft()), pictureColour(10, 40));
        QCOMPARE(at(target.bottomRight()), pictureColour(13, 42));
        QCOMPARE(at(target.topRight()), pictureColour(13, 40));
        QCOMPARE(at(target.bottomLeft()), pictureColour(10, 42));
        form->target().clear();
        zoomTo(-zoomSteps);
    }

private:
    QString readout() const { return form->coordinates().lblPreviewPos->text(); }
    Texts listed() const { return form->colourList().texts(); }

    void zoomTo(int steps) {
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(form.get(), steps > 0 ? Qt::Key_Equal : Qt::Key_Minus,
                            Qt::ControlModifier);
        QTest::qWait(200);
    }

    // Where the picture's top-left pixel lies on the screen (device pixels), when the whole
    // picture is shown there with each pixel a square of zoom x zoom device pixels.
    std::optional<QPoint> pictureOnScreen(int zoom) {
        const QScreen* screen = form->screen();
        const QSize size = screen->geometry().size() * screen->devicePixelRatio();
        const QImage shot = desktop->grabScreen(QRect(QPoint(0, 0), size));
        const QRgb first = pictureColour(0, 0);
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if ((shot.pixel(x, y) | 0xFF000000u) != first)
                    continue;
                const QPoint corner(x, y);
                bool whole = true;
                const QImage picture = knownPicture();
                const QRect zoomed(corner, picture.size() * zoom);
                if (!shot.rect().contains(zoomed))
                    return std::nullopt;
                for (int dy = 0; whole && dy < zoomed.height(); ++dy)
                    for (int dx = 0; whole && dx < zoomed.width(); ++dx)
                        whole = (shot.pixel(x + dx, y + dy) | 0xFF000000u) ==
                                pictureColour(dx / zoom, dy / zoom);
                return whole ? std::optional<QPoint>(corner) : std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::unique_ptr<platform::Platform> desktop;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> form;
};

ZERITH_GUI_TEST_MAIN(PreviewPointerTest)
#include "test_preview_pointer.moc"
