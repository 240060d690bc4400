// The pattern window on a made-up screen with look-alike buttons: points clicked on the real
// preview make the pattern's texts, "查找" finds what `zerith pattern` finds in every scan
// order, "自动选点" gives the pattern `zerith pattern-pick` gives (unique at the target, absent
// from the other picture, checked by brute force), and the window's own commands: paste, keys,
// undo, copy.

#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "ImageFile.h"
#include "PatternCommands.h"
#include "PatternWindow.h"
#include "PictureFiles.h"
#include "PreviewImage.h"
#include "ZerithTool.h"
#include "frmMain.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

void FillRect(QImage& image, QRect area, QRgb rgb) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            image.setPixel(x, y, rgb);
}

// A button of 16 x 8 at `at`: a dark frame, a light face, a two-pixel grey label; `mark`, when
// given, is one pixel of another colour in its label that only some of the buttons have.
void Button(QImage& screen, QPoint at, std::optional<QRgb> mark) {
    FillRect(screen, QRect(at, QSize(16, 8)), 0x3C3C3C);
    FillRect(screen, QRect(at + QPoint(1, 1), QSize(14, 6)), 0xE1E1E1);
    FillRect(screen, QRect(at + QPoint(5, 3), QSize(6, 2)), 0x505050);
    if (mark)
        screen.setPixel(at + QPoint(8, 4), *mark);
}

// A 120 x 60 screen on a gradient desktop with five look-alike buttons. Two carry the blue
// mark: the target at (70, 30), and the one at (10, 40), whose label is a shade lighter.
QImage Screen() {
    QImage screen(120, 60, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y)
        FillRect(screen, QRect(0, y, screen.width(), 1), qRgb(0x10, 0x20 + y, 0x30));
    Button(screen, {4, 4}, std::nullopt);
    Button(screen, {40, 6}, std::nullopt);
    Button(screen, {10, 40}, 0x0050C0);
    FillRect(screen, QRect(QPoint(15, 43), QPoint(20, 44)), 0x5A5A5A);
    screen.setPixel(18, 44, 0x0050C0);
    Button(screen, {70, 30}, 0x0050C0);
    Button(screen, {96, 8}, std::nullopt);
    return screen;
}

// Another screen where the pattern must not match: the target's button with its blue mark,
// but on a face a shade darker, and plain buttons.
QImage OtherScreen() {
    QImage screen(90, 40, QImage::Format_RGB32);
    screen.fill(0x202830);
    Button(screen, {3, 3}, std::nullopt);
    Button(screen, {30, 20}, 0x0050C0);
    FillRect(screen, QRect(QPoint(31, 21), QPoint(44, 22)), 0xDCDCDC);
    FillRect(screen, QRect(QPoint(31, 25), QPoint(44, 26)), 0xDCDCDC);
    FillRect(screen, QRect(QPoint(31, 23), QPoint(34, 24)), 0xDCDCDC);
    FillRect(screen, QRect(QPoint(41, 23), QPoint(44, 24)), 0xDCDCDC);
    Button(screen, {60, 5}, std::nullopt);
    return screen;
}

QStringList Positions(const std::vector<colour::PixelPoint>& points) {
    QStringList lines;
    for (const colour::PixelPoint& p : points)
        lines << QStringLiteral("%1,%2").arg(p.x).arg(p.y);
    return lines;
}

// Every place where `pattern` matches in `picture`, by trying each pixel.
QStringList BruteForceMatches(const QImage& picture, const colour::Pattern& pattern) {
    const QImage rgb = imageio::ToRgb888(picture);
    const colour::ImageView view = imageio::ViewOf(rgb);
    const colour::PatternMatcher matcher(pattern);
    QStringList found;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (matcher.matchesAt(view, x, y))
                found << QStringLiteral("%1,%2").arg(x).arg(y);
    return found;
}

} // namespace

class PatternTest : public QObject {
    Q_OBJECT
    platform::FakePlatform desktop;
    QTemporaryDir folder;
    QString screenPath;
    QString otherPath;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> form;

