// The colour list and the deviation list laid out with the platform's own metrics (its scroll
// bar's width, its frames, its font): every colour text and deviation text whole, every count
// readable and every header whole, with and without a vertical scroll bar. Run offscreen and,
// on Windows, with the system's own style at 100 % and 150 %.

#include "ColourListModel.h"
#include "DeviationListModel.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "HitCountDelegate.h"
#include "frmMain.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <cmath>
#include <memory>

namespace {

// How a cell of `view` is drawn: its rectangle, font, check box and text, as the view hands
// them to its delegate.
QStyleOptionViewItem CellOption(const QTableView& view, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.rect = view.visualRect(index);
    option.font = view.font();
    option.fontMetrics = QFontMetrics(view.font(), view.viewport());
    option.widget = &view;
    option.index = index;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment =
        Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) | Qt::AlignVCenter;
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid()) {
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        option.checkState = check.value<Qt::CheckState>();
    }
    option.text = index.data(Qt::DisplayRole).toString();
    return option;
}

// What of `text` the cell shows in `font`, cut as the style cuts a text too wide for its place:
// the whole text when it fits.
QString ShownText(const QTableView& view, const QModelIndex& index, const QString& text,
                  const QFont& font) {
    QStyleOptionViewItem option = CellOption(view, index);
    option.font = font;
    option.fontMetrics = QFontMetrics(font, view.viewport());
    QStyle* style = view.style();
    const QRect place = style->subElementRect(QStyle::SE_ItemViewItemText, &option, &view);
    // The style keeps a margin on both sides of the text (the focus frame's, and one pixel).
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return option.fontMetrics.elidedText(text, Qt::ElideRight, place.width() - 2 * margin);
}

// Where `view`'s contents run past its visible width, or a header's caption is cut: each entry
// names the column.
QStringList CutHeaders(const QTableView& view) {
    QStringList cut;
    const QHeaderView* header = view.horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (header->sectionSize(column) < header->sectionSizeHint(column))
            cut << QStringLiteral("header %1: %2 of %3 px")
                       .arg(view.model()->headerData(column, Qt::Horizontal).toString())
                       .arg(header->sectionSize(column))
                       .arg(header->sectionSizeHint(column));
    }
    const int end =
        view.columnViewportPosition(header->count() - 1) + view.columnWidth(header->count() - 1);
    if (end > view.viewport()->width())
        cut << QStringLiteral("columns end at %1 in %2 px").arg(end).arg(view.viewport()->width());
    return cut;
}

