// Checking a deviation set against the preview: pasting a set into the deviation list, its
// popup menu, the lists' clipboard keys, the hits per row and in total, and the target that
// splits them into hits inside it and false matches outside it (red in the preview).

#include "ColourListModel.h"
#include "DeviationListModel.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "HitColumnsFit.h"
#include "frmMain.h"

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <memory>

namespace {

QImage Filled(int width, int height, QRgb rgb) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(rgb);
    return image;
}

// 6 x 2: the top row red, red, red, blue, blue, grey; the bottom row all grey.
QImage Scene() {
    QImage image = Filled(6, 2, qRgb(0x80, 0x80, 0x80));
    for (int x = 0; x < 3; ++x)
        image.setPixel(x, 0, qRgb(0xFF, 0, 0));
    for (int x = 3; x < 5; ++x)
        image.setPixel(x, 0, qRgb(0, 0, 0xFF));
    return image;
}

// The match image as letters: W white, B black, R red.
QStringList Pattern(const QImage& match) {
    QStringList rows;
    for (int y = 0; y < match.height(); ++y) {
        QString row;
        for (int x = 0; x < match.width(); ++x) {
            const QRgb p = match.pixel(x, y) & 0xFFFFFF;
            row += p == 0xFFFFFF ? u'W' : p == 0 ? u'B' : p == 0xFF0000 ? u'R' : u'?';
        }
        rows << row;
    }
    return rows;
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

    QStringList deviations() const {
        QStringList rows;
        for (const auto& row : form->deviationList().rows())
            rows << QString::fromStdString(row.caption) + (row.checked ? "" : " (unchecked)");
        return rows;
    }
    QStringList colours() const {
        QStringList rows;
        for (const std::string& text : form->colourList().texts())
            rows << QString::fromStdString(text);
        return rows;
    }
    QStringList hitColumns() const { return DeviationRows(*form); }
    QString total() const { return form->findChild<QLabel*>(QStringLiteral("lblhits"))->text(); }
    QAction* action(const char* name) const {
        QAction* found = form->findChild<QAction*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no action %s", name);
        return found;
    }
    void keyOn(QWidget* list, Qt::Key key) {
        list->setFocus();
        QTest::keyClick(list, key, Qt::ControlModifier);
    }
    void selectRows(QAbstractItemView* list, std::initializer_list<int> rows) {
        list->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        keyOn(form->lvps, Qt::Key_V);
    }

private slots:
    void init() {
        boxes = std::make_unique<RecordingPrompts>();
        form = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*form));
        form->imgpreview->setPicture(Scene());
    }
    void cleanup() {
        form.reset();
        boxes.reset();
    }

    // ---- pasting a set ----

    void ctrlVOnTheDeviationListAddsCheckedRowsAndRefreshes() {
        paste(QStringLiteral(" ff0000-000000 |\r\n0000FF-000000\n"));
        QCOMPARE(boxes->shown, QStringList());
        QCOMPARE(deviations(), (QStringList{"FF0000-000000", "0000FF-000000"}));
        QCOMPARE(Pattern(form->img2->picture()), (QStringList{"WWWWWB", "BBBBBB"}));
        QCOMPARE(hitColumns(), (QStringList{"FF0000-000000 3", "0000FF-000000 2"}));
        QCOMPARE(total(), QStringLiteral("命中：5"));
        // The menu's entry does the same, rows joining at the end.
        QGuiApplication::clipboard()->setText(QStringLiteral("808080-000000"));
        action("actPasteDeviationSet")->trigger();
        QCOMPARE(deviations().last(), QStringLiteral("808080-000000"));
        QCOMPARE(total(), QStringLiteral("命中：12"));
    }

    void theHitColumnsShareTheRoomBesideTheText_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("withTarget");
        QTest::newRow("one row") << 1 << false;
        QTest::newRow("rows beyond the list's height") << 30 << false;
        QTest::newRow("with a target") << 30 << true;
    }

    // The counts end at the list's edge, with or without a vertical scroll bar and with the
    // false-match column too: none runs past it, where a count cut off would read as a smaller
    // number. A count too wide for its column is elided instead.
    void theHitColumnsShareTheRoomBesideTheText() {
        QFETCH(int, rows);
        QFETCH(bool, withTarget);
        form->imgpreview->setPicture(Filled(300, 300, qRgb(0x80, 0x80, 0x80)));
        QStringList texts;
        for (int i = 0; i < rows; ++i)
            texts << QStringLiteral("%1-000000").arg(0x808080 + i, 6, 16, QLatin1Char('0'));
        paste(texts.join(u'|'));
        if (withTarget)
            form->target().set(QRect(QPoint(0, 0), QPoint(9, 9)));
        form->btn8Click();
        QApplication::processEvents();
        QCOMPARE(hitColumns().first(), withTarget ? QStringLiteral("808080-000000 100 89900")
                                                  : QStringLiteral("808080-000000 90000"));
        const QTableView* list = form->lvps;
        const int last = list->model()->columnCount() - 1;
        QCOMPARE(last, withTarget ? 2 : 1);
        QCOMPARE(list->verticalScrollBar()->isVisible(), rows > 1);
        // Unless the text column leaves less than the least width for each (as wine's stand-in
        // fonts do), the counts fill the room exactly.
        const int room = list->viewport()->width() - list->columnWidth(0);
        for (int column = 1; column <= last; ++column)
            QVERIFY(list->columnWidth(column) >= HitColumnsFit::MinimumWidth);
        if (room >= HitColumnsFit::MinimumWidth * last) {
            QCOMPARE(list->columnViewportPosition(last) + list->columnWidth(last),
                     list->viewport()->width());
            QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        }
        QCOMPARE(list->model()->headerData(last, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 withTarget ? QStringLiteral("误匹配") : QStringLiteral("命中"));
    }

    // "计算多段偏色" adds its rows one at a time: the text column still grows to hold them.
    void rowsAddedOneByOneWidenTheTextColumn() {
        for (const char* colour : {"000000", "0D0701", "808080", "F3F9FF"})
            form->AddColorText(QString::fromLatin1(colour));
        form->edtjiange->setText(QStringLiteral("0"));
        form->btn9Click();
        QApplication::processEvents();
        const QAbstractItemView* view = form->lvps;
        QVERIFY(view->model()->rowCount() > 1);
        // As wide as its texts, or (beside counts that need the room) all the counts leave it.
        int counts = 0;
        for (int column = 1; column < view->model()->columnCount(); ++column)
            counts += form->lvps->columnWidth(column);
        const int room = form->lvps->viewport()->width() - counts;
        QVERIFY2(form->lvps->columnWidth(0) >= std::min(view->sizeHintForColumn(0), room),
                 qPrintable(QStringLiteral("%1 wide for texts of %2")
                                .arg(form->lvps->columnWidth(0))
                                .arg(view->sizeHintForColumn(0))));
    }

    void aBadTokenAddsNothingAndIsNamedInOneBox_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("short") << "FF0000-000000|FF0000-00000"
                               << "“FF0000-00000”";
        QTest::newRow("no minus") << "FF0000 000000"
                                  << "“FF0000 000000”";
        QTest::newRow("empty part") << "FF0000-000000||0000FF-000000"
                                    << "“FF0000-000000||0000FF-000000”";
        QTest::newRow("quoted") << "\"FF0000-000000\""
                                << "“\"FF0000-000000\"”";
    }
    void aBadTokenAddsNothingAndIsNamedInOneBox() {
        QFETCH(QString, text);
        QFETCH(QString, named);
        paste(text);
        QCOMPARE(boxes->errors.size(), 1);
        QVERIFY2(boxes->errors[0].contains(named), qPrintable(boxes->errors[0]));
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(deviations(), QStringList());
        QVERIFY(!form->img2->hasPicture());
    }

    void ctrlVIsTheListsOwnOnlyWhileItHasTheFocus() {
        QGuiApplication::clipboard()->setText(QStringLiteral("FF0000-000000"));
        keyOn(form->edtys, Qt::Key_V);
        QCOMPARE(deviations(), QStringList());
        keyOn(form->lvys, Qt::Key_V);
        QCOMPARE(deviations(), QStringList());
        QCOMPARE(boxes->errors.size(), 1); // the colour list refuses a deviation text
        keyOn(form->lvps, Qt::Key_V);
        QCOMPARE(deviations(), QStringList{"FF0000-000000"});
    }

    void eachRowKeepsItsOwnCountUntilTheNextRefresh() {
        paste(QStringLiteral("FF0000-000000|0000FF-000000|808080-000000"));
        const QStringList counted{"FF0000-000000 3", "0000FF-000000 2", "808080-000000 7"};
        QCOMPARE(hitColumns(), counted);
        DeviationListModel& list = form->deviationList();
        const std::uint64_t before = list.rowsVersion();
        list.removeRows({1});
        list.append("0000FF-000000");
        // The rows that stay keep their counts; the new row has none until the next refresh.
        const QStringList changed{"FF0000-000000 3", "808080-000000 7", "0000FF-000000 "};
        QCOMPARE(hitColumns(), changed);
        // Counts worked out for the rows as they were are not given to the rows as they are.
        QVERIFY(!list.setHits({{1, 0}, {2, 0}, {3, 0}}, false, before));
        QCOMPARE(hitColumns(), changed);
        form->btn8Click();
        QCOMPARE(hitColumns(),
                 (QStringList{"FF0000-000000 3", "808080-000000 7", "0000FF-000000 2"}));
    }

    // ---- the menu ----

    void theMenuDeletesChecksUnchecksAndCopies() {
        paste(QStringLiteral("FF0000-000000|0000FF-000000|808080-000000|FF0000-000000"));
        selectRows(form->lvps, {3, 1});
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        action("actCopySelectedDeviations")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("0000FF-000000|FF0000-000000"));
        keyOn(form->lvps, Qt::Key_C);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("0000FF-000000|FF0000-000000"));
        // All rows, then one let go of with Ctrl+click: the copy leaves it out.
        form->lvps->selectAll();
        const QModelIndex second = form->lvps->model()->index(1, 0);
        QTest::mouseClick(form->lvps->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          form->lvps->visualRect(second).center());
        keyOn(form->lvps, Qt::Key_C);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("FF0000-000000|808080-000000|FF0000-000000"));
        selectRows(form->lvps, {3, 1});

        action("actUncheckAllDeviations")->trigger();
        QCOMPARE(deviations(),
                 (QStringList{"FF0000-000000 (unchecked)", "0000FF-000000 (unchecked)",
                              "808080-000000 (unchecked)", "FF0000-000000 (unchecked)"}));
        action("actCheckAllDeviations")->trigger();
        QCOMPARE(deviations(),
                 (QStringList{"FF0000-000000", "0000FF-000000", "808080-000000", "FF0000-000000"}));

        action("actDeleteSelectedDeviations")->trigger();
        QCOMPARE(deviations(), (QStringList{"FF0000-000000", "808080-000000"}));
        QCOMPARE(Pattern(form->img2->picture()), (QStringList{"WWWBBW", "WWWWWW"}));
        // The list's own popup holds all of them, the paste first.
        auto* menu = form->findChild<QMenu*>(QStringLiteral("pm2"));
        QVERIFY(menu);
        QCOMPARE(menu->actions().first(), action("actPasteDeviationSet"));
    }

    // ---- the colour list's keys ----

    void ctrlCOnTheColourListCopiesEverySelectedColour() {
        for (const char* c : {"102030", "405060", "708090"})
            form->AddColorText(QString::fromLatin1(c));
        selectRows(form->lvys, {2, 0});
        keyOn(form->lvys, Qt::Key_C);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("102030\n708090\n"));
    }

    void ctrlVOnTheColourListAddsEveryColourOrNone_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("named");
        QTest::newRow("notations")
            << "#1E90FF 0x1e90ff\n1e90ff" << QStringList{"1E90FF", "1E90FF", "1E90FF"} << "";
        QTest::newRow("bad") << "1E90FF\n#1E90F" << QStringList() << "“#1E90F”";
        QTest::newRow("deviation text") << "1E90FF-000000" << QStringList() << "“1E90FF-000000”";
    }
    void ctrlVOnTheColourListAddsEveryColourOrNone() {
        QFETCH(QString, text);
        QFETCH(QStringList, added);
        QFETCH(QString, named);
        QGuiApplication::clipboard()->setText(text);
        keyOn(form->lvys, Qt::Key_V);
        QCOMPARE(colours(), added);
        if (named.isEmpty()) {
            QCOMPARE(boxes->shown, QStringList());
        } else {
            QCOMPARE(boxes->errors.size(), 1);
            QVERIFY2(boxes->errors[0].contains(named), qPrintable(boxes->errors[0]));
        }
    }

    // ---- hits ----

    void everyRowShowsItsHitsAndTheTotalCountsAPixelOnce() {
        paste(QStringLiteral("FF0000-000000|800000-7F0000|FF0000-000000|808080-000000"));
        const QModelIndex last = form->lvps->model()->index(3, 0);
        QVERIFY(form->lvps->model()->setData(last, Qt::Unchecked, Qt::CheckStateRole));
        form->btn8Click();
        // 800000-7F0000 covers red from 01 to FF with green and blue 0: the three red pixels.
        QCOMPARE(hitColumns(), (QStringList{"FF0000-000000 3", "800000-7F0000 3", "FF0000-000000 3",
                                            "808080-000000 7"}));
        QCOMPARE(total(), QStringLiteral("命中：3"));
        form->btn7Click();
        QCOMPARE(total(), QString());
    }

    // ---- the target ----

    void theLastSelectedRegionIsTheTarget_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("colours added") << true;
        QTest::newRow("colours not added") << false;
    }
    void theLastSelectedRegionIsTheTarget() {
        QFETCH(bool, answer);
        QVERIFY(!form->target().isSet());
        selectRegion({5, 1}, {1, 1}, answer);
        QCOMPARE(form->target().area(), QRect(QPoint(1, 1), QPoint(5, 1)));
        selectRegion({3, 1}, {2, 1}, !answer);
        QCOMPARE(form->target().area(), QRect(QPoint(2, 1), QPoint(3, 1)));
    }

    void aSelectionLeftHalfWayKeepsTheTarget() {
        selectRegion({1, 1}, {2, 1}, false);
        form->btn12Click();
        click({4, 1});
        form->btn12Click();
        QCOMPARE(form->target().area(), QRect(QPoint(1, 1), QPoint(2, 1)));
    }

    void withATargetFalseMatchesAreRedAndCountedApart() {
        paste(QStringLiteral("FF0000-000000|0000FF-000000"));
        QCOMPARE(Pattern(form->img2->picture()), (QStringList{"WWWWWB", "BBBBBB"}));
        // Columns 1..3 of the top row: red, red and blue inside; one red and one blue outside.
        selectRegion({3, 1}, {1, 1}, false);
        form->target().set(QRect(QPoint(1, 0), QPoint(3, 0)));
        form->btn8Click();
        QCOMPARE(Pattern(form->img2->picture()), (QStringList{"RWWWRB", "BBBBBB"}));
        QCOMPARE(form->lvps->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("误匹配"));
        QCOMPARE(hitColumns(), (QStringList{"FF0000-000000 2 1", "0000FF-000000 1 1"}));
        QCOMPARE(total(), QStringLiteral("目标内：3\n误匹配：2"));
        // The narrow columns may elide the counts: each row's tooltip has them too, over any of
        // its cells.
        const QAbstractItemModel* model = form->lvps->model();
        for (int column = 0; column < 3; ++column)
            QCOMPARE(model->index(1, column).data(Qt::ToolTipRole).toString(),
                     QStringLiteral("0000FF-000000：目标内命中 1，误匹配 1"));

        // Cleared, the preview is black and white again at once.
        action("actClearTarget")->trigger();
        QCOMPARE(Pattern(form->img2->picture()), (QStringList{"WWWWWB", "BBBBBB"}));
        QCOMPARE(form->lvps->model()->columnCount(), 2);
        QCOMPARE(total(), QStringLiteral("命中：5"));
        QCOMPARE(model->index(0, 1).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("FF0000-000000：命中 3"));
    }

    void markingTheTargetRedrawsAPreviewOnShow() {
        paste(QStringLiteral("808080-000000"));
        selectRegion({2, 1}, {5, 1}, false);
        QCOMPARE(Pattern(form->img2->picture()), (QStringList{"BBBBBR", "RRWWWW"}));
        QCOMPARE(total(), QStringLiteral("目标内：4\n误匹配：3"));
    }

    void aNewPictureClearsTheTargetAndIsCountedAtOnce() {
        paste(QStringLiteral("808080-000000"));
        selectRegion({2, 1}, {5, 1}, false);
        QCOMPARE(hitColumns(), QStringList{"808080-000000 4 3"});
        form->imgpreview->setPicture(Filled(3, 1, qRgb(0x80, 0x80, 0x80)));
        QVERIFY(!form->target().isSet());
        // No figure of the old picture stays: the match image, the row's count and the total
        // are the new picture's, without a target.
        QCOMPARE(Pattern(form->img2->picture()), QStringList{"WWW"});
        QCOMPARE(hitColumns(), QStringList{"808080-000000 3"});
        QCOMPARE(total(), QStringLiteral("命中：3"));
    }
};

ZERITH_GUI_TEST_MAIN(SetCheckTest)
#include "tst_setcheck.moc"