    PatternCommands& pattern() const { return *form->parts().pattern; }
    PatternWindow& window() const { return *pattern().window(); }

    void click(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(form->imgpreview, Qt::LeftButton, modifiers, at);
    }
    void openWindow() {
        form->findChild<QAction*>(QStringLiteral("actPattern"))->trigger();
        QVERIFY(pattern().window() && window().isVisible());
    }
    QString firstText() const { return QString::fromStdString(pattern().draft().firstText()); }
    QString pointsText() const { return QString::fromStdString(pattern().draft().pointsText()); }

private slots:
    void initTestCase() {
        QVERIFY(folder.isValid());
        screenPath = folder.filePath(QStringLiteral("screen.png"));
        otherPath = folder.filePath(QStringLiteral("other.png"));
        QVERIFY(Screen().save(screenPath));
        QVERIFY(OtherScreen().save(otherPath));
    }
    void init() {
        boxes = std::make_unique<RecordingPrompts>();
        form = std::make_unique<TFormMain>(desktop);
        form->show();
        form->parts().pictureFiles->loadFile(screenPath);
    }
    void cleanup() {
        form.reset();
        boxes.reset();
    }

    void clickedPointsMakeTheTexts() {
        openWindow();
        click({78, 34});                      // the blue mark: the first colour
        click({71, 31});                      // the face, 7 left and 3 up
        click({70, 30}, Qt::ControlModifier); // the frame, as a negative point
        click({200, 5});                      // beside the picture: nothing
        QCOMPARE(firstText(), QStringLiteral("0050C0-000000"));
        QCOMPARE(pointsText(), QStringLiteral("-7|-3|E1E1E1-000000,-8|-4|-3C3C3C-000000"));
        QCOMPARE(window().points->model()->rowCount(), 3);
        // Marks on the preview at the three pixels, the picture itself untouched.
        QCOMPARE(form->imgpreview->figures().size(), std::size_t(3));
        QCOMPARE(form->imgpreview->picture().pixel(78, 34), qRgb(0x00, 0x50, 0xC0));
    }

    void findIsWhatTheToolFinds_data() {
        QTest::addColumn<int>("dir");
        for (int dir : {0, 1, 3, 4, 5, 8})
            QTest::addRow("dir %d", dir) << dir;
    }
    void findIsWhatTheToolFinds() {
        QFETCH(int, dir);
        openWindow();
        // The label's grey and the face above it: every button has them.
        click({9, 7});
        click({9, 6});
        window().scanOrder->setCurrentIndex(dir);
        QTest::mouseClick(window().find, Qt::LeftButton);
        const QStringList expected =
            Zerith({QStringLiteral("pattern"), screenPath, QStringLiteral("--first"), firstText(),
                    QStringLiteral("--points"), pointsText(), QStringLiteral("--dir"),
                    QString::number(dir), QStringLiteral("--all")});
        QCOMPARE(Positions(pattern().matches()), expected);
        QCOMPARE(expected.size(), 24); // the top row of the four grey labels
        QVERIFY(window().result->text().contains(QStringLiteral("匹配 24 处")));
        QVERIFY(window().result->text().contains(expected.first()));
    }

    void findSplitsMatchesByTheTarget() {
        openWindow();
        click({9, 7});
        form->target().set(QRect(QPoint(68, 28), QPoint(87, 39)));
        QTest::mouseClick(window().find, Qt::LeftButton);
        QVERIFY2(window().result->text().contains(QStringLiteral("目标内：11  误匹配：36")),
                 qPrintable(window().result->text()));
        int red = 0;
        for (const PreviewFigure& figure : form->imgpreview->figures())
            red += figure.kind == PreviewFigure::Kind::Cross && figure.colour == QColor(Qt::red);
        QCOMPARE(red, 36);
    }

