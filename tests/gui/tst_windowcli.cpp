// The window and the zerith tool on the same saved screen picture: the hits the deviation list
// and the total show, with and without a target, are what `zerith match` prints, and
// "排除背景" puts in the set that `zerith separate` prints, with the same figures. The
// tool is the real program, run as a user runs it.

#include "DeviationListModel.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "PictureFiles.h"
#include "ZerithTool.h"
#include "frmMain.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

void FillRect(QImage& image, QRect area, QRgb rgb) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            image.setPixel(x, y, rgb);
}

// A made-up 48 x 24 screen: a desktop shaded row by row, a light panel with a label, a link
// and a text box, a button at (12, 8)-(31, 15) and a tray icon in the bottom right corner,
// against the picture's edge. The button's top and left border, its text's black and its
// focus blue also occur outside it; its shadow (right column and bottom row), its two fills
// and its grey text occur only inside, so a corner of the target one pixel off changes both
// the counts and the separated set.
QImage Screen() {
    QImage screen(48, 24, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y)
        FillRect(screen, QRect(0, y, screen.width(), 1), qRgb(0x20, 0x30, 0x40 + y));
    FillRect(screen, QRect(QPoint(2, 2), QPoint(43, 19)), 0xF0F0F0);
    // The label's text, black with a dark grey edge, and the link.
    for (const QPoint at : {QPoint(4, 4), QPoint(5, 4), QPoint(6, 4), QPoint(5, 5)})
        screen.setPixel(at, 0x000000);
    screen.setPixel(7, 4, 0x1E1E1E);
    FillRect(screen, QRect(36, 4, 3, 1), 0x0078D7);
    // The text box: a grey border round white.
    FillRect(screen, QRect(QPoint(34, 16), QPoint(42, 19)), 0x7A7A7A);
    FillRect(screen, QRect(QPoint(35, 17), QPoint(41, 18)), 0xFFFFFF);
    // The button.
    FillRect(screen, QRect(QPoint(12, 8), QPoint(31, 15)), 0x5A5A5A);
    FillRect(screen, QRect(QPoint(12, 8), QPoint(30, 14)), 0x7A7A7A);
    FillRect(screen, QRect(QPoint(13, 9), QPoint(30, 11)), 0xE1E1E1);
    FillRect(screen, QRect(QPoint(13, 12), QPoint(30, 14)), 0xDADADA);
    FillRect(screen, QRect(18, 10, 4, 1), 0x000000);
    screen.setPixel(22, 10, 0x1E1E1E);
    FillRect(screen, QRect(18, 12, 4, 1), 0x333333);
    FillRect(screen, QRect(14, 13, 2, 1), 0x0078D7);
    // The tray icon, in colours of its own.
    FillRect(screen, QRect(QPoint(44, 21), QPoint(47, 23)), 0xFFB900);
    FillRect(screen, QRect(45, 22, 2, 1), 0x107C10);
    return screen;
}

// "X1,Y1,X2,Y2" as zerith takes a rectangle: the corners as the user clicked them.
QString RectArgument(QPoint first, QPoint second) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(first.x())
        .arg(first.y())
        .arg(second.x())
        .arg(second.y());
}

// The number after `name` on the line "name N" of the tool's figures; -1 when missing.
qint64 Figure(const QStringList& lines, const QString& name) {
    for (const QString& line : lines) {
        const QStringList words = line.split(u' ');
        if (words.size() == 2 && words[0] == name)
            return words[1].toLongLong();
    }
    return -1;
}

} // namespace

class WindowAndCliTest : public QObject {
    Q_OBJECT
    platform::FakePlatform desktop;
    QTemporaryDir folder;
    QString picturePath;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> form;

    // (0, 0) is not a usable point: QTest takes a null point for the widget's centre.
    void click(QPoint at) { QTest::mouseClick(form->imgpreview, Qt::LeftButton, {}, at); }

