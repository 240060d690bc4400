// The deviation commands on the colour list: one deviation, deviations per luminance run, the
// deviation list, its export, the binarization preview, and the interval field's errors.

#include "ColourList.h"
#include "ColourListModel.h"
#include "DeviationListModel.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "frmMain.h"

#include <QClipboard>
#include <QHeaderView>

#include <stdexcept>

namespace {

// Gives the colour list's texts in their present order, which the commands may change by sorting.
QStringList Colours(const TFormMain& form) {
    QStringList rows;
    for (const std::string& text : form.colourList().texts())
        rows << QString::fromStdString(text);
    return rows;
}

// Marks a row whose box is not ticked, so that one comparison covers the captions, their order and
// the ticks.
QStringList Deviations(const TFormMain& form) {
    QStringList rows;
    for (const auto& row : form.deviationList().rows())
        rows << QString::fromStdString(row.caption) + (row.checked ? "" : " (unchecked)");
    return rows;
}

// The clipboard belongs to the whole process and outlives each form. init therefore fills it with
// "before", and finding that text again shows that a command copied nothing.
QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

// One pixel per colour in a row: the match image then reads as one pixel per colour too.
QImage Strip(const QList<QColor>& colours) {
    QImage strip(static_cast<int>(colours.size()), 1, QImage::Format_RGB888);
    for (int x = 0; x < colours.size(); ++x)
        strip.setPixelColor(x, 0, colours[x]);
    return strip;
}

// Reads the first row of the match image as letters, W for a pixel that matched and B for one that
// did not. Any other colour gives a question mark, so a blended or unconverted pixel cannot pass.
// No picture at all gives an empty string.
QString WhiteBlack(const QImage& match) {
    QString pattern;
    for (int x = 0; x < match.width(); ++x)
        pattern += match.pixelColor(x, 0) == Qt::white   ? u'W'
                   : match.pixelColor(x, 0) == Qt::black ? u'B'
                                                         : u'?';
    return pattern;
}

} // namespace

// The form is not shown in these tests: clicks are sent straight to the buttons, and results are
// read from the fields, the lists, the clipboard and the recorded boxes.
class DeviationCommandsTest : public QObject {
    Q_OBJECT
    platform::FakePlatform desktop;
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> form;

