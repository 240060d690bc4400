// The checked deviation set against several picture files: the table with a row per picture,
// refused files as rows, sorting by value, a row's match image, the target's split, the
// progress box of a long run and its cancel, and Ctrl held during a drop.

#include "DeviationListModel.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "PictureCheckWindow.h"
#include "SetCheck.h"
#include "frmMain.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace {

// `reds` red pixels in the top row of a 12 x 2 grey picture.
QImage WithReds(int reds) {
    // Format_RGB32 needs no colour table, so setPixel takes the colour itself. Keep `reds` within
    // 0..12, the picture's width. The other 24 - reds pixels stay grey, so WithReds(9) has 9 red
    // and 15 grey ones.
    QImage image(12, 2, QImage::Format_RGB32);
    image.fill(qRgb(0x80, 0x80, 0x80));
    for (int x = 0; x < reds; ++x)
        image.setPixel(x, 0, qRgb(0xFF, 0, 0));
    return image;
}

} // namespace

// Each test gets a fresh form and prompt recorder from init(), while `desktop` and `dir` are
// shared by the whole run. A file written by one test is still there for the next, so tests should
// use file names of their own.
class PictureCheckTest : public QObject {
    Q_OBJECT
    platform::FakePlatform desktop;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> form;
    QTemporaryDir dir;

    // The suffix of `name` picks the format QImage::save writes. Failure ends the run through
    // qFatal, because QVERIFY returns without a value and cannot be used in a function that
    // returns one.
    QString file(const QString& name, const QImage& image) {
        const QString path = dir.filePath(name);
        if (!image.save(path))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // The content starts with the bitmap signature "BM" but has no valid header after it. `out` is
    // closed, and so flushed, when it goes out of scope, before the caller can use the path.
    QString brokenFile() {
        const QString path = dir.filePath(QStringLiteral("broken.bmp"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        out.write("BM not really a bitmap");
        return path;
    }
    // Null while the form has no check window, which withoutACheckedRowNothingHappens relies on.
    // The other tests verify the pointer before using it.
    PictureCheckWindow* checkWindow() const {
        const auto windows = form->findChildren<PictureCheckWindow*>();
        return windows.isEmpty() ? nullptr : windows.last();
    }
    // Runs the check to its end and gives its table as text, one row a line, cells joined by
    // " | ", in the order shown.
    QStringList table(PictureCheckWindow& window) {
        // qWaitFor keeps the event loop turning, so the run can go on meanwhile. A timeout comes
        // back as a row of its own and shows up in the caller's failed comparison. Once the run
        // has ended this returns at once, so table() can be called again after sorting.
        if (!QTest::qWaitFor([&] { return !window.running(); }, 20000))
            return {"still running"};
        const QAbstractItemModel* model = window.table()->model();
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            rows << cells.join(QStringLiteral(" | "));
        }
        return rows;
    }
    QStringList headers(PictureCheckWindow& window) {
        const QAbstractItemModel* model = window.table()->model();
        QStringList names;
        for (int c = 0; c < model->columnCount(); ++c)
            names << model->headerData(c, Qt::Horizontal).toString();
        return names;
    }
    // Adds to the rows already there. New rows count as checked without further calls, so a test
    // wanting an unchecked one has to call setChecked itself.
    void setSet(const QStringList& texts) {
        for (const QString& t : texts)
            form->deviationList().append(t.toStdString());
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void init() {
        boxes = std::make_unique<RecordingPrompts>();
        form = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*form));
    }
    // The reverse of init(): the form goes first, so the recorder is there for the form's whole
    // life.
    void cleanup() {
        form.reset();
        boxes.reset();
    }

    void oneRowPerPictureAndRefusedFilesSayWhy() {
        // The first and third texts are equal and must share one column. The blue one appended
        // next has index 3, the row unchecked below.
        setSet({"FF0000-000000", "808080-000000", "FF0000-000000"});
        form->deviationList().append("0000FF-000000");
        form->deviationList().setChecked(3, false);
        const QString nine = file(QStringLiteral("nine.png"), WithReds(9));
        const QString ten = file(QStringLiteral("ten.bmp"), WithReds(10));
        // The broken file stands between two good ones, so the last row also proves that a refused
        // file does not end the run.
        form->parts().setCheck->checkPictures({nine, brokenFile(), ten});
        PictureCheckWindow* window = checkWindow();
        QVERIFY(window);
        // The checked texts once each; the unchecked one takes no part.
        QCOMPARE(headers(*window),
                 (QStringList{"图片", "FF0000-000000", "808080-000000", "合计", "说明"}));
        const QStringList rows = table(*window);
        QCOMPARE(rows.size(), 3);
        // Nine red and 15 grey pixels make the total of 24, all of the 12 x 2 picture.
        QCOMPARE(rows[0], QStringLiteral("nine.png | 9 | 15 | 24 | 12×2"));
        // Both counts and the total are empty for a refused file, not 0. The length check after it
        // only asks for some reason; the exact texts are tested separately below.
        QVERIFY2(rows[1].startsWith(QStringLiteral("broken.bmp |  |  |  | ")), qPrintable(rows[1]));
        QVERIFY2(rows[1].size() > QStringLiteral("broken.bmp |  |  |  | ").size(),
                 qPrintable(rows[1]));
        QCOMPARE(rows[2], QStringLiteral("ten.bmp | 10 | 14 | 24 | 12×2"));
        // Refusals are told in the table alone: no box may have come up.
        QCOMPARE(boxes->shown, QStringList());
    }

    // The reasons in the window's language, as the open command gives them.
    void aRefusedFileSaysWhyInTheWindowsLanguage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: no such file
        QTest::addColumn<QString>("reason");
        QTest::newRow("not there") << "gone.png" << QByteArray() << "找不到该文件或它所在的文件夹";
        QTest::newRow("empty") << "empty.png" << QByteArray("") << "文件是空的";
        QTest::newRow("not a picture")
            << "notes.png" << QByteArray("just some text, not a picture at all")
            << "不是可以识别的图片文件";
    }

