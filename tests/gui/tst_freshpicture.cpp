// A new picture, whichever way it comes in (open, drop, paste, capture), brings its own figures
// at once: the binarization preview, each row's hits and false matches, and the totals; the old
// target goes with the old picture.

#include "CaptureDriver.h"
#include "DeviationListModel.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "frmMain.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// 6 x 1: grey, grey, red, red, grey, blue.
QImage OldPicture() {
    QImage image(6, 1, QImage::Format_RGB888);
    image.fill(QColor(0x80, 0x80, 0x80));
    image.setPixelColor(2, 0, Qt::red);
    image.setPixelColor(3, 0, Qt::red);
    image.setPixelColor(5, 0, Qt::blue);
    return image;
}

// The match image as letters: W white, B black, R red.
QString Pattern(const QImage& match) {
    QStringList rows;
    for (int y = 0; y < match.height(); ++y) {
        QString row;
        for (int x = 0; x < match.width(); ++x) {
            // Dropping the alpha byte lets opaque red, 0xFFFF0000, compare as 0xFF0000; a colour
            // outside the three shows as '?' and fails the comparison visibly.
            const QRgb p = match.pixel(x, y) & 0xFFFFFF;
            row += p == 0xFFFFFF ? u'W' : p == 0 ? u'B' : p == 0xFF0000 ? u'R' : u'?';
        }
        rows << row;
    }
    return rows.join(u'/');
}

} // namespace

// Qt Test calls init and cleanup around each data row, so every way in starts from a new window
// already showing the old picture's figures; the desktop and the folder are shared by all rows.
class FreshPictureTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    platform::FakePlatform desktop;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> form;
    CaptureDriver driver;

    QString totals() const { return form->findChild<QLabel*>(QStringLiteral("lblhits"))->text(); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        // The capture's screen: red on the left, grey on the right.
        desktop.screen.fill(QColor(0x80, 0x80, 0x80));
        for (int y = 0; y < desktop.screen.height(); ++y) {
            // Columns 0 to 319 are red, so the colour edge lies between x = 319 and x = 320, where
            // the capture below is taken.
            for (int x = 0; x < 320; ++x)
                desktop.screen.setPixelColor(x, y, Qt::red);
        }
    }
    void init() {
        boxes = std::make_unique<RecordingPrompts>();
        form = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*form));
        driver.mainWindow = form.get();
        // The old picture with its figures: two rows, one unchecked, and a target.
        form->imgpreview->setPicture(OldPicture());
        form->deviationList().append("FF0000-000000");
        form->deviationList().append("0000FF-000000");
        form->deviationList().setChecked(1, false);
        // QRect counts both corner points as inside, so the target covers x = 0 to 2: the red
        // pixel at 2 is a hit and the one at 3 a false match.
        form->target().set(QRect(QPoint(0, 0), QPoint(2, 0)));
        form->btn8Click();
        QCOMPARE(Pattern(form->img2->picture()), QStringLiteral("BBWRBB"));
        // The unchecked blue row still gets its own count, the pixel at 5, but adds nothing to the
        // preview or the totals, which stay at 1 and 1 instead of 1 and 2.
        QCOMPARE(DeviationRows(*form), (QStringList{"FF0000-000000 1 1", "0000FF-000000 0 1"}));
        QCOMPARE(totals(), QStringLiteral("目标内：1\n误匹配：1"));
    }
    void cleanup() {
        form.reset();
        boxes.reset();
    }

    void everyWayInShowsTheNewPicturesFigures_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("open") << "open";
        QTest::newRow("drop") << "drop";
        QTest::newRow("paste") << "paste";
        QTest::newRow("capture") << "capture";
    }

    void everyWayInShowsTheNewPicturesFigures() {
        QFETCH(QString, how);
        // 4 x 2 for each: the left half red, the right half grey.
        QImage fresh(4, 2, QImage::Format_RGB888);
        fresh.fill(QColor(0x80, 0x80, 0x80));
        for (int y = 0; y < 2; ++y) {
            fresh.setPixelColor(0, y, Qt::red);
            fresh.setPixelColor(1, y, Qt::red);
        }
        const QString file = dir.filePath(QStringLiteral("fresh.bmp"));
        // BMP keeps the pixels exactly, which the match on FF0000 with no tolerance needs.
        QVERIFY(fresh.save(file));
        if (how == QLatin1String("open")) {
            auto* dialog = form->findChild<QFileDialog*>(QStringLiteral("dlgOpen1"));
            QVERIFY(dialog);
            // Queued before the click, so the dialog is answered even if the click does not return
            // until it closes.
            QTimer::singleShot(0, dialog, [dialog, file] {
                dialog->selectFile(file);
                // QFileDialog declares accept() protected; through QDialog it is public, and the
                // virtual call still reaches QFileDialog's version.
                static_cast<QDialog*>(dialog)->accept();
            });
            QTest::mouseClick(form->btn2, Qt::LeftButton);
        } else if (how == QLatin1String("drop")) {
            // sendEvent delivers at once, so this local outlives both events that point to it.
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(file)});
            const QPoint at = form->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &enter);
            QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(form.get(), &dropped);
        } else if (how == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setImage(fresh);
            QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
        } else {
            driver.arm([](TUCatchScreenShow& overlay) {
                // Spans x = 318 to 321 and y = 10 to 11, the end point left out: two red and two
                // grey columns, the same 4 x 2 picture as the other ways.
                SelectAndAccept(overlay, QPoint(318, 10), QPoint(322, 12));
            });
            QTest::mouseClick(form->btn1, Qt::LeftButton);
            QVERIFY(driver.ran);
        }
        // Only the size is waited for; the figures must already be right when the new picture
        // appears.
        QTRY_COMPARE(form->imgpreview->picture().size(), QSize(4, 2));
        QVERIFY(!form->target().isSet());
        QCOMPARE(Pattern(form->img2->picture()), QStringLiteral("WWBB/WWBB"));
        // Without a target each row has a single count: two red columns by two rows make 4, and
        // blue has none.
        QCOMPARE(DeviationRows(*form), (QStringList{"FF0000-000000 4", "0000FF-000000 0"}));
        QCOMPARE(totals(), QStringLiteral("命中：4"));
        QCOMPARE(boxes->shown, QStringList());
    }
};

ZERITH_GUI_TEST_MAIN(FreshPictureTest)
#include "tst_freshpicture.moc"
