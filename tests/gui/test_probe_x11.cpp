// The live probe on a real X screen: the read-out and the magnifier follow the real pointer over
// cards of known colours, on one monitor and on two, and Alt+1 takes the colour under it.

#include "ColourListModel.h"
#include "GuiTestSupport.h"
#include "Platform.h"
#include "X11Desk.h"
#include "frmMain.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace {

// A card whose pixels all differ, so that the magnifier's blocks can be told apart.
QRgb patternPixel(int x, int y) {
    // Red depends on x alone and green on y alone, and neither overflows for x and y from 0 to 99,
    // so no two pixels are equal. Pixel (40, 50) gives red 168, green 66 and blue (120 + 250) &
    // 255 = 114, which is A84272.
    return qRgb(0x80 + x, 0x10 + y, (x * 3 + y * 5) & 0xFF);
}

QImage patternPicture() {
    QImage img(100, 100, QImage::Format_RGB888);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, patternPixel(x, y));
    return img;
}

// Each card ends left of x = 120, and initTestCase() moves the window to x = 300, so the window
// does not cover them. The cards do not overlap: they span y 300-399, 500-559 and 600-659.
const QPoint patternAt(20, 300);
const QPoint redAt(20, 500);
const QPoint blueishAt(20, 600);
const QSize cardSize(60, 60);

// Two side-by-side monitors on the one X screen, for as long as this lives.
class SplitMonitors {
public:
    // xrandr takes a monitor as width/mm x height/mm + x + y. A root 1920 wide gives 960 at +0 and
    // 960 at +960. The real output goes to the left one, the right one has "none". If the first
    // command fails, the second is not run and ok stays false.
    SplitMonitors(int width, int height) {
        const QString h = QString::number(height);
        const QString half = QString::number(width / 2);
        ok = RunTool("xrandr",
                     {"--setmonitor", "zerith-left", half + "/170x" + h + "/270+0+0", "screen"}) &&
             RunTool("xrandr", {"--setmonitor", "zerith-right",
                                half + "/170x" + h + "/270+" + half + "+0", "none"});
    }
    // Runs also when a failed check returns early from the test, so the split does not outlive it.
    ~SplitMonitors() {
        RunTool("xrandr", {"--delmonitor", "zerith-right"});
        RunTool("xrandr", {"--delmonitor", "zerith-left"});
    }
    // A constructor returns nothing, so the caller has to check this before relying on two
    // monitors.
    bool ok = false;
};

} // namespace

