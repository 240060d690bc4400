// Harvesting colours from the preview into the colour list: the whole picture, a region picked
// with two clicks, and the tolerance command; and the band that a region selection shows.

#include "ColourListModel.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "Harvest.h"
#include "ImageCommands.h"
#include "MatchView.h"
#include "frmMain.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Caption of btn12 while no selection is on. These texts are compared character for character with
// what the window and its boxes show, so a changed wording there must be changed here too.
const QString DesignCaption = QStringLiteral("选择图片指定区域并添加区域内所有颜色到列表");
const QString WholeImageQuestion = QStringLiteral(
    "确定要添加图片所有颜色到列表吗，如果图片比较大添加会很慢，请耐心等待[建议截取小图片]?");
const QString RegionQuestion = QStringLiteral("确定要添加选择区域的所有颜色到列表吗?");
const QString EmptyListMessage = QStringLiteral("请至少添加一个颜色到颜色列表！");
const QString NoToleranceMessage = QStringLiteral("请先设置色差值！");

// A picture from rows of 0xRRGGBB values, top row first.
QImage picture(const std::vector<std::vector<QRgb>>& rows) {
    // The first row sets the width for the whole picture, so there must be at least one row and no
    // later row may be shorter than the first.
    QImage image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()),
                 QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | rows[y][x]);
    }
    return image;
}

// 4 x 3, every pixel its own colour: 0xXY00YX-like values that name their place.
QImage numbered() {
    // Example: x = 2, y = 1 gives 0x100000 * 3 + 0x10 * 2 = 0x300020. No two pixels share a value,
    // so no harvested colour is dropped as a duplicate and the list shows which pixels were read
    // and in what order.
    std::vector<std::vector<QRgb>> rows(3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x)
            rows[y].push_back(static_cast<QRgb>(0x100000 * (x + 1) + 0x10 * (y + 1)));
    }
    return picture(rows);
}

// Gives the form the colour list holds: alpha masked off, padded to six digits, upper case.
// 0xFF0A0B0C becomes "0A0B0C".
std::string hex(QRgb rgb) {
    return QStringLiteral("%1")
        .arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .toUpper()
        .toStdString();
}

} // namespace

// Drives the main window through its buttons and simulated mouse events, then compares the colour
// list, the recorded boxes and the painted preview. Qt Test runs init() and cleanup() around each
// test function and each of its data rows, so every run starts with a new window and an empty
// record of boxes.
class ImageHarvestTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests of the class, unlike the two members below. It is declared first so that
    // it is destroyed after the window built on it.
    platform::FakePlatform desktop;
    // Stands in for the real message boxes: it takes its replies from `answers`, says No when none
    // is queued, and records the texts. `shown` holds them with a prefix such as "ask: " or
    // "message: ", the other lists hold the bare text.
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> window;

    Texts listed() const { return window->colourList().texts(); }

    // `at` is in the preview's own coordinates. The tests leave the zoom alone, so a point inside
    // the picture is also the pixel it names.
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window->imgpreview, button, Qt::NoModifier, at);
    }
    void moveTo(QPoint at) { QTest::mouseMove(window->imgpreview, at); }

    // Enters region selection and takes both corners, answering the question with `yes`.
    void selectRegion(QPoint first, QPoint second, bool yes) {
        // This button toggles, so selection must be off when this helper is called; otherwise the
        // call would end the selection instead.
        window->btn12Click();
        click(first);
        moveTo(second);
        // The question is asked from within the second click, so the answer has to be queued
        // before it.
        boxes->answers.push_back(yes);
        click(second);
    }

    // The preview as it is painted, picture and band.
    QImage painted() const { return window->imgpreview->grab().toImage(); }

    // Takes text rather than numbers so that tests can leave a field empty or enter something that
    // is no number.
    void setTolerances(const QString& r, const QString& g, const QString& b) {
        window->edtR->setText(r);
        window->edtG->setText(g);
        window->edtB->setText(b);
    }