    void add(const QStringList& colours) {
        for (const QString& c : colours)
            form->AddColorText(c);
    }

private slots:
    void init() {
        boxes = std::make_unique<RecordingPrompts>();
        form = std::make_unique<TFormMain>(desktop);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    // Takes down the form before the recorder, the reverse of the order in init.
    void cleanup() {
        form.reset();
        boxes.reset();
    }

    void singleDeviation();
    void twiceGivesTwoRowsAndExportKeepsBoth();
    void anEmptyColourListIsSaidAndChangesNothing();
    void multiSegment_data();
    void multiSegment();
    void intervalThatIsNotANumber_data();
    void intervalThatIsNotANumber();
    void singleColourNeverReadsTheInterval();
    void errorReachesTheErrorBoxAndTheWindowGoesOn();
    void noCheckedRow();
    void uncheckedRowTakesNoPart();
    void clearingTheDeviationList();
    void exportOfAnEmptyListDoesNothing();
    void aLongSetTextIsShownAndCopiedWhole();
};

// Each channel gives a middle, rounded down, and the distance from it to the farther end. Blue
// runs from 30 to 3B, so the middle is 35 and the distance 6, since 3B is 6 above and 30 only 5
// below. Red gives 12 and 2, green 25 and 5. The third pixel has red 0F, just under 12 - 02 = 10,
// and is the one that does not match.
void DeviationCommandsTest::singleDeviation() {
    form->imgpreview->setPicture(Strip({QColor(0x10, 0x20, 0x30), QColor(0x14, 0x2A, 0x3B),
                                        QColor(0x0F, 0x20, 0x30), QColor(0x12, 0x25, 0x35)}));
    add({"102030", "142A3B"});
    QTest::mouseClick(form->btn11, Qt::LeftButton);
    QCOMPARE(form->edtps->text(), QStringLiteral("122535-020506"));
    QCOMPARE(Deviations(*form), QStringList{"122535-020506"});
    QCOMPARE(Clipboard(), QStringLiteral("122535-020506"));
    QCOMPARE(WhiteBlack(form->img2->picture()), QStringLiteral("WWBW"));
    QVERIFY(form->btn8->isEnabled());
    QVERIFY(boxes->shown.isEmpty());
}

// Repeating the command on the same colours adds an equal row instead of merging it, and the
// export joins the rows with a bar in list order, repeats included.
void DeviationCommandsTest::twiceGivesTwoRowsAndExportKeepsBoth() {
    add({"102030", "142A3B"});
    form->btn11Click();
    form->btn11Click();
    QCOMPARE(Deviations(*form), (QStringList{"122535-020506", "122535-020506"}));
    QTest::mouseClick(form->btn13, Qt::LeftButton);
    QCOMPARE(Clipboard(), QStringLiteral("122535-020506|122535-020506"));
    QCOMPARE(boxes->messages,
             QStringList{QStringLiteral("已经复制到剪贴板，可以直接粘贴到代码使用！")});
}

void DeviationCommandsTest::anEmptyColourListIsSaidAndChangesNothing() {
    // An old result stays in the field and the list: the message tells why nothing came.
    add({"102030"});
    form->btn11Click();
    form->btn5Click();
    // The first command copied its result, so the clipboard is set again here. Without this, the
    // last check could not tell that the two refused commands left it alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(form->btn11, Qt::LeftButton);
    QTest::mouseClick(form->btn9, Qt::LeftButton);
    QCOMPARE(form->edtps->text(), QStringLiteral("102030-000000"));
    QCOMPARE(Deviations(*form), QStringList{"102030-000000"});
    QCOMPARE(Clipboard(), QStringLiteral("before"));
    const QString message = QStringLiteral("message: 请至少添加一个颜色到颜色列表！");
    QCOMPARE(boxes->shown, (QStringList{message, message}));
}

void DeviationCommandsTest::multiSegment_data() {
    QTest::addColumn<int>("headerClicks");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QStringList>("sortedColours");
    QTest::addColumn<QStringList>("rows");
    // The greys have luminances 10, 40, 71 and 72, so the steps are 30, 31 and 1. At interval 30
    // the first step still fits and the second does not. The run 10 to 40 gives middle 25 and
    // distance 15, written 19 and 0F; the run 71 to 72 gives 47 and 01.
    QTest::newRow("dark to bright")
        << 0 << "30" << QStringList{"0A0A0A", "282828", "474747", "484848"}
        << QStringList{"191919-0F0F0F", "474747-010101"};
    QTest::newRow("bright to dark after one header click")
        << 1 << "30" << QStringList{"484848", "474747", "282828", "0A0A0A"}
        << QStringList{"474747-010101", "191919-0F0F0F"};
    // At 31 the largest step fits as well, and one run covers 10 to 72: middle 41 is 29, and the
    // distance 31 is 1F.
    QTest::newRow("a step equal to the interval stays together")
        << 0 << "31" << QStringList{"0A0A0A", "282828", "474747", "484848"}
        << QStringList{"292929-1F1F1F"};
    // A step between neighbours is at least 0 and so exceeds -1, which splits the list after every
    // colour, even between equal ones.
    QTest::newRow("negative interval: every colour alone")
        << 0 << "-1" << QStringList{"0A0A0A", "282828", "474747", "484848"}
        << QStringList{"0A0A0A-000000", "282828-000000", "474747-000000", "484848-000000"};
}

void DeviationCommandsTest::multiSegment() {
    QFETCH(int, headerClicks);
    QFETCH(QString, interval);
    QFETCH(QStringList, sortedColours);
    QFETCH(QStringList, rows);
    add({"484848", "0A0A0A", "474747", "282828"});
    // One header click sorts from dark to bright and flips the flag, so the command that follows
    // sorts from bright to dark.
    for (int i = 0; i < headerClicks; ++i)
        form->lvysColumnClick(0);
    // The command sorts by the present flag but must not flip it, or pressing the button twice
    // would turn the list round and change the order of the rows.
    const int sortFlagBefore = form->parts().colourList->sortFlag();
    form->edtjiange->setText(interval);

    QTest::mouseClick(form->btn9, Qt::LeftButton);
    QCOMPARE(Colours(*form), sortedColours);
    QCOMPARE(Deviations(*form), rows);
    QCOMPARE(form->edtps->text(), rows.join(u'|'));
    QCOMPARE(Clipboard(), rows.join(u'|'));
    QCOMPARE(form->parts().colourList->sortFlag(), sortFlagBefore);
    QVERIFY(boxes->shown.isEmpty());
}

// The two long numbers lie one beyond either end of the signed 32-bit range. The others are texts
// that a lenient parser might read in part, such as 3 from "3 0" or 1 from "1e9".
void DeviationCommandsTest::intervalThatIsNotANumber_data() {
    QTest::addColumn<QString>("interval");
    QTest::newRow("emptied") << "";
    QTest::newRow("pasted text") << "abc";
    QTest::newRow("above 32 bits") << "2147483648";
    QTest::newRow("below 32 bits") << "-2147483649";
    QTest::newRow("blank inside") << "3 0";
    QTest::newRow("only a sign") << "-";
    QTest::newRow("an exponent, as typed") << "1e9";
}

void DeviationCommandsTest::intervalThatIsNotANumber() {
    QFETCH(QString, interval);
    add({"484848", "0A0A0A", "474747", "282828"});
    // The field and the second preview get contents no command would produce, so any write to them
    // before the error shows in the checks below.
    form->edtps->setText(QStringLiteral("kept"));
    const QImage marker = Strip({Qt::red});
    form->img2->setPicture(marker);
    form->edtjiange->setText(interval);

    QString what;
    // The slot is called directly so that the exception comes straight to the test;
    // errorReachesTheErrorBoxAndTheWindowGoesOn takes the way through a click. If nothing is
    // thrown, what stays empty and the first check fails.
    try {
        form->btn9Click();
    } catch (const std::runtime_error& error) {
        what = QString::fromUtf8(error.what());
    }
    QVERIFY2(what.contains(QStringLiteral("“%1”").arg(interval)), qPrintable(what));
    QVERIFY(what.contains(QStringLiteral("间隔")));
    // The list keeps its new order; nothing else moved, and no refresh ran.
    QCOMPARE(Colours(*form), (QStringList{"0A0A0A", "282828", "474747", "484848"}));
    QCOMPARE(Deviations(*form), QStringList());
    QCOMPARE(form->edtps->text(), QStringLiteral("kept"));
    QCOMPARE(form->img2->picture(), marker);
    QCOMPARE(Clipboard(), QStringLiteral("before"));
}

// One colour has no neighbour, so there is no step to compare and the empty interval must raise no
// error.
void DeviationCommandsTest::singleColourNeverReadsTheInterval() {
    add({"1E90FF"});
    form->edtjiange->clear();
    form->btn9Click();
    QCOMPARE(form->edtps->text(), QStringLiteral("1E90FF-000000"));
    QCOMPARE(Deviations(*form), QStringList{"1E90FF-000000"});
}

// The failing command is started by a real click, so its exception has to end in the error box.
// The next click must then work as usual and leave the count of errors at one.
void DeviationCommandsTest::errorReachesTheErrorBoxAndTheWindowGoesOn() {
    add({"102030", "142A3B"});
    form->edtjiange->clear();
    QTest::mouseClick(form->btn9, Qt::LeftButton);
    QCOMPARE(boxes->errors.size(), 1);
    QVERIFY(boxes->errors[0].contains(QStringLiteral("间隔“”")));
    QTest::mouseClick(form->btn11, Qt::LeftButton);
    QCOMPARE(form->edtps->text(), QStringLiteral("122535-020506"));
    QCOMPARE(boxes->errors.size(), 1);
}

void DeviationCommandsTest::noCheckedRow() {
    form->imgpreview->setPicture(Strip({QColor(0x10, 0x20, 0x30)}));
    add({"102030", "142A3B"});
    form->btn11Click();
    QVERIFY(form->img2->hasPicture());
    // Unticking changes the list alone; the match image is brought up to date by the click on
    // btn8, which with no ticked row must remove it.
    form->deviationList().setChecked(0, false);
    QTest::mouseClick(form->btn8, Qt::LeftButton);
    QVERIFY(!form->img2->hasPicture());
    QVERIFY(form->btn8->isEnabled());
    form->btn13Click();
    // Rows that are all unticked still count as a list to export: the clipboard becomes empty and
    // the message comes. With no rows at all, exportOfAnEmptyListDoesNothing expects neither.
    QCOMPARE(Clipboard(), QString());
    QCOMPARE(boxes->messages,
             QStringList{QStringLiteral("已经复制到剪贴板，可以直接粘贴到代码使用！")});
}

void DeviationCommandsTest::uncheckedRowTakesNoPart() {
    form->imgpreview->setPicture(
        Strip({QColor(0x10, 0x20, 0x30), QColor(0xFF, 0xFF, 0xFF), QColor(0x80, 0x80, 0x80)}));
    add({"102030"});
    form->btn11Click();
    // The colours are cleared between the two commands so that the second row is built from white
    // alone. Otherwise its range would run from 102030 to FFFFFF and take in the grey pixel as
    // well.
    form->btn5Click();
    add({"FFFFFF"});
    form->btn11Click();
    // Uncheck through the list's own check box, as a user does.
    const QModelIndex first = form->lvps->model()->index(0, 0);
    QVERIFY(form->lvps->model()->setData(first, Qt::Unchecked, Qt::CheckStateRole));
    form->btn8Click();
    // Only the white pixel may match: the first one belongs to the unticked row, and the grey
    // belongs to neither.
    QCOMPARE(WhiteBlack(form->img2->picture()), QStringLiteral("BWB"));
    form->btn13Click();
    QCOMPARE(Clipboard(), QStringLiteral("FFFFFF-000000"));
    QCOMPARE(Deviations(*form), (QStringList{"102030-000000 (unchecked)", "FFFFFF-000000"}));
}

// Clearing the rows also takes away the match image made from them, but the result field keeps the
// last text, so it can still be copied by hand.
void DeviationCommandsTest::clearingTheDeviationList() {
    form->imgpreview->setPicture(Strip({QColor(0x10, 0x20, 0x30)}));
    add({"102030"});
    form->btn11Click();
    QVERIFY(form->img2->hasPicture());
    QTest::mouseClick(form->btn7, Qt::LeftButton);
    QCOMPARE(Deviations(*form), QStringList());
    QVERIFY(!form->img2->hasPicture());
    QCOMPARE(form->edtps->text(), QStringLiteral("102030-000000"));
}

void DeviationCommandsTest::exportOfAnEmptyListDoesNothing() {
    form->btn13Click();
    QCOMPARE(Clipboard(), QStringLiteral("before"));
    QVERIFY(boxes->shown.isEmpty());
}

void DeviationCommandsTest::aLongSetTextIsShownAndCopiedWhole() {
    // 30,000 groups of one colour each: a set text of 419,999 characters, far past what a line
    // edit holds by default.
    std::vector<std::string> colours;
    // Multiplying by 557 spreads the colours without repeats, and the last, 29999 x 557 =
    // 16709443, still fits in six hex digits.
    for (int i = 0; i < 30000; ++i)
        colours.push_back(
            QStringLiteral("%1").arg(i * 557, 6, 16, QLatin1Char('0')).toUpper().toStdString());
    form->parts().colourList->addColourTexts(colours);
    form->edtjiange->setText(QStringLiteral("-1"));
    form->btn9Click();

    const QStringList rows = Deviations(*form);
    QCOMPARE(rows.size(), 30000);
    const QString whole = rows.join(u'|');
    // Six digits, a dash and six digits make 13 characters, and a bar follows each group but the
    // last, hence 14 for each group less one.
    QCOMPARE(whole.size(), 30000 * 14 - 1);
    // A QLineEdit holds 32767 characters unless told otherwise. The sizes are compared first, so a
    // cut text is reported as two numbers before the long strings are compared.
    QCOMPARE(form->edtps->text().size(), whole.size());
    QCOMPARE(form->edtps->text(), whole);
    QCOMPARE(Clipboard(), whole);
}

ZERITH_GUI_TEST_MAIN(DeviationCommandsTest)
#include "tst_deviationcommands.moc"