    void automaticPointsAreTheToolsAndUnique() {
        openWindow();
        // The target through the real region selection, its colours not added.
        QTest::mouseClick(form->btn12, Qt::LeftButton);
        click({69, 29});
        QTest::mouseMove(form->imgpreview, {86, 38});
        boxes->answers.push_back(false);
        click({86, 38});
        auto* item = new QListWidgetItem(QStringLiteral("other.png"), window().against);
        item->setData(Qt::UserRole, otherPath);

        QTest::mouseClick(window().pick, Qt::LeftButton);
        QVERIFY2(boxes->errors.isEmpty(), qPrintable(boxes->errors.join(u'\n')));
        const QStringList tool =
            Zerith({QStringLiteral("pattern-pick"), screenPath, QStringLiteral("--target"),
                    QStringLiteral("69,29,86,38"), QStringLiteral("--against"), otherPath});
        QVERIFY(tool.size() >= 2);
        QCOMPARE(firstText(), tool[0]);
        QCOMPARE(pointsText(), tool[1]);
        // The blue mark alone is not enough here: it takes points.
        QVERIFY(!pointsText().isEmpty());
        QVERIFY(tool.contains(QStringLiteral("matches 1")));
        QVERIFY(tool.contains(QStringLiteral("against 0")));

        const colour::Pattern chosen = pattern().draft().pattern();
        const QStringList here = BruteForceMatches(Screen(), chosen);
        QCOMPARE(here.size(), 1);
        const QStringList at = here.first().split(u',');
        QVERIFY(QRect(QPoint(69, 29), QPoint(86, 38)).contains(at[0].toInt(), at[1].toInt()));
        QVERIFY(BruteForceMatches(OtherScreen(), chosen).isEmpty());
        QCOMPARE(Positions(pattern().matches()), here);
    }

    void picturesShowingTheTargetWidenTheDeviations() {
        // The same screen a moment later: every colour of the target but its mark a little
        // warmer, so that any point chosen there differs.
        QImage later = Screen();
        for (int y = 30; y <= 37; ++y)
            for (int x = 70; x <= 85; ++x)
                if (const QRgb c = later.pixel(x, y); c != qRgb(0x00, 0x50, 0xC0))
                    later.setPixel(x, y, qRgb(qRed(c) + 2, qGreen(c), qBlue(c) - 3));
        const QString laterPath = folder.filePath(QStringLiteral("later.png"));
        QVERIFY(later.save(laterPath));
        openWindow();
        form->target().set(QRect(QPoint(69, 29), QPoint(86, 38)));
        for (const auto& [path, showsTarget] :
             {std::pair{otherPath, false}, std::pair{laterPath, true}}) {
            auto* item = new QListWidgetItem(path, window().against);
            item->setData(Qt::UserRole, path);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(showsTarget ? Qt::Checked : Qt::Unchecked);
        }
        QTest::mouseClick(window().pick, Qt::LeftButton);
        QVERIFY2(boxes->errors.isEmpty(), qPrintable(boxes->errors.join(u'\n')));
        const colour::Pattern chosen = pattern().draft().pattern();
        // It matches the later screen at the target too, still only once on the first, and
        // never on the other.
        const QStringList here = BruteForceMatches(Screen(), chosen);
        QCOMPARE(here.size(), 1);
        QVERIFY(BruteForceMatches(later, chosen).contains(here.first()));
        QVERIFY(BruteForceMatches(OtherScreen(), chosen).isEmpty());
        QVERIFY2(window().result->text().contains(QStringLiteral("其中 1 张在目标处匹配")),
                 qPrintable(window().result->text()));

        // Each clicked point's deviation takes in how far its colour moved: the face by 2 in
        // red and 3 in blue, the mark not at all; a negative point keeps its own.
        QTest::mouseClick(window().clear, Qt::LeftButton);
        click({78, 34});
        click({71, 31});
        click({70, 30}, Qt::ControlModifier);
        pattern().draft().widenToSpread({later});
        QCOMPARE(firstText(), QStringLiteral("0050C0-000000"));
        QCOMPARE(pointsText(), QStringLiteral("-7|-3|E1E1E1-020003,-8|-4|-3C3C3C-000000"));
    }