// One window and one set of cards serve all the tests. Each test moves the pointer and waits until
// edtrgb shows the expected colour, which tells it that the live probe has caught up.
class ProbeX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        desktop = platform::CreatePlatform();
        cards.push_back(std::make_unique<ColourCard>(patternPicture(), patternAt));
        cards.push_back(
            std::make_unique<ColourCard>(ColourCard::solid(cardSize, QColor(255, 0, 0)), redAt));
        cards.push_back(std::make_unique<ColourCard>(
            ColourCard::solid(cardSize, QColor(0x12, 0x34, 0x56)), blueishAt));
        for (auto& card : cards)
            QVERIFY(card->showAndWait());
        form = std::make_unique<TFormMain>(*desktop);
        QVERIFY(ShowActive(*form));
        // A window manager may apply the move later, so the test waits for it; move() places the
        // frame, hence frameGeometry().
        form->move(300, 100);
        QTRY_COMPARE(form->frameGeometry().topLeft(), QPoint(300, 100));
    }
    void cleanupTestCase() {
        // The window was built on *desktop, so it goes before the platform does.
        form.reset();
        cards.clear();
        desktop.reset();
    }

    void readOutAndMagnifierShowTheColourUnderThePointer_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QString>("text");
        QTest::newRow("pure red") << redAt + QPoint(30, 30) << "FF0000";
        QTest::newRow("123456") << blueishAt + QPoint(5, 50) << "123456";
        // name() gives "#a84272"; the read-out has no # and shows capitals.
        QTest::newRow("pattern") << patternAt + QPoint(40, 50)
                                 << QColor(patternPixel(40, 50)).name().mid(1).toUpper();
    }
    // The text is waited for, then the panel must already agree, as it is compared only once. The
    // pixels on the screen may lag behind both and get a wait of their own.
    void readOutAndMagnifierShowTheColourUnderThePointer() {
        QFETCH(QPoint, pointer);
        QFETCH(QString, text);
        QVERIFY(MovePointer(pointer));
        QTRY_COMPARE(form->edtrgb->text(), text);
        const QColor colour(QStringLiteral("#") + text);
        QCOMPARE(form->pnl1->palette().color(QPalette::Window), colour);
        // On the screen itself: the block at client pixels 750-764 x 150-164 inside the frame.
        QTRY_COMPARE(blockOnScreen(), colour.rgb());
    }

    // The square is 20 x 20 blocks of 15 pixels, and block (10, 10) is the pixel under the
    // pointer. With the pointer at (50, 50) of the pattern, block (i, j) shows pattern pixel (40 +
    // i, 40 + j).
    void magnifierBlocksAreTheNeighboursInPlace() {
        const QPoint pointer = patternAt + QPoint(50, 50);
        QVERIFY(MovePointer(pointer));
        QTRY_COMPARE(form->edtrgb->text(), QColor(patternPixel(50, 50)).name().mid(1).toUpper());
        // Block (3, 17) must show pixel (43, 57). Waiting for it makes sure the new square is on
        // the screen before the single capture that the loop reads.
        QTRY_COMPARE(magnifierOnScreen().pixel(15 * 3 + 7, 15 * 17 + 7), patternPixel(43, 57));
        const QImage square = magnifierOnScreen();
        for (int j = 0; j < 20; j += 3)
            for (int i = 0; i < 20; i += 3)
                if (i != 10 || j != 10)
                    QCOMPARE(square.pixel(15 * i + 7, 15 * j + 7), patternPixel(40 + i, 40 + j));
    }

    void readsRightOnBothMonitors() {
        // Only a virtual server's single monitor is split; a real desktop's stay as they are.
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (screens.size() != 1 || screens.front()->name() != QLatin1String("screen"))
            QSKIP("not the single monitor of a virtual X server");
        const QRect root = screens.front()->virtualGeometry();
        // Declared before the card, so the card is gone before the monitors are joined again.
        SplitMonitors monitors(root.width(), root.height());
        QVERIFY(monitors.ok);
        // Qt hears of the new monitors through X events, so the second screen appears only after a
        // while.
        QTRY_COMPARE(QGuiApplication::screens().size(), 2);

        ColourCard right(ColourCard::solid(cardSize, QColor(0xA1, 0xB2, 0xC3)),
                         QPoint(root.width() / 2 + 100, 800));
        QVERIFY(right.showAndWait());
        QVERIFY(MovePointer(right.geometry().topLeft() + QPoint(30, 30)));
        QTRY_COMPARE(form->edtrgb->text(), QStringLiteral("A1B2C3"));
        QTRY_COMPARE(blockOnScreen(), qRgb(0xA1, 0xB2, 0xC3));

        QVERIFY(MovePointer(redAt + QPoint(10, 10)));
        QTRY_COMPARE(form->edtrgb->text(), QStringLiteral("FF0000"));
        QTRY_COMPARE(blockOnScreen(), qRgb(255, 0, 0));
    }

    void altOneAddsTheColourUnderThePointer() {
        QVERIFY(MovePointer(blueishAt + QPoint(20, 20)));
        QTRY_COMPARE(form->edtrgb->text(), QStringLiteral("123456"));
        // Earlier tests may have left rows, so the count is relative; `before` is also the index
        // of the row to be added.
        const int before = form->colourList().rowCount();
        QVERIFY(Xdotool({"key", "alt+1"}));
        QTRY_COMPARE(form->colourList().rowCount(), before + 1);
        QCOMPARE(form->colourList().text(before), std::string("123456"));
    }

private:
    // Reads the screen itself, not the widget, so something covering the window would show up
    // here.
    QImage magnifierOnScreen() const {
        return desktop->grabScreen(QRect(form->mapToGlobal(QPoint(600, 0)), QSize(300, 300)));
    }
    // The block starts at 150, where the frame's line runs, so the copy begins at 151 and keeps 14
    // x 14 pixels. The value for mixed colours has alpha 0xDE, while the expected colours have
    // 0xFF, so it cannot match one of them and a waiting comparison tries again.
    QRgb blockOnScreen() const {
        const QImage block = magnifierOnScreen().copy(151, 151, 14, 14);
        const QRgb first = block.pixel(0, 0);
        for (int y = 0; y < block.height(); ++y)
            for (int x = 0; x < block.width(); ++x)
                if (block.pixel(x, y) != first)
                    return 0xDEADBEEF; // not one colour
        return first;
    }

    // Members are destroyed in reverse order, so here too the window would go first and the
    // platform last.
    std::unique_ptr<platform::Platform> desktop;
    std::vector<std::unique_ptr<ColourCard>> cards;
    std::unique_ptr<TFormMain> form;
};

ZERITH_GUI_TEST_MAIN(ProbeX11Test)
#include "test_probe_x11.moc"