// The count a cell's text stands for: the whole figure, or a compact one ("12k", "8.3M"); -1
// for anything else.
double ReadCount(const QString& text) {
    static const QRegularExpression form(QStringLiteral(R"(^(\d+(?:\.\d+)?)([kMG]?)$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return -1;
    const double figure = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    return figure * (unit == u"k" ? 1e3 : unit == u"M" ? 1e6 : unit == u"G" ? 1e9 : 1);
}

// A row for each hex digit and each of its places, with the widest digits together.
QStringList EveryDigitColours(int rows) {
    QStringList colours = {"BDDBDD", "142A8F", "0369CE", "147ADF", "258BE0", "DDDDDD"};
    for (int digit = 0; colours.size() < rows; ++digit)
        colours << QString(6, QChar(u"0123456789ABCDEF"[digit % 16]));
    return colours.mid(0, rows);
}

} // namespace

class ListMetricsTest : public QObject {
    Q_OBJECT
    platform::FakePlatform desktop;
    std::unique_ptr<TFormMain> form;

private slots:
    void init() {
        form = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*form));
    }
    void cleanup() { form.reset(); }

    void everyColourTextWholeBesideItsSwatch_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("without a scroll bar") << 6;
        QTest::newRow("with a scroll bar") << 30;
    }
    void everyColourTextWholeBesideItsSwatch() {
        QFETCH(int, rows);
        const QStringList colours = EveryDigitColours(rows);
        for (const QString& colour : colours)
            form->AddColorText(colour);
        QApplication::processEvents();
        QTableView& list = *form->lvys;
        QTRY_COMPARE(list.verticalScrollBar()->isVisible(), rows > 6);
        QCOMPARE(CutHeaders(list), QStringList());
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);

        const QImage view = list.viewport()->grab().toImage();
        const qreal ratio = view.devicePixelRatio();
        for (int row = 0; row < rows; ++row) {
            list.scrollTo(list.model()->index(row, 0));
            const QModelIndex caption = list.model()->index(row, ColourListModel::CaptionColumn);
            QCOMPARE(ShownText(list, caption, colours[row], list.font()), colours[row]);
            // The swatch shows beside the text, in the row's colour, not over the text.
            const QRect swatch = list.visualRect(caption.siblingAtColumn(1));
            if (row < 6) {
                const QColor colour(QStringLiteral("#") + colours[row]);
                const QPoint middle = swatch.center() * ratio;
                QCOMPARE(view.pixelColor(middle), colour);
                QVERIFY(swatch.width() >= 20);
                // The block begins after the caption's text.
                const QRect cell = list.visualRect(caption);
                const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
                const int textEnd =
                    cell.left() + margin +
                    int(std::ceil(QFontMetricsF(list.font()).horizontalAdvance(colours[row])));
                int x = 0;
                while (x < view.width() && view.pixelColor(x, middle.y()) != colour)
                    ++x;
                QVERIFY2(x >= textEnd * ratio,
                         qPrintable(QStringLiteral("%1: block at %2, text to %3")
                                        .arg(colours[row])
                                        .arg(x)
                                        .arg(textEnd)));
            }
        }
    }

    void countFormsFromWholeToShortest_data() {
        QTest::addColumn<qulonglong>("count");
        QTest::addColumn<QStringList>("forms");
        QTest::newRow("0") << 0ULL << QStringList{"0"};
        QTest::newRow("999") << 999ULL << QStringList{"999"};
        QTest::newRow("1000") << 1000ULL << QStringList{"1000", "1.00k", "1.0k", "1k"};
        QTest::newRow("12345") << 12345ULL << QStringList{"12345", "12.3k", "12k"};
        QTest::newRow("99999 rounds up") << 99999ULL << QStringList{"99999", "100k"};
        QTest::newRow("999999 into the next unit")
            << 999999ULL << QStringList{"999999", "1.00M", "1.0M", "1M"};
        QTest::newRow("a 4K picture")
            << 8294400ULL << QStringList{"8294400", "8.29M", "8.3M", "8M"};
        QTest::newRow("every colour") << 16777216ULL << QStringList{"16777216", "16.8M", "17M"};
        QTest::newRow("9996 is 10.0k") << 9996ULL << QStringList{"9996", "10.0k", "10k"};
    }
    void countFormsFromWholeToShortest() {
        QFETCH(qulonglong, count);
        QFETCH(QStringList, forms);
        QCOMPARE(CountForms(count), forms);
    }

    void everyCountReadableEveryHeaderWhole_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("withTarget");
        QTest::newRow("one row") << 1 << false;
        QTest::newRow("one row, target") << 1 << true;
        QTest::newRow("scroll bar") << 30 << false;
        QTest::newRow("scroll bar, target") << 30 << true;
    }
    void everyCountReadableEveryHeaderWhole() {
        QFETCH(int, rows);
        QFETCH(bool, withTarget);
        // From one pixel to a 4K picture's 8294400, every number of digits.
        const std::vector<std::uint64_t> counts = {8294400, 16777216, 1,      10,      99,
                                                   100,     999,      1000,   9999,    12345,
                                                   99999,   123456,   999999, 1000000, 4147200};
        DeviationListModel& model = form->deviationList();
        std::vector<std::string> texts;
        std::vector<DeviationListModel::Hits> hits;
        for (int row = 0; row < rows; ++row) {
            texts.push_back(QStringLiteral("%1-0D0D0D")
                                .arg(0xBDDBDD - row, 6, 16, QLatin1Char('0'))
                                .toUpper()
                                .toStdString());
            const std::uint64_t count = counts[static_cast<std::size_t>(row) % counts.size()];
            hits.push_back({count, withTarget ? counts[(row + 5) % counts.size()] : 0});
        }
        model.append(texts);
        QVERIFY(model.setHits(hits, withTarget, model.rowsVersion()));
        QApplication::processEvents();
        QTableView& list = *form->lvps;
        QTRY_COMPARE(list.verticalScrollBar()->isVisible(), rows > 1);
        QCOMPARE(CutHeaders(list), QStringList());
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);

        for (int row = 0; row < rows; ++row) {
            // The text whole, in the list's bold or else in the regular weight, where the list
            // is wide enough: beside one column of counts without a scroll bar.
            const QModelIndex caption = model.index(row, DeviationListModel::CaptionColumn);
            const QString text = caption.data().toString();
            QFont regular = list.font();
            regular.setBold(false);
            if (!withTarget && rows == 1)
                QVERIFY2(ShownText(list, caption, text, list.font()) == text ||
                             ShownText(list, caption, text, regular) == text,
                         qPrintable(ShownText(list, caption, text, regular)));
            for (int column = 1; column < model.columnCount(); ++column) {
                const QModelIndex cell = model.index(row, column);
                const std::uint64_t count = column == DeviationListModel::HitsColumn
                                                ? hits[static_cast<std::size_t>(row)].inside
                                                : hits[static_cast<std::size_t>(row)].outside;
                QStyleOptionViewItem option = CellOption(list, cell);
                const auto* delegate = qobject_cast<HitCountDelegate*>(list.itemDelegate());
                QVERIFY(delegate);
                const QString shown = delegate->shownText(option, cell);
                const QString context = QStringLiteral("row %1 column %2: %3 shown as “%4”")
                                            .arg(row)
                                            .arg(column)
                                            .arg(count)
                                            .arg(shown);
                QVERIFY2(ShownText(list, cell, shown, list.font()) == shown, qPrintable(context));
                // The figure it shows is the count, to two significant digits at least.
                const double read = ReadCount(shown);
                QVERIFY2(read >= 0, qPrintable(context));
                QVERIFY2(std::abs(read - double(count)) <= 0.05 * double(count) + 0.5,
                         qPrintable(context));
                QVERIFY2(cell.data(Qt::ToolTipRole).toString().contains(QString::number(count)),
                         qPrintable(context));
            }
        }
    }
};

ZERITH_GUI_TEST_MAIN(ListMetricsTest)
#include "tst_listmetrics.moc"
