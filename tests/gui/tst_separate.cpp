// "排除背景": the set that matches the target's colours and nothing outside the target, put
// into the deviation list and shown in the binarization preview.

#include "ColourListModel.h"
#include "DeviationListModel.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "frmMain.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <memory>

namespace {

constexpr QRgb Background = 0x102030;

QStringList Deviations(const TFormMain& form) {
    QStringList rows;
    for (const auto& row : form.deviationList().rows())
        rows << QString::fromStdString(row.caption) + (row.checked ? "" : " (unchecked)");
    return rows;
}

// "W" for white, "." for black, "?" for anything else, one line per row.
QStringList WhiteBlack(const QImage& match) {
    QStringList lines;
    for (int y = 0; y < match.height(); ++y) {
        QString line;
        for (int x = 0; x < match.width(); ++x) {
            const QRgb pixel = match.pixel(x, y) & 0xFFFFFF;
            line += pixel == 0xFFFFFF ? u'W' : pixel == 0 ? u'.' : u'?';
        }
        lines << line;
    }
    return lines;
}

} // namespace

class SeparateTest : public QObject {
    Q_OBJECT
    platform::FakePlatform desktop;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> form;

    // The command as the user gives it: from the deviation list's popup menu.
    void excludeBackground() {
        auto* menu = form->findChild<QMenu*>(QStringLiteral("pm2"));
        QVERIFY(menu);
        QAction* action = form->findChild<QAction*>(QStringLiteral("actExcludeBackground"));
        QVERIFY(action);
        QVERIFY(menu->actions().contains(action));
        QCOMPARE(action->text(), QStringLiteral("排除背景"));
        action->trigger();
    }

    // An 8 x 4 picture of the background colour with the given pixels.
    void showPicture(const QList<std::pair<QPoint, QRgb>>& pixels) {
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Background);
        for (const auto& [at, rgb] : pixels)
            picture.setPixel(at, rgb);
        form->imgpreview->setPicture(picture);
    }

    // A colour typed into the colour edit and added with its button.
    void addColour(const QString& text) {
        form->edtys->clear();
        QTest::keyClicks(form->edtys, text);
        QTest::mouseClick(form->btn4, Qt::LeftButton);
    }

