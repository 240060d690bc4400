// Checking a deviation set against the preview: the target marked with the region selection.

#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "frmMain.h"

#include <memory>

namespace {

QImage Filled(int width, int height, QRgb rgb) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(rgb);
    return image;
}

} // namespace

class SetCheckTest : public QObject {
    Q_OBJECT
    platform::FakePlatform desktop;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> form;

    // (0, 0) is not a usable point: QTest takes a null point for the widget's centre.
    void click(QPoint at) { QTest::mouseClick(form->imgpreview, Qt::LeftButton, {}, at); }

    void selectRegion(QPoint first, QPoint second, bool yes) {
        form->btn12Click();
        click(first);
        QTest::mouseMove(form->imgpreview, second);
        boxes->answers.push_back(yes);
        click(second);
    }

private slots:
    void init() {
        boxes = std::make_unique<RecordingPrompts>();
        form = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*form));
        form->imgpreview->setPicture(Filled(8, 6, 0x102030));
    }
    void cleanup() {
        form.reset();
        boxes.reset();
    }

    void theLastSelectedRegionIsTheTarget_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("colours added") << true;
        QTest::newRow("colours not added") << false;
    }
    void theLastSelectedRegionIsTheTarget() {
        QFETCH(bool, answer);
        QVERIFY(!form->target().isSet());
        selectRegion({5, 4}, {1, 2}, answer);
        QCOMPARE(form->target().area(), QRect(QPoint(1, 2), QPoint(5, 4)));
        selectRegion({3, 1}, {2, 1}, !answer);
        QCOMPARE(form->target().area(), QRect(QPoint(2, 1), QPoint(3, 1)));
    }

    void aSelectionLeftHalfWayKeepsTheTarget() {
        selectRegion({1, 1}, {2, 2}, false);
        form->btn12Click();
        click({4, 4});
        form->btn12Click();
        QCOMPARE(form->target().area(), QRect(QPoint(1, 1), QPoint(2, 2)));
    }

    void aNewPictureClearsTheTarget() {
        selectRegion({1, 1}, {2, 2}, false);
        QVERIFY(form->target().isSet());
        form->imgpreview->setPicture(Filled(8, 6, 0x405060));
        QVERIFY(!form->target().isSet());
    }
};

ZERITH_GUI_TEST_MAIN(SetCheckTest)
#include "tst_setcheck.moc"