    void pasteReadsAScriptsPatternOrNamesEveryBadToken() {
        openWindow();
        click({78, 34});
        const QString before = pointsText();
        QGuiApplication::clipboard()->setText(
            QStringLiteral("1E90FQ-080A0C\n12|x|FFFFFF,3|4|GGGGGG"));
        window().points->setFocus();
        QTest::keyClick(window().points, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(boxes->errors.size(), 1);
        QVERIFY(boxes->errors[0].contains(QStringLiteral("\"1E90FQ-080A0C\"")));
        QVERIFY(boxes->errors[0].contains(QStringLiteral("\"x\"")));
        QVERIFY(boxes->errors[0].contains(QStringLiteral("\"GGGGGG\"")));
        QCOMPARE(firstText(), QStringLiteral("0050C0-000000"));
        QCOMPARE(pointsText(), before);

        QGuiApplication::clipboard()->setText(
            QStringLiteral(" 1e90ff-080a0c \n12|-3|FFFFFF-101010, 30|5|-203040|102030\n"));
        QTest::keyClick(window().points, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(firstText(), QStringLiteral("1E90FF-080A0C"));
        QCOMPARE(pointsText(),
                 QStringLiteral("12|-3|FFFFFF-101010,30|5|-203040-000000|102030-000000"));
        // Copied back as the two lines a script takes.
        QTest::mouseClick(window().copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), firstText() + u'\n' + pointsText() + u'\n');
    }

    void keysMoveAndDeletePointsAndUndoTakesBack() {
        openWindow();
        click({78, 34});
        click({71, 31});
        window().points->setFocus();
        window().points->selectRow(1);
        QTest::keyClick(window().points, Qt::Key_Left);
        QTest::keyClick(window().points, Qt::Key_Up);
        // One pixel left and up: the frame's colour now, at the new offset.
        QCOMPARE(pointsText(), QStringLiteral("-8|-4|3C3C3C-000000"));
        QTest::keyClick(window().points, Qt::Key_Delete);
        QCOMPARE(pointsText(), QString());
        QTest::mouseClick(window().undo, Qt::LeftButton);
        QCOMPARE(pointsText(), QStringLiteral("-8|-4|3C3C3C-000000"));
        // Each step is taken back on its own.
        QTest::mouseClick(window().undo, Qt::LeftButton);
        QCOMPARE(pointsText(), QStringLiteral("-8|-3|3C3C3C-000000"));
        QTest::mouseClick(window().undo, Qt::LeftButton);
        QCOMPARE(pointsText(), QStringLiteral("-7|-3|E1E1E1-000000"));
        // Closed, the window gives the preview's clicks back and its marks go.
        window().close();
        QVERIFY(form->imgpreview->figures().empty());
        click({78, 34});
        QCOMPARE(window().points->model()->rowCount(), 2);
    }

    void readyCallSaysWhatTheEngineCannot() {
        openWindow();
        click({78, 34});
        click({70, 30}, Qt::ControlModifier);
        form->findChild<QAction*>(QStringLiteral("actCopyAutoJsCall"))->trigger();
        const QString call = QGuiApplication::clipboard()->text();
        QVERIFY2(call.startsWith(QStringLiteral("images.findMultiColors(")), qPrintable(call));
        QVERIFY(call.contains(QStringLiteral("#0050C0")));
        QVERIFY(window().result->text().contains(QStringLiteral("排除点")));
        // FindText answers with the middle of the points' box, 8 by 4 pixels up and left of
        // the first colour here: the window says where the first colour is from its X, Y.
        form->findChild<QAction*>(QStringLiteral("actCopyFindTextCall"))->trigger();
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("FindText(")));
        QVERIFY2(window().result->text().contains(QStringLiteral("首色在 (X+4, Y+2)")),
                 qPrintable(window().result->text()));
    }
};

ZERITH_GUI_TEST_MAIN(PatternTest)
#include "tst_pattern.moc"