private slots:
    void init() {
        boxes = std::make_unique<RecordingPrompts>();
        form = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*form));
    }
    void cleanup() {
        form.reset();
        boxes.reset();
    }

    void withoutATargetItSaysSoOnce() {
        showPicture({});
        form->deviationList().append("102030-000000");
        excludeBackground();
        QCOMPARE(boxes->shown,
                 QStringList{"message: 请先在图片上选择目标区域，或在颜色列表中加入目标颜色！"});
        QCOMPARE(Deviations(*form), QStringList{"102030-000000"});
    }

    void theNewSetMatchesTheTargetAndNothingElse() {
        // The target is columns 2..5 of rows 1..2. C2C2C2 outside lies between the target's
        // C0C0C0 and C4C4C4, so they need a range each; white occurs outside too.
        showPicture({{{2, 1}, 0xC0C0C0},
                     {{3, 1}, 0xC0C0C0},
                     {{4, 1}, 0xC4C4C4},
                     {{5, 1}, 0xFFFFFF},
                     {{2, 2}, 0xFFFFFF},
                     {{3, 2}, 0xC0C0C0},
                     {{4, 2}, 0xC4C4C4},
                     {{5, 2}, 0xFFFFFF},
                     {{0, 0}, 0xFFFFFF},
                     {{7, 3}, 0xC2C2C2}});
        form->deviationList().append("102030-000000");
        form->target().set(QRect(QPoint(2, 1), QPoint(5, 2)));
        excludeBackground();

        QCOMPARE(Deviations(*form),
                 (QStringList{"102030-000000 (unchecked)", "C0C0C0-000000", "C4C4C4-000000"}));
        QCOMPARE(form->edtps->text(), QString("C0C0C0-000000|C4C4C4-000000"));
        QCOMPARE(WhiteBlack(form->img2->picture()),
                 (QStringList{"........", "..WWW...", "...WW...", "........"}));
        QCOMPARE(boxes->shown,
                 QStringList{"message: 生成 2 段偏色，覆盖目标的 5 / 8 个像素，目标外匹配 0 "
                             "个像素。\n以下 1 个颜色在目标外也出现，只凭颜色无法区分，已排除："
                             "\nFFFFFF（目标内 3 个像素，目标外 1 个像素）"});
    }

    void withoutARectangleTheListedColoursAreTheTarget() {
        // C2C2C2 (not listed) lies between C0C0C0 and C4C4C4; white is listed, so unlike a
        // rectangle's target nothing is shared.
        showPicture({{{2, 1}, 0xC0C0C0},
                     {{3, 1}, 0xC0C0C0},
                     {{4, 1}, 0xC4C4C4},
                     {{7, 3}, 0xC2C2C2},
                     {{0, 0}, 0xFFFFFF}});
        for (const char* colour : {"C0C0C0", "C4C4C4", "FFFFFF"})
            addColour(colour);
        QCOMPARE(form->colourList().texts().size(), std::size_t{3});
        form->deviationList().append("102030-000000");
        excludeBackground();

        QCOMPARE(WhiteBlack(form->img2->picture()),
                 (QStringList{"W.......", "..WWW...", "........", "........"}));
        QCOMPARE(Deviations(*form).first(), QString("102030-000000 (unchecked)"));
        QCOMPARE(boxes->shown,
                 QStringList{"message: 生成 2 段偏色，覆盖目标的 4 / 4 个像素，目标外匹配 0 "
                             "个像素。"});
    }

    void aRectangleWinsOverTheList() {
        showPicture({{{3, 1}, 0xC0C0C0}});
        addColour("102030"); // the background's colour: as a target it would cover 31 pixels
        form->target().set(QRect(QPoint(3, 1), QPoint(3, 1)));
        excludeBackground();
        QCOMPARE(Deviations(*form), QStringList{"C0C0C0-000000"});
        QCOMPARE(boxes->shown,
                 QStringList{"message: 生成 1 段偏色，覆盖目标的 1 / 1 个像素，目标外匹配 0 "
                             "个像素。"});
    }

    void listedColoursAbsentFromThePictureAddNothing() {
        showPicture({});
        addColour("ABCDEF");
        form->deviationList().append("102030-000000");
        excludeBackground();
        QCOMPARE(Deviations(*form), QStringList{"102030-000000"});
        QCOMPARE(boxes->shown,
                 QStringList{"message: 颜色列表中的颜色都不在图片中，没有生成偏色。"});
    }

    void aBadIntervalGoesToTheErrorBoxAndChangesNothing() {
        showPicture({{{3, 1}, 0xC0C0C0}});
        form->target().set(QRect(QPoint(2, 1), QPoint(5, 2)));
        form->edtjiange->setText(QString());
        excludeBackground();
        QCOMPARE(boxes->errors.size(), 1);
        QVERIFY(boxes->messages.isEmpty());
        QVERIFY(form->deviationList().rows().empty());
    }

    void theWindowStopsAtSixtyFourRanges() {
        // Even greys in the target, odd ones outside: every target grey needs its own range.
        QImage picture(16, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const int grey = 2 * (y * 8 + x % 8) + (x < 8 ? 0 : 1);
                picture.setPixel(x, y, qRgb(grey, grey, grey));
            }
        }
        form->imgpreview->setPicture(picture);
        form->target().set(QRect(QPoint(0, 0), QPoint(7, 15)));
        excludeBackground();
        QCOMPARE(form->deviationList().rows().size(), std::size_t{64});
        QCOMPARE(boxes->shown,
                 QStringList{"message: 生成 64 段偏色，覆盖目标的 64 / 128 个像素，目标外匹配 0 "
                             "个像素。\n最多 64 段偏色：另有 64 个目标像素未覆盖。"});
    }

    void aTargetOfSharedColoursOnlyAddsNothing() {
        showPicture({{{1, 1}, 0xFFFFFF}, {{6, 3}, 0xFFFFFF}});
        form->deviationList().append("102030-000000");
        // Background and white, both also outside.
        form->target().set(QRect(QPoint(0, 0), QPoint(1, 1)));
        excludeBackground();
        QCOMPARE(Deviations(*form), QStringList{"102030-000000"});
        QCOMPARE(boxes->shown,
                 QStringList{"message: 目标内没有只在目标内出现的颜色，没有生成偏色。\n以下 2 "
                             "个颜色在目标外也出现，只凭颜色无法区分，已排除：\n102030（目标内 3 "
                             "个像素，目标外 27 个像素）\nFFFFFF（目标内 1 个像素，目标外 1 "
                             "个像素）"});
    }
};

ZERITH_GUI_TEST_MAIN(SeparateTest)
#include "tst_separate.moc"