    // The region selection, its colours not added: the rectangle becomes the target.
    void selectTarget(QPoint first, QPoint second) {
        QTest::mouseClick(form->btn12, Qt::LeftButton);
        click(first);
        QTest::mouseMove(form->imgpreview, second);
        boxes->answers.push_back(false);
        click(second);
    }

    void paste(const QString& set) {
        QGuiApplication::clipboard()->setText(set);
        form->lvps->setFocus();
        QTest::keyClick(form->lvps, Qt::Key_V, Qt::ControlModifier);
    }

    QStringList rows() const { return DeviationRows(*form); }
    QStringList checkedCaptions() const {
        QStringList captions;
        for (const auto& row : form->deviationList().rows())
            if (row.checked)
                captions << QString::fromStdString(row.caption);
        return captions;
    }
    QString total() const { return form->findChild<QLabel*>(QStringLiteral("lblhits"))->text(); }

private slots:
    void initTestCase() {
        QVERIFY(folder.isValid());
        picturePath = folder.filePath(QStringLiteral("screen.bmp"));
    }
    // The picture the user looks at, saved from the window for the tool.
    void init() {
        boxes = std::make_unique<RecordingPrompts>();
        form = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*form));
        form->imgpreview->setPicture(Screen());
        QFile::remove(picturePath);
        form->parts().pictureFiles->saveFile(picturePath);
        QVERIFY(QFile::exists(picturePath));
    }
    void cleanup() {
        form.reset();
        boxes.reset();
    }

    void theWindowsHitsAreWhatZerithMatchPrints_data() {
        QTest::addColumn<bool>("withTarget");
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("second");
        QTest::newRow("no target") << false << QPoint() << QPoint();
        QTest::newRow("the button") << true << QPoint(12, 8) << QPoint(31, 15);
        QTest::newRow("the button, dragged back") << true << QPoint(31, 15) << QPoint(12, 8);
        // The preview is larger than the picture: the target reaches past its edges.
        QTest::newRow("past the picture's edges") << true << QPoint(40, 18) << QPoint(70, 40);
    }
    void theWindowsHitsAreWhatZerithMatchPrints() {
        QFETCH(bool, withTarget);
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        // Overlapping ranges (a pixel is counted once in the total), a text twice, and one row
        // unchecked, which has its hits but stays out of the total.
        const QString listed =
            QStringLiteral("E1E1E1-000000|DDDDDD-040404|000000-1E1E1E|7A7A7A-000000|5A5A5A-000000|"
                           "0078D7-000000|F0F0F0-000000|FFB900-000000|000000-1E1E1E");
        paste(listed);
        QCOMPARE(boxes->shown, QStringList());
        const QModelIndex panel = form->lvps->model()->index(6, 0);
        QCOMPARE(panel.data().toString(), QStringLiteral("F0F0F0-000000"));
        QVERIFY(form->lvps->model()->setData(panel, Qt::Unchecked, Qt::CheckStateRole));
        QStringList targetArgs;
        if (withTarget) {
            selectTarget(first, second);
            QVERIFY(form->target().isSet());
            targetArgs = QStringList{QStringLiteral("--target"), RectArgument(first, second)};
        }
        QTest::mouseClick(form->btn8, Qt::LeftButton);

        // Every row against the tool's line for its text, in the list's order.
        QStringList perText = Zerith(QStringList{"match", picturePath, listed} + targetArgs);
        QVERIFY2(perText.size() == 10 && perText.last().startsWith(QStringLiteral("all ")),
                 qPrintable(perText.join(u'\n')));
        perText.removeLast();
        QCOMPARE(rows(), perText);

        // The total against the "all" line of the checked rows' set.
        const QStringList checked = checkedCaptions();
        QCOMPARE(checked.size(), 8);
        const QStringList set =
            Zerith(QStringList{"match", picturePath, checked.join(u'|')} + targetArgs);
        const QStringList all = set.last().split(u' ');
        QCOMPARE(all.size(), withTarget ? 3 : 2);
        QCOMPARE(all[0], QStringLiteral("all"));
        if (withTarget) {
            QCOMPARE(total(), QStringLiteral("目标内：%1\n误匹配：%2").arg(all[1], all[2]));
            // Both sides of the target hold hits, so the split is really put to the test.
            QVERIFY(all[1].toLongLong() > 0 && all[2].toLongLong() > 0);
        } else {
            QCOMPARE(total(), QStringLiteral("命中：%1").arg(all[1]));
        }
    }

    void excludeBackgroundGivesTheSetZerithSeparatePrints_data() {
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("second");
        // Empty: the window's interval as it starts, and none given to the tool.
        QTest::addColumn<QString>("interval");
        QTest::newRow("the button") << QPoint(12, 8) << QPoint(31, 15) << QString();
        QTest::newRow("the button, dragged back") << QPoint(31, 15) << QPoint(12, 8) << QString();
        // Here the interval changes the set: three ranges with 0, two with the usual 30.
        QTest::newRow("the panel, interval 0")
            << QPoint(2, 2) << QPoint(43, 19) << QStringLiteral("0");
        QTest::newRow("the tray icon, past the picture's edges")
            << QPoint(44, 20) << QPoint(70, 40) << QString();
    }
    void excludeBackgroundGivesTheSetZerithSeparatePrints() {
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        QFETCH(QString, interval);
        selectTarget(first, second);
        QVERIFY(form->target().isSet());
        QStringList args{"separate", picturePath, "--target", RectArgument(first, second)};
        if (!interval.isEmpty()) {
            form->edtjiange->setText(interval);
            args << QStringLiteral("--interval") << interval;
        }
        boxes->shown.clear();
        QAction* command = form->findChild<QAction*>(QStringLiteral("actExcludeBackground"));
        QVERIFY(command);
        command->trigger();

        const QStringList printed = Zerith(args);
        QVERIFY2(printed.size() >= 6, qPrintable(printed.join(u'\n')));
        const QString set = printed.first();
        QVERIFY2(!set.isEmpty() && !set.contains(u' '), qPrintable(printed.join(u'\n')));
        QCOMPARE(checkedCaptions().join(u'|'), set);
        QCOMPARE(form->edtps->text(), set);

        // The window's report gives the tool's figures. The case is small: the window's cap on
        // ranges never comes in.
        QCOMPARE(Figure(printed, QStringLiteral("capped")), 0);
        QString report = QStringLiteral("生成 %1 段偏色，覆盖目标的 %2 / %3 个像素，目标外匹配 "
                                        "%4 个像素。")
                             .arg(Figure(printed, QStringLiteral("ranges")))
                             .arg(Figure(printed, QStringLiteral("covered")))
                             .arg(Figure(printed, QStringLiteral("target")))
                             .arg(Figure(printed, QStringLiteral("outside")));
        const QStringList shared = printed.filter(QRegularExpression(QStringLiteral("^shared ")));
        if (!shared.isEmpty()) {
            report += QStringLiteral("\n以下 %1 个颜色在目标外也出现，只凭颜色无法区分，已排除：")
                          .arg(shared.size());
            for (const QString& line : shared) {
                const QStringList words = line.split(u' ');
                QCOMPARE(words.size(), 4);
                report += QStringLiteral("\n%1（目标内 %2 个像素，目标外 %3 个像素）")
                              .arg(words[1], words[2], words[3]);
            }
        }
        QCOMPARE(boxes->shown, QStringList{QStringLiteral("message: ") + report});

        // And the preview of the new set has no false match.
        const QImage preview = form->img2->picture();
        QVERIFY(!preview.isNull());
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x)
                QVERIFY2((preview.pixel(x, y) & 0xFFFFFF) != 0xFF0000,
                         qPrintable(QStringLiteral("red at %1,%2").arg(x).arg(y)));
    }
};

ZERITH_GUI_TEST_MAIN(WindowAndCliTest)
#include "tst_windowcli.moc"
