// Long work in the window (harvesting the whole picture, "计算多段偏色") on a fake desktop: a
// command that captures or replaces the picture while it runs stops it first, so nothing of the
// old picture arrives afterwards; a long run shows its progress and can be cancelled; and the
// commands that would run into it wait.

#include "CaptureDriver.h"
#include "ColourListModel.h"
#include "DeviationListModel.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "PreviewImage.h"
#include "frmMain.h"

#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every pixel its own colour: harvesting it walks long enough for events to arrive meanwhile.
QImage ManyColours(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | static_cast<QRgb>(y * width + x);
    }
    return image;
}

// `count` distinct colour texts.
std::vector<std::string> ColourTexts(int count) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        texts.push_back(
            QStringLiteral("%1").arg(i * 3, 6, 16, QLatin1Char('0')).toUpper().toStdString());
    return texts;
}

QImage Grey(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(0x80, 0x80, 0x80));
    return image;
}

} // namespace

class LongWorkTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<platform::FakePlatform> desktop;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> form;
    CaptureDriver driver;

    // Runs `during` once, at the first moment the command started by `start` lets events in.
    void whileRunning(const std::function<void()>& start, const std::function<void()>& during) {
        bool ran = false;
        QTimer::singleShot(0, form.get(), [&] {
            ran = true;
            during();
        });
        start();
        QVERIFY2(ran, "the command let no event in");
    }

    void drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = form->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &dropped);
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void init() {
        boxes = std::make_unique<RecordingPrompts>();
        desktop = std::make_unique<platform::FakePlatform>();
        desktop->screen = StripesScreen();
        form = std::make_unique<TFormMain>(*desktop);
        QVERIFY(ShowActive(*form));
        driver.mainWindow = form.get();
    }
    void cleanup() {
        form.reset();
        desktop.reset();
        boxes.reset();
    }

    // ---- a new picture while a harvest runs ----

    void aNewPictureDuringAHarvestStopsItFirst_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("overlays");
        QTest::addColumn<QSize>("picture"); // the preview's afterwards
        QTest::newRow("Ctrl+Q, selection accepted") << "capture" << 1 << QSize(20, 30);
        QTest::newRow("Ctrl+Q, Escape") << "escape" << 1 << QSize(4096, 2048);
        QTest::newRow("Ctrl+Q twice") << "capture twice" << 1 << QSize(20, 30);
        QTest::newRow("Ctrl+V with a picture") << "paste" << 0 << QSize(3, 2);
        QTest::newRow("a dropped picture") << "drop" << 0 << QSize(4, 1);
    }

    void aNewPictureDuringAHarvestStopsItFirst() {
        QFETCH(QString, how);
        QFETCH(int, overlays);
        QFETCH(QSize, picture);
        // Stopped at the first event it lets in, the harvest costs only its first few strips.
        form->imgpreview->setPicture(ManyColours(4096, 2048));
        const QString dropped = dir.filePath(QStringLiteral("dropped.bmp"));
        QVERIFY(Grey(4, 1).save(dropped));
        QGuiApplication::clipboard()->setImage(Grey(3, 2));
        int overlaysSeen = 0;
        driver.arm([&](TUCatchScreenShow& overlay) {
            ++overlaysSeen;
            // No harvest is running behind the frozen screen.
            QVERIFY(form->findChildren<QProgressDialog*>().isEmpty());
            if (how == QLatin1String("escape"))
                QTest::keyClick(&overlay, Qt::Key_Escape);
            else
                SelectAndAccept(overlay, QPoint(120, 80), QPoint(100, 50));
        });
        boxes->answers = {true};
        whileRunning([&] { form->btn10Click(); },
                     [&] {
                         if (how.startsWith(QLatin1String("capture")) || how == "escape")
                             QVERIFY(desktop->press(platform::ModControl, platform::VkQ));
                         if (how == QLatin1String("capture twice"))
                             QVERIFY(desktop->press(platform::ModControl, platform::VkQ));
                         if (how == QLatin1String("paste"))
                             QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
                         if (how == QLatin1String("drop"))
                             drop(dropped);
                     });
        if (QTest::currentTestFailed())
            return;
        // Stopped as its Cancel stops it: not one colour of the old picture.
        QCOMPARE(form->colourList().rowCount(), 0);
        QTRY_COMPARE(form->imgpreview->picture().size(), picture);
        if (overlays != 0)
            QTRY_VERIFY(driver.ran);
        QTest::qWait(50);
        QCOMPARE(overlaysSeen, overlays);
        QVERIFY(!driver.leftOpen);
        QVERIFY(form->isVisible());
        QCOMPARE(form->colourList().rowCount(), 0);
        QCOMPARE(boxes->errors, QStringList());
        // The window is free again: the next harvest runs on the picture shown.
        boxes->answers = {true};
        form->imgpreview->setPicture(Grey(2, 2));
        form->btn10Click();
        QCOMPARE(form->colourList().texts(), std::vector<std::string>{"808080"});
    }

    // ---- "计算多段偏色" over many colours ----

    void aLongSegmentRunShowsProgressAndItsCancelChangesNothing() {
        form->colourList().append(ColourTexts(3000000));
        form->deviationList().append("FF0000-000000");
        form->edtps->setText(QStringLiteral("kept"));
        bool cancelled = false;
        QTimer canceller;
        connect(&canceller, &QTimer::timeout, this, [&] {
            for (auto* box : form->findChildren<QProgressDialog*>()) {
                if (box->isVisible() && !cancelled) {
                    QCOMPARE(box->windowTitle(), QStringLiteral("Zerith偏色计算器"));
                    QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
                    cancelled = true;
                }
            }
        });
        canceller.start(0);
        // However fast the walk, the box is due once the run has taken half a second: the first
        // event the run lets in takes that long.
        QTimer::singleShot(0, this, [] { QThread::msleep(600); });
        QTest::mouseClick(form->btn9, Qt::LeftButton);
        canceller.stop();
        QVERIFY2(cancelled, "no progress box");
        // Nothing of the cancelled run: no rows, the result field as it was.
        QCOMPARE(form->deviationList().rows().size(), std::size_t{1});
        QCOMPARE(form->edtps->text(), QStringLiteral("kept"));
        QVERIFY(form->btn9->isEnabled());
    }

    void duringARunTheOtherLongCommandsWait() {
        form->colourList().append(ColourTexts(600000));
        QStringList disabled;
        whileRunning([&] { QTest::mouseClick(form->btn9, Qt::LeftButton); },
                     [&] {
                         const std::initializer_list<QPushButton*> buttons{
                             form->btn9, form->btn11, form->btn10, form->btn12, form->btn6};
                         for (QPushButton* button : buttons) {
                             if (!button->isEnabled())
                                 disabled << button->objectName();
                         }
                         // A second click, or the commands called as the menu and keys do.
                         QTest::mouseClick(form->btn9, Qt::LeftButton);
                         form->btn9Click();
                         form->btn11Click();
                         boxes->answers = {true};
                         form->btn10Click();
                     });
        QCOMPARE(disabled, (QStringList{"btn9", "btn11", "btn10", "btn12", "btn6"}));
        // One run's rows: as many groups as the result has, and no colour harvested.
        const QString result = form->edtps->text();
        QCOMPARE(form->deviationList().rows().size(),
                 static_cast<std::size_t>(result.count(u'|') + 1));
        QCOMPARE(form->colourList().rowCount(), 600000);
        QCOMPARE(boxes->questions, QStringList());
        QVERIFY(form->btn9->isEnabled());
        QVERIFY(form->btn10->isEnabled());
    }
};

ZERITH_GUI_TEST_MAIN(LongWorkTest)
#include "tst_longwork.moc"
