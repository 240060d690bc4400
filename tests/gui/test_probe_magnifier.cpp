// The probe's tick on a fake desktop: what it grabs, how the magnifier square is painted, the
// read-out's text and swatch, and what it does when the screen cannot be read.

#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "frmMain.h"

#include <QLineEdit>

#include <stdexcept>
#include <vector>

namespace {

// The fake desktop, also recording every grab and able to fail the grabs alone.
class RecordingDesktop : public platform::FakePlatform {
public:
    std::vector<QRect> grabs;
    bool failGrabsOnly = false;

    QImage grabScreen(const QRect& deviceRect) override {
        grabs.push_back(deviceRect);
        if (failGrabsOnly)
            throw std::runtime_error("no image today");
        return FakePlatform::grabScreen(deviceRect);
    }
};

QRgb patternAt(int x, int y) {
    return qRgb((x * 5) & 0xFF, (y * 3) & 0xFF, (x + y) & 0xFF);
}

QImage patternScreen() {
    QImage img(800, 600, QImage::Format_RGB888);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, patternAt(x, y));
    return img;
}

} // namespace

class ProbeTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        cleanup(); // skipped by Qt Test after a failed init(): window first, then its desktop
        desktop = std::make_unique<RecordingDesktop>();
        desktop->screen = patternScreen();
        form = std::make_unique<TFormMain>(*desktop);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->tmr1->stop(); // the test ticks by hand
        // A tick may have come while the window was being shown (on a busy machine).
        desktop->grabs.clear();
        form->edtrgb->clear();
    }
    void cleanup() {
        form.reset();
        desktop.reset();
    }

    void magnifierShowsTheTwentyPixelsAroundThePointerFifteenTimesEnlarged() {
        desktop->pointer = QPoint(400, 300);
        form->tmr1Timer();
        QCOMPARE(desktop->grabs.size(), std::size_t(1));
        QCOMPARE(desktop->grabs.front(), QRect(390, 290, 20, 20));

        const QImage square = form->grab(QRect(600, 0, 300, 300)).toImage();
        QCOMPARE(square.size(), QSize(300, 300));
        // Each grabbed pixel (i, j) fills the block at (15 i, 15 j); check a corner pixel and the
        // middle of every block, away from the red frame.
        for (int j = 0; j < 20; ++j) {
            for (int i = 0; i < 20; ++i) {
                if (i == 10 && j == 10)
                    continue;
                const QRgb expected = patternAt(390 + i, 290 + j);
                QCOMPARE(square.pixel(15 * i + 7, 15 * j + 7), expected);
                QCOMPARE(square.pixel(15 * i + 14, 15 * j + 14), expected);
            }
        }
        // The block under the pointer (client pixels 750-764 x 150-164), framed in red: the
        // frame's left and top sides on its first column and row, the others just outside.
        const QRgb under = patternAt(400, 300);
        for (int y = 151; y < 165; ++y)
            for (int x = 151; x < 165; ++x)
                QCOMPARE(square.pixel(x, y), under);
        const QRgb red = qRgb(255, 0, 0);
        for (int k = 150; k <= 165; ++k) {
            QCOMPARE(square.pixel(k, 150), red);
            QCOMPARE(square.pixel(k, 165), red);
            QCOMPARE(square.pixel(150, k), red);
            QCOMPARE(square.pixel(165, k), red);
        }
        QCOMPARE(square.pixel(166, 166), patternAt(401, 301));
    }

    void readOutShowsTheColourUnderThePointer_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("text");
        QTest::newRow("pure red") << QColor(255, 0, 0) << "FF0000";
        QTest::newRow("red first") << QColor(0x12, 0x34, 0x56) << "123456";
        QTest::newRow("zero padded") << QColor(0x01, 0x0A, 0x00) << "010A00";
        QTest::newRow("upper case") << QColor(0xAB, 0xCD, 0xEF) << "ABCDEF";
    }
    void readOutShowsTheColourUnderThePointer() {
        QFETCH(QColor, colour);
        QFETCH(QString, text);
        desktop->pointer = QPoint(123, 456);
        desktop->screen.setPixelColor(desktop->pointer, colour);
        form->tmr1Timer();
        QCOMPARE(form->edtrgb->text(), text);
        QCOMPARE(form->pnl1->palette().color(QPalette::Window), colour);
    }

    void aStillPointerFollowsTheScreenChangingUnderIt() {
        desktop->pointer = QPoint(50, 60);
        form->tmr1Timer();
        desktop->screen.fill(QColor(0x20, 0x40, 0x60));
        form->tmr1Timer();
        QCOMPARE(form->edtrgb->text(), QStringLiteral("204060"));
        const QImage square = form->grab(QRect(600, 0, 300, 300)).toImage();
        QCOMPARE(square.pixel(157, 157), qRgb(0x20, 0x40, 0x60));
        QCOMPARE(square.pixel(20, 280), qRgb(0x20, 0x40, 0x60));
        QCOMPARE(desktop->grabs.size(), std::size_t(2));
    }

    void aFailingGrabIsSwallowedAndTheReadOutGoesOn() {
        RecordingPrompts boxes;
        desktop->failGrabsOnly = true;
        desktop->pointer = QPoint(10, 20);
        form->tmr1->start();
        form->tmr1Timer();
        QCOMPARE(form->edtrgb->text(), QStringLiteral("323C1E"));
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(form->tmr1->isActive());
    }

    void anUnreadableScreenStopsTheProbeWithOneMessage() {
        // A message box runs a nested loop, and this window losing the focus to it restarts
        // the timer; the ticks it serves meanwhile must not stack up more boxes.
        class NestedTicks : public RecordingPrompts {
        public:
            TFormMain* form = nullptr;
            void message(QWidget* parent, const QString& text) override {
                RecordingPrompts::message(parent, text);
                form->tmr1->start();
                form->tmr1Timer();
                form->tmr1Timer();
            }
        } boxes;
        boxes.form = form.get();
        form->edtrgb->setText(QStringLiteral("ABCDEF"));
        desktop->failScreenReads = true;
        form->tmr1->start();
        form->tmr1Timer();
        QCOMPARE(boxes.shown, QStringList{QStringLiteral("message: 出现意外，请重启本程序")});
        QCOMPARE(form->edtrgb->text(), QStringLiteral("ABCDEF"));
        QVERIFY(!form->tmr1->isActive());

        // The probe runs again once the timer is switched on again and the screen answers.
        desktop->failScreenReads = false;
        form->tmr1->start();
        desktop->screen.fill(Qt::blue);
        form->tmr1Timer();
        QCOMPARE(form->edtrgb->text(), QStringLiteral("0000FF"));
    }

    void aHiddenWindowNeitherGrabsNorReads() {
        form->hide();
        form->tmr1Timer();
        QVERIFY(desktop->grabs.empty());
        QVERIFY(form->edtrgb->text().isEmpty());
    }

private:
    std::unique_ptr<RecordingDesktop> desktop;
    std::unique_ptr<TFormMain> form;
};

ZERITH_GUI_TEST_MAIN(ProbeTest)
#include "test_probe_magnifier.moc"