    void aRefusedFileSaysWhyInTheWindowsLanguage() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        setSet({"FF0000-000000"});
        const QString path = dir.filePath(name);
        // isNull, not isEmpty: QByteArray("") is empty but not null, so the "empty" row still
        // writes a file of zero bytes, while QByteArray() leaves the path without one.
        if (!content.isNull()) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        form->parts().setCheck->checkPictures({path});
        PictureCheckWindow* window = checkWindow();
        QVERIFY(window);
        QCOMPARE(table(*window), QStringList{name + QStringLiteral(" |  |  | ") + reason});
    }

    void aPictureGoneSinceItWasCheckedSaysSoWhenItsMatchIsAskedFor() {
        setSet({"FF0000-000000"});
        const QString path = file(QStringLiteral("moved.png"), WithReds(3));
        form->parts().setCheck->checkPictures({path});
        PictureCheckWindow* window = checkWindow();
        QVERIFY(window);
        // Called only to wait for the end of the run. If the file were removed earlier, the check
        // itself could find it missing.
        table(*window);
        QVERIFY(QFile::remove(path));
        QString error;
        // Called directly rather than by a double-click, so the exception arrives here. If nothing
        // is thrown, `error` stays empty and the comparison fails.
        try {
            window->showMatchOfRow(0);
        } catch (const std::runtime_error& failed) {
            error = QString::fromUtf8(failed.what());
        }
        QCOMPARE(error, QStringLiteral("打开图片失败：%1\n找不到该文件或它所在的文件夹")
                            .arg(QDir::toNativeSeparators(path)));
    }

    void columnsSortByValue() {
        setSet({"FF0000-000000"});
        // The counts are chosen to tell numbers from text: as text, "10" and "11" come before "9",
        // which would put b.png last instead of first.
        form->parts().setCheck->checkPictures({file(QStringLiteral("a.png"), WithReds(10)),
                                               file(QStringLiteral("b.png"), WithReds(9)),
                                               file(QStringLiteral("c.png"), WithReds(11))});
        PictureCheckWindow* window = checkWindow();
        QVERIFY(window);
        table(*window);
        window->table()->sortByColumn(1, Qt::AscendingOrder);
        QCOMPARE(table(*window), (QStringList{"b.png | 9 | 9 | 12×2", "a.png | 10 | 10 | 12×2",
                                              "c.png | 11 | 11 | 12×2"}));
        window->table()->sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(table(*window).first(), QStringLiteral("c.png | 11 | 11 | 12×2"));
    }

    void withATargetTheHitsSplitAndTheMatchImageShowsFalseMatchesInRed() {
        setSet({"FF0000-000000"});
        // QRect's two corners are both inside, so this is columns 2..5 of both rows. six.png has
        // reds in columns 0..5: 4 inside, 2 outside. The single red of one.png is in column 0, so
        // it is a false match.
        form->target().set(QRect(QPoint(2, 0), QPoint(5, 1)));
        form->parts().setCheck->checkPictures({file(QStringLiteral("six.png"), WithReds(6)),
                                               file(QStringLiteral("one.png"), WithReds(1))});
        PictureCheckWindow* window = checkWindow();
        QVERIFY(window);
        QCOMPARE(headers(*window),
                 (QStringList{"图片", "FF0000-000000", "合计", "目标内", "误匹配", "说明"}));
        QCOMPARE(table(*window),
                 (QStringList{"six.png | 6 | 6 | 4 | 2 | 12×2", "one.png | 1 | 1 | 0 | 1 | 12×2"}));
        // Double-clicking a row shows that picture's match image.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QModelIndex six = window->table()->model()->index(0, 0);
        // An item view takes a double-click as one only on the index that was pressed before, so
        // the row is clicked first.
        QTest::mouseClick(window->table()->viewport(), Qt::LeftButton, {},
                          window->table()->visualRect(six).center());
        QTest::mouseDClick(window->table()->viewport(), Qt::LeftButton, {},
                           window->table()->visualRect(six).center());
        const QImage& match = window->shownMatch();
        QCOMPARE(match.size(), QSize(12, 2));
        // The mask drops the alpha byte. Column 0 is a hit outside the target (red), column 2 a
        // hit inside it (white) and column 6 is grey in the picture, so no hit (black).
        QCOMPARE(match.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
        QCOMPARE(match.pixel(2, 0) & 0xFFFFFF, 0xFFFFFFu);
        QCOMPARE(match.pixel(6, 0) & 0xFFFFFF, 0x000000u);
        QVERIFY(window->findChild<QDialog*>(QStringLiteral("frmPictureMatch")));
    }

    void aLongRunShowsProgressAndCanBeCancelled() {
        setSet({"FF0000-000000"});
        // Enough decoding to outlast half a second on any machine.
        QImage big(1600, 1200, QImage::Format_RGB32);
        for (int y = 0; y < big.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(big.scanLine(y));
            // qRgb keeps the low 8 bits of each part, so the growing values wrap round. The varied
            // pixels keep the PNG from shrinking to almost nothing, as a plain fill would.
            for (int x = 0; x < big.width(); ++x)
                line[x] = qRgb(x * 7 + y, x ^ y, (x * y) & 0xFF);
        }
        const QString path = file(QStringLiteral("big.png"), big);
        QStringList paths;
        for (int i = 0; i < 200; ++i)
            paths << path;
        form->parts().setCheck->checkPictures(paths);
        PictureCheckWindow* window = checkWindow();
        QVERIFY(window);
        QProgressDialog* progress = nullptr;
        // The predicate also stores the dialog it finds, so `progress` is set once the wait
        // succeeds.
        QVERIFY(QTest::qWaitFor(
            [&] { return (progress = window->findChild<QProgressDialog*>()) != nullptr; }, 10000));
        // The run must still be going here, or the cancel below would prove nothing.
        QVERIFY(window->running());
        QCOMPARE(progress->windowTitle(), QStringLiteral("Zerith偏色计算器"));
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !window->running(); }, 20000));
        const QStringList rows = table(*window);
        // The last picture was never reached and says it was cancelled; the first, done before the
        // cancel, keeps its result. How many were finished in between depends on the machine, so
        // it is not compared.
        QVERIFY2(rows.last().endsWith(QStringLiteral(" | 已取消")), qPrintable(rows.last()));
        QVERIFY2(rows.first().endsWith(QStringLiteral(" | 1600×1200")), qPrintable(rows.first()));
    }

    void ctrlHeldDuringADropChecksTheFilesInsteadOfOpeningOne() {
        setSet({"FF0000-000000"});
        const QString two = file(QStringLiteral("two.png"), WithReds(2));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(two)});
        const QPoint at = form->rect().center();
        // Both events only point to `data`, which therefore has to outlive them. Ctrl is given in
        // each event's modifiers; no key is pressed.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(form.get(), &dropped);
        // Waits for the window rather than expecting it as soon as the drop event returns.
        QVERIFY(QTest::qWaitFor([&] { return checkWindow() != nullptr; }, 5000));
        QCOMPARE(table(*checkWindow()), QStringList{"two.png | 2 | 2 | 12×2"});
        // The preview still has no picture, so the drop did not open the file as well.
        QVERIFY(!form->imgpreview->hasPicture());
    }

    // The list holds a row, but an unchecked one: what counts is the checked rows, not whether the
    // list is empty.
    void withoutACheckedRowNothingHappens() {
        form->deviationList().append("FF0000-000000");
        form->deviationList().setChecked(0, false);
        form->parts().setCheck->checkPictures({file(QStringLiteral("x.png"), WithReds(1))});
        QVERIFY(!checkWindow());
        QCOMPARE(boxes->shown, QStringList());
    }
};

// The .moc file is included after this because the Q_OBJECT class is defined in a .cpp file.
// Through it QTest finds the private slots by name, and pairs a test with its `_data` function.
ZERITH_GUI_TEST_MAIN(PictureCheckTest)
#include "tst_picturecheck.moc"