private slots:
    void init() {
        // The recorder comes before the window and, in cleanup(), goes after it, so it is there
        // for the window's whole life.
        boxes = std::make_unique<RecordingPrompts>();
        window = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*window));
    }

    void cleanup() {
        window.reset();
        boxes.reset();
    }

    // ---- the progress box ----

    void cancellingTheProgressBoxGivesNoColours() {
        // Every pixel its own colour, over several strips of columns, so the run is still going
        // when the box's Cancel button is clicked.
        QImage image(1024, 64, QImage::Format_RGB32);
        // y * 1024 + x runs from 0 to 65535 without repeats, because x stays below 1024, and it
        // fits in the 24 colour bits.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, 0xFF000000u | static_cast<QRgb>(y * 1024 + x));
        }
        int clicks = 0;
        QTimer canceller;
        // HarvestPicture does not return until it is done, so the click has to come from a timer
        // that fires while the harvest lets events through.
        connect(&canceller, &QTimer::timeout, this, [&] {
            for (auto* box : window->findChildren<QProgressDialog*>()) {
                // Skips a box that is not up yet and one already cancelled, so that the timer,
                // which fires again and again, clicks only once.
                if (box->isVisible() && !box->wasCanceled()) {
                    QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
                    ++clicks;
                }
            }
        });
        // An interval of 0 fires on each pass through event processing, which gives the click its
        // earliest chance.
        canceller.start(0);
        colour::SeenSet seen;
        // The box can be found by the search above only because the window is its parent. With
        // both times at 0 it appears at once instead of after a delay that the run might not last.
        const HarvestFeedback atOnce{.parent = window.get(), .showAfterMs = 0, .reportEveryMs = 0};
        const auto found = HarvestPicture(image, WholePicture(image), seen, nullptr, atOnce);
        // Stopped before the second harvest, which must run to its end undisturbed.
        canceller.stop();
        QCOMPARE(clicks, 1);
        // A cancelled run yields no value at all, not the colours found so far.
        QVERIFY(!found.has_value());

        // Not cancelled, the same run gives every colour.
        colour::SeenSet fresh;
        // 1 << 30 ms is about twelve days, so no box comes up in this run. It has a set of its
        // own, so nothing met by the cancelled run can affect the count.
        const auto all = HarvestPicture(image, WholePicture(image), fresh, nullptr,
                                        {.parent = window.get(), .showAfterMs = 1 << 30});
        QVERIFY(all.has_value());
        QCOMPARE(all->size(), std::size_t{1024 * 64});
    }

    // ---- the whole picture ----

    void wholePictureAddsEachColourOnceInColumnOrder() {
        // Left column red over blue, right column red over red.
        window->imgpreview->setPicture(picture({{0xFF0000, 0xFF0000}, {0x0000FF, 0xFF0000}}));
        window->AddColorText(QStringLiteral("FF0000")); // listed before: added again
        boxes->answers = {true};
        window->btn10Click();
        QCOMPARE(boxes->shown, QStringList{QStringLiteral("ask: ") + WholeImageQuestion});
        // The first entry is the one added by hand. The harvest then adds red and blue from the
        // left column and nothing from the right one, whose two reds it has already met:
        // duplicates are dropped within one harvest, not against the list.
        QCOMPARE(listed(), (Texts{"FF0000", "FF0000", "0000FF"}));
    }

    void wholePictureReadsEveryColumnTopToBottom() {
        window->imgpreview->setPicture(numbered());
        boxes->answers = {true};
        window->btn10Click();
        Texts expected;
        // Columns are the outer loop, so the expected list starts 100010, 100020, 100030, 200010.
        for (int x = 0; x < 4; ++x) {
            for (int y = 0; y < 3; ++y)
                expected.push_back(hex(numbered().pixel(x, y)));
        }
        QCOMPARE(listed(), expected);
    }

    void noToTheQuestionAddsNothing() {
        window->imgpreview->setPicture(numbered());
        window->btn10Click(); // the recording prompts answer No
        QCOMPARE(boxes->questions, QStringList{WholeImageQuestion});
        QCOMPARE(listed(), Texts{});
    }

    void anEmptyPreviewAddsNothing() {
        // Yes is queued so that an empty list cannot be the result of a default No.
        boxes->answers = {true};
        window->btn10Click();
        QCOMPARE(listed(), Texts{});
    }

    // ---- a region ----

    void aRegionAddsItsColours_data() {
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("second");
        QTest::addColumn<QRect>("area"); // the pixels expected, both corners included
        QTest::newRow("top-left to bottom-right")
            << QPoint(1, 0) << QPoint(2, 1) << QRect(1, 0, 2, 2);
        QTest::newRow("bottom-right to top-left")
            << QPoint(2, 1) << QPoint(1, 0) << QRect(1, 0, 2, 2);
        QTest::newRow("bottom-left to top-right")
            << QPoint(0, 2) << QPoint(3, 1) << QRect(0, 1, 4, 2);
        QTest::newRow("both corners on one pixel")
            << QPoint(3, 2) << QPoint(3, 2) << QRect(3, 2, 1, 1);
        // The preview area is larger than the picture: only the part inside has pixels.
        QTest::newRow("second corner beyond the picture")
            << QPoint(2, 1) << QPoint(150, 90) << QRect(2, 1, 2, 2);
        // A default QRect has left 0 and right -1, so the loops that build the expected list do
        // not run and it stays empty.
        QTest::newRow("both corners beyond the picture")
            << QPoint(60, 5) << QPoint(80, 50) << QRect();
    }

    void aRegionAddsItsColours() {
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        QFETCH(QRect, area);
        const QImage source = numbered();
        window->imgpreview->setPicture(source);
        selectRegion(first, second, true);
        // Holds for every row, so the question is asked even when the rectangle touches no pixel.
        QCOMPARE(boxes->questions, QStringList{RegionQuestion});
        Texts expected;
        // QRect::right() and bottom() are the last column and row inside the rectangle, hence <=.
        // For QRect(1, 0, 2, 2) x runs over 1 and 2.
        for (int x = area.left(); x <= area.right(); ++x) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                expected.push_back(hex(source.pixel(x, y)));
        }
        QCOMPARE(listed(), expected);
        // Each activation serves one rectangle.
        QVERIFY(!window->parts().harvest->selection().isOn());
        QCOMPARE(window->btn12->text(), DesignCaption);
    }

    void aRegionAnsweredNoAddsNothing() {
        window->imgpreview->setPicture(numbered());
        selectRegion({0, 0}, {3, 2}, false);
        QCOMPARE(boxes->questions, QStringList{RegionQuestion});
        QCOMPARE(listed(), Texts{});
        // No ends the selection just as Yes does; another try has to start with btn12 again.
        QVERIFY(!window->parts().harvest->selection().isOn());
    }

    // The real question box, answered with Enter as a user does: the region's question expects
    // 是 (the user has just chosen the region), the whole picture's keeps 否 as its default.
    void enterAnswersTheQuestionWithItsDefault_data() {
        QTest::addColumn<bool>("region");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("added");
        QTest::newRow("a region: 是") << true << RegionQuestion << 4;
        QTest::newRow("the whole picture: 否") << false << WholeImageQuestion << 0;
    }

    void enterAnswersTheQuestionWithItsDefault() {
        QFETCH(bool, region);
        QFETCH(QString, question);
        QFETCH(int, added);
        // Without a recorder the real message boxes are used.
        setPrompts(nullptr);
        // A guard rather than a call at the end, because a failing QCOMPARE returns from the
        // function at once and the recorder would not be put back.
        const auto recordAgain = qScopeGuard([this] { setPrompts(boxes.get()); });
        QString asked;
        QTimer enter;
        // The box is modal and holds up the call that opened it, so Enter has to be pressed from a
        // timer running in the box's own event loop. Until a box is open there is no active modal
        // widget and the tick does nothing.
        connect(&enter, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        enter.start(10);
        window->imgpreview->setPicture(numbered());
        if (region) {
            window->btn12Click();
            // The corners (1, 1) and (2, 2) enclose four pixels of different colours, which is the
            // 4 in the data row.
            click({1, 1});
            moveTo({2, 2});
            click({2, 2});
        } else {
            window->btn10Click();
        }
        enter.stop();
        // Also fails if no box came up, since `asked` would then still be empty.
        QCOMPARE(asked, question);
        QCOMPARE(listed().size(), static_cast<std::size_t>(added));
    }

    void enteringAndLeavingShowsInCaptionAndCursor() {
        window->btn12Click();
        QVERIFY(window->parts().harvest->selection().isOn());
        QCOMPARE(window->btn12->text(), QStringLiteral("取消选择"));
        QCOMPARE(window->imgpreview->cursor().shape(), Qt::CrossCursor);
        window->btn12Click();
        QVERIFY(!window->parts().harvest->selection().isOn());
        QCOMPARE(window->btn12->text(), DesignCaption);
        QCOMPARE(window->imgpreview->cursor().shape(), Qt::ArrowCursor);
    }

    void otherButtonsDoNothingDuringASelection() {
        window->imgpreview->setPicture(numbered());
        // ABCDEF does not occur in the picture, so finding it in the list would mean that a click
        // was handled as an ordinary one.
        window->edtrgb->setText(QStringLiteral("ABCDEF")); // what a left click would add when off
        window->btn12Click();
        click({1, 1}, Qt::RightButton);
        click({1, 1}, Qt::MiddleButton);
        // No corner was taken: the next left click is the first corner, the one after asks.
        click({1, 1});
        QCOMPARE(boxes->questions, QStringList());
        // With one corner taken, a right click neither completes the rectangle nor drops the
        // corner: the left click at (2, 2) still asks.
        click({1, 1}, Qt::RightButton);
        QCOMPARE(boxes->questions, QStringList());
        boxes->answers = {true};
        click({2, 2});
        QCOMPARE(boxes->questions, QStringList{RegionQuestion});
        const Texts after = listed();
        QCOMPARE(after.size(), std::size_t{4});
        QCOMPARE(std::count(after.begin(), after.end(), "ABCDEF"), 0);
    }

    void aNewPictureDuringASelectionKeepsTheCorners() {
        window->imgpreview->setPicture(numbered());
        window->btn12Click();
        click({0, 0});
        // All one colour and different from the first picture, so the single entry 0A0B0C shows
        // that the pixels are read from the picture present at the second click. Had the new
        // picture dropped the first corner, the click at (1, 1) would only have set it and asked
        // nothing.
        QImage replacement(2, 2, QImage::Format_RGB32);
        replacement.fill(qRgb(0x0A, 0x0B, 0x0C));
        window->imgpreview->setPicture(replacement);
        QVERIFY(window->parts().harvest->selection().isOn());
        boxes->answers = {true};
        click({1, 1});
        QCOMPARE(boxes->questions, QStringList{RegionQuestion});
        QCOMPARE(listed(), Texts{"0A0B0C"});
    }

    // ---- the band ----

    void theBandInvertsTheOutlineAtPaintTimeOnly_data() {
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<QRect>("outline");
        // Both corner pixels belong to the band: columns 2 to 9 make a width of 8, rows 3 to 7 a
        // height of 5.
        QTest::newRow("right and below") << QPoint(2, 3) << QPoint(9, 7) << QRect(2, 3, 8, 5);
        QTest::newRow("left and above") << QPoint(9, 7) << QPoint(2, 3) << QRect(2, 3, 8, 5);
        QTest::newRow("one row high") << QPoint(2, 4) << QPoint(9, 4) << QRect(2, 4, 8, 1);
        QTest::newRow("one pixel") << QPoint(5, 5) << QPoint(5, 5) << QRect(5, 5, 1, 1);
        // The picture here is 16 x 12, so this band runs on over the empty part of the preview and
        // is not clipped to the picture.
        QTest::newRow("beyond the picture")
            << QPoint(10, 8) << QPoint(30, 20) << QRect(10, 8, 21, 13);
    }

    void theBandInvertsTheOutlineAtPaintTimeOnly() {
        QFETCH(QPoint, first);
        QFETCH(QPoint, mouse);
        QFETCH(QRect, outline);
        QImage source(16, 12, QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y, qRgb(x * 16, y * 20, 0x5A));
        }
        window->imgpreview->setPicture(source);
        // Taken before the selection starts, as the reference for all later comparisons.
        const QImage plain = painted();
        window->btn12Click();
        click(first);
        QCOMPARE(painted(), plain); // no band before the mouse moves
        moveTo(mouse);
        const QImage banded = painted();
        // Takes one pixel off each side: QRect(2, 3, 8, 5) leaves QRect(3, 4, 6, 3). An outline
        // one pixel wide or high leaves an invalid rectangle, and then every pixel of it counts as
        // outline.
        const QRect inner = outline.adjusted(1, 1, -1, -1);
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                const bool onOutline =
                    outline.contains(x, y) && !(inner.isValid() && inner.contains(x, y));
                // ~ flips the alpha bits too, so they are set again: 0xFF00005A becomes 0x00FFFFA5
                // and then 0xFFFFFFA5.
                const QRgb expected =
                    onOutline ? (~plain.pixel(x, y) | 0xFF000000u) : plain.pixel(x, y);
                QVERIFY2(banded.pixel(x, y) == expected,
                         qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
        }
        // The band exists only in the painting; the stored picture, from which colours are
        // harvested, must not contain it.
        QCOMPARE(window->imgpreview->picture(), source);
        window->btn12Click(); // leaving removes the band
        QCOMPARE(painted(), plain);
    }

    void thePictureIsUnchangedAfterASelection_data() {
        QTest::addColumn<int>("ending"); // 0: btn12 again, 1: No, 2: Yes
        QTest::newRow("cancelled with the button") << 0;
        QTest::newRow("answered No") << 1;
        QTest::newRow("answered Yes") << 2;
    }

    void thePictureIsUnchangedAfterASelection() {
        QFETCH(int, ending);
        const QImage source = numbered();
        window->imgpreview->setPicture(source);
        const QImage plain = painted();
        window->btn12Click();
        click({0, 0});
        moveTo({2, 1});
        if (ending == 0) {
            window->btn12Click();
        } else {
            // Ending 1 queues No, ending 2 queues Yes.
            boxes->answers = {ending == 2};
            click({2, 1});
        }
        QVERIFY(!window->parts().harvest->selection().isOn());
        QCOMPARE(window->imgpreview->picture(), source);
        QCOMPARE(window->imgpreview->band(), std::nullopt);
        // An answered selection marks the target, which the preview frames; without it the
        // preview is painted as before.
        window->parts().match->clearTarget();
        QCOMPARE(painted(), plain);
    }

    // ---- tolerances around the first colour ----

    void toleranceRuns_data() {
        QTest::addColumn<Texts>("before");
        QTest::addColumn<QStringList>("tolerances");
        QTest::addColumn<Texts>("after");
        // In column order, without 000000 itself. The limit is inclusive: 505050 is exactly 80
        // away in each channel and is taken, while 515050 has 0x51 = 81 in red and is not.
        const Texts defaultsAroundBlack{"000000", "505050", "102030", "004F00"};
        QTest::newRow("default 80 around 000000")
            << Texts{"000000"} << QStringList{"80", "80", "80"} << defaultsAroundBlack;
        // Only the first colour itself lies within 0, and it is never added again.
        QTest::newRow("tolerance 0 adds nothing")
            << Texts{"102030"} << QStringList{"0", "0", "0"} << Texts{"102030"};
        // The range is centred on the first entry only. 505050 is listed as well, yet comes once
        // more.
        QTest::newRow("other listed colours may come again")
            << Texts{"000000", "505050"} << QStringList{"80", "80", "80"}
            << Texts{"000000", "505050", "505050", "102030", "004F00"};
        // 16, 32 and 48 are 0x10, 0x20 and 0x30, so 102030 sits on all three limits. 004F00 fails
        // on green alone, with 79 against 32.
        QTest::newRow("per channel")
            << Texts{"000000"} << QStringList{"16", "32", "48"} << Texts{"000000", "102030"};
        // Upper bounds are not lowered to 255, lower ones raised to 0.
        QTest::newRow("bounds beyond 0..255")
            << Texts{"F0F0F0"} << QStringList{"20", "20", "20"} << Texts{"F0F0F0", "FFFFFF"};
        // The largest 32-bit int. 0x10 + 2147483647 no longer fits in one, so bounds that wrapped
        // round would show up here as missing colours.
        QTest::newRow("largest tolerance: everything but the first colour")
            << Texts{"102030"} << QStringList{"2147483647", "2147483647", "2147483647"}
            << Texts{"102030", "000000", "505050", "FFFFFF", "515050", "004F00", "10FF10"};
        // The range is empty: from 80 + 1 up to 80 - 1.
        QTest::newRow("negative tolerance (pasted): nothing")
            << Texts{"505050"} << QStringList{"-1", "-1", "-1"} << Texts{"505050"};
    }

    void toleranceRuns() {
        QFETCH(Texts, before);
        QFETCH(QStringList, tolerances);
        QFETCH(Texts, after);
        // Column order: 000000 505050 | 102030 FFFFFF | 515050 004F00 | 10FF10 000000
        window->imgpreview->setPicture(picture(
            {{0x000000, 0x102030, 0x515050, 0x10FF10}, {0x505050, 0xFFFFFF, 0x004F00, 0x000000}}));
        // Order matters, as the first text added becomes the centre of the range.
        for (const std::string& text : before)
            window->AddColorText(QString::fromStdString(text));
        setTolerances(tolerances[0], tolerances[1], tolerances[2]);
        window->btn6Click();
        QCOMPARE(boxes->shown, QStringList()); // no question, no message
        QCOMPARE(listed(), after);
    }

    void theListIsTestedBeforeTheTolerances() {
        window->imgpreview->setPicture(numbered());
        // List and tolerances are both missing here, and only the message about the list may
        // appear.
        setTolerances(QString(), QString(), QString());
        window->btn6Click();
        QCOMPARE(boxes->shown, QStringList{QStringLiteral("message: ") + EmptyListMessage});
        window->AddColorText(QStringLiteral("000000"));
        // One empty field is enough for the second message, even with the other two filled in.
        setTolerances(QStringLiteral("80"), QString(), QStringLiteral("80"));
        window->btn6Click();
        QCOMPARE(boxes->messages, (QStringList{EmptyListMessage, NoToleranceMessage}));
        QCOMPARE(listed(), Texts{"000000"});
    }

    void aToleranceThatIsNoNumberEndsInTheErrorBox_data() {
        QTest::addColumn<QString>("text");
        // More than a 32-bit int can hold, though every character is a digit.
        QTest::newRow("too many digits") << QStringLiteral("99999999999");
        QTest::newRow("pasted words") << QStringLiteral("eighty");
    }

    void aToleranceThatIsNoNumberEndsInTheErrorBox() {
        QFETCH(QString, text);
        window->imgpreview->setPicture(numbered());
        window->AddColorText(QStringLiteral("000000"));
        // The bad text stands between two good values, so the error has to come from this field
        // and quote it.
        setTolerances(QStringLiteral("80"), text, QStringLiteral("80"));
        // A real click, as the user makes it.
        QTest::mouseClick(window->btn6, Qt::LeftButton);
        QCOMPARE(boxes->errors.size(), 1);
        QVERIFY2(boxes->errors.first().contains(text), qPrintable(boxes->errors.first()));
        // The failed command leaves the list as it was.
        QCOMPARE(listed(), Texts{"000000"});
    }
};

// The generated .moc follows the class because the Q_OBJECT class is defined in this source file
// and its meta-object code needs the full definition.
ZERITH_GUI_TEST_MAIN(ImageHarvestTest)
#include "test_image_harvest.moc"
