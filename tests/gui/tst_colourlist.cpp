// The colour list: typed, clicked and hotkey additions, deletion by key and popup, clearing,
// the alternating luminance sort, and the swatch each row paints.

#include "ColourList.h"
#include "ColourListModel.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "frmMain.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Reads the texts from the list's data from top to bottom, not from what the view paints, so the
// order after a sort can be checked directly.
QStringList Rows(const TFormMain& form) {
    QStringList rows;
    for (const std::string& text : form.colourList().texts())
        rows << QString::fromStdString(text);
    return rows;
}

} // namespace

// Each test gets a new form and a new recorder, but the fake desktop is one member for the whole
// run: a screen pixel or pointer position set by one test is still there for the next.
class ColourListTest : public QObject {
    Q_OBJECT
    platform::FakePlatform desktop;
    // Keeps the texts of the form's boxes so that a test can read them afterwards. A test that
    // expects no box checks that shown is empty.
    std::unique_ptr<RecordingPrompts> boxes;
    std::unique_ptr<TFormMain> form;

    void add(const QStringList& colours) {
        for (const QString& c : colours)
            form->AddColorText(c);
    }
    // Replaces the selection with the given rows. Both columns are taken because selectedRows()
    // lists a row only when the whole of it is selected.
    void selectRows(std::initializer_list<int> rows) {
        QItemSelection selection;
        for (int row : rows)
            selection.select(form->lvys->model()->index(row, 0),
                             form->lvys->model()->index(row, 1));
        form->lvys->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    // Header views are scroll areas, so the click has to go to the viewport to reach a section.
    // The point lies 5 pixels inside the section's left edge, at half the header's height.
    void clickHeader(int column) {
        QHeaderView* header = form->lvys->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void init() {
        boxes = std::make_unique<RecordingPrompts>();
        form = std::make_unique<TFormMain>(desktop);
        QVERIFY(ShowActive(*form));
        // The tests give the probe's reading by hand; a tick of the live probe would replace it
        // (showing the window can take longer than one 150 ms interval on a busy machine).
        form->tmr1->stop();
        // A tick before the stop may already have written a reading, so the field is emptied after
        // the timer is stopped, not before.
        form->edtrgb->clear();
    }
    // The form goes first, the reverse of init, so that the recorder still exists while the form
    // is being destroyed.
    void cleanup() {
        form.reset();
        boxes.reset();
    }

    void typedColour_data();
    void typedColour();
    void duplicatesAreKept();
    void pixelColourFromPreviewClick();
    void altOneAddsThePixelUnderThePointer();
    void deleteKeyRemovesSelectedRows();
    void deleteManyScatteredRows();
    void popupDeleteAndClear();
    void headerClickAlternatesDirection();
    void headerCountsTheColours();
    void sortKeepsEqualLuminanceInOrderAndSelectionOnItsRows();
    void swatchIsTheRowsColourAtFixedOffsets();
    void wrongCharactersAreNamedByTheirPlace_data();
    void wrongCharactersAreNamedByTheirPlace();
};

// Each row gives either an added colour or a refusal, and both empty stands for the prompt to type
// something. The refusal is a fragment looked for inside the message, so it need not be the whole
// text.
void ColourListTest::typedColour_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("added");   // empty: a message instead
    QTest::addColumn<QString>("refusal"); // what the message says is wrong; empty: nothing typed
    QTest::addColumn<int>("key");         // 0: a click on "<-添加颜色", else the key pressed
    QTest::newRow("lower case shows upper") << "1e90ff"
                                            << "1E90FF"
                                            << "" << 0;
    QTest::newRow("blanks around") << "  1E90FF  "
                                   << "1E90FF"
                                   << "" << 0;
    QTest::newRow("as a script writes it") << "#1e90ff"
                                           << "1E90FF"
                                           << "" << 0;
    // The prefix is not counted among the six digits: 0x1E90FF has eight characters and is still
    // accepted, as is the form with # above.
    QTest::newRow("as a program writes it") << "0x1E90FF"
                                            << "1E90FF"
                                            << "" << 0;
    QTest::newRow("five digits") << "1E90F"
                                 << ""
                                 << "只有 5 位十六进制数字" << 0;
    QTest::newRow("seven digits") << "1E90FFF"
                                  << ""
                                  << "有 7 位十六进制数字" << 0;
    // Characters are counted from 1, so the letter O after 1E9 is the fourth. With six characters
    // typed, the length is right and the character is what the message must name.
    QTest::newRow("letter O for zero") << "1E9OFF"
                                       << ""
                                       << "第 4 个字符“O”不是十六进制数字" << 0;
    QTest::newRow("G at the end") << "12345G"
                                  << ""
                                  << "第 6 个字符“G”不是十六进制数字" << 0;
    QTest::newRow("no hex at all") << "GHIJKL"
                                   << ""
                                   << "第 1 个字符“G”不是十六进制数字" << 0;
    QTest::newRow("empty") << ""
                           << ""
                           << "" << 0;
    QTest::newRow("Return adds") << "1e90ff"
                                 << "1E90FF"
                                 << "" << int(Qt::Key_Return);
    // Qt gives the keypad's Enter a key code of its own, so handling Key_Return alone would leave
    // this row without a colour.
    QTest::newRow("keypad Enter adds") << "00ff00"
                                       << "00FF00"
                                       << "" << int(Qt::Key_Enter);
    QTest::newRow("Return on five digits") << "1E90F"
                                           << ""
                                           << "只有 5 位" << int(Qt::Key_Return);
}

// Types real key presses into the focused field, so that whatever the field does to typed text,
// such as raising its case, takes part in the test.
void ColourListTest::typedColour() {
    QFETCH(QString, typed);
    QFETCH(QString, added);
    QFETCH(QString, refusal);
    QFETCH(int, key);
    form->edtys->setFocus();
    QTest::keyClicks(form->edtys, typed);
    if (key == 0)
        QTest::mouseClick(form->btn4, Qt::LeftButton);
    else
        QTest::keyClick(form->edtys, Qt::Key(key));
    // A refused text must leave the list empty and bring exactly one message; an accepted one must
    // bring no box at all.
    if (added.isEmpty()) {
        QCOMPARE(Rows(*form), QStringList());
        QCOMPARE(boxes->messages.size(), 1);
        if (refusal.isEmpty())
            QCOMPARE(boxes->messages[0], QStringLiteral("请输入要添加的颜色[6位RGB]！"));
        else
            QVERIFY2(boxes->messages[0].contains(refusal), qPrintable(boxes->messages[0]));
    } else {
        QCOMPARE(Rows(*form), QStringList{added});
        QVERIFY(boxes->shown.isEmpty());
    }
    // The field keeps what was typed, in upper case, whether it was accepted or not. Prefix and
    // blanks stay too: 0x1E90FF adds 1E90FF but leaves 0X1E90FF in the field.
    QCOMPARE(form->edtys->text(), typed.toUpper());
}

// The second click adds the same colour without the text being set again, so this also relies on
// the field not being emptied by an addition.
void ColourListTest::duplicatesAreKept() {
    form->edtys->setText(QStringLiteral("1E90FF"));
    form->btn4Click();
    form->btn4Click();
    QCOMPARE(Rows(*form), (QStringList{"1E90FF", "1E90FF"}));
}

// The picture has one odd pixel at 5,6 in an even fill, so a click that reads a neighbour gives
// ABCDEF instead of 102030.
void ColourListTest::pixelColourFromPreviewClick() {
    QImage picture(20, 20, QImage::Format_RGB888);
    picture.fill(QColor(0xAB, 0xCD, 0xEF));
    picture.setPixel(5, 6, qRgb(0x10, 0x20, 0x30));
    form->imgpreview->setPicture(picture);

    // The picture's pixel under the click, whatever the probe read last on the screen.
    form->edtrgb->setText(QStringLiteral("123456"));
    // The right and middle buttons must add nothing, even over a pixel that the left button would
    // add.
    QTest::mouseClick(form->imgpreview, Qt::RightButton, {}, QPoint(5, 6));
    QTest::mouseClick(form->imgpreview, Qt::MiddleButton, {}, QPoint(5, 6));
    QCOMPARE(Rows(*form), QStringList());
    QTest::mouseClick(form->imgpreview, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseClick(form->imgpreview, Qt::LeftButton, {}, QPoint(6, 6));
    QCOMPARE(Rows(*form), (QStringList{"102030", "ABCDEF"}));
    // Beside the picture, on the preview's empty part, there is no pixel to add.
    QTest::mouseClick(form->imgpreview, Qt::LeftButton, {}, QPoint(20, 6));
    // The picture covers 0 to 19 in both directions. The click before this one, at column 20, is
    // the first column outside it; this one is beyond both edges.
    QTest::mouseClick(form->imgpreview, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(Rows(*form).size(), 2);
    // With the picture gone, the place that gave a colour before must give none, so the count
    // stays at 2.
    form->imgpreview->clearPicture();
    QTest::mouseClick(form->imgpreview, Qt::LeftButton, {}, QPoint(5, 6));
    QCOMPARE(Rows(*form).size(), 2);
}

void ColourListTest::altOneAddsThePixelUnderThePointer() {
    // The pixel under the pointer when the key is pressed, not the probe's last reading.
    desktop.screen.setPixel(30, 20, qRgb(0xFF, 0x00, 0x00));
    desktop.pointer = QPoint(30, 20);
    // A stale green reading is put in the field. If the hotkey took its colour from there, the
    // list would show 00FF00 instead of the red under the pointer.
    form->edtrgb->setText(QStringLiteral("00FF00"));
    QVERIFY(desktop.press(platform::ModAlt, platform::Vk1));
    QVERIFY(desktop.press(platform::ModAlt, platform::Vk1));
    // One column further the fake screen is black, so the third press must add 000000. The field
    // follows the hotkey's reading too, as the last check shows.
    desktop.pointer = QPoint(31, 20);
    QVERIFY(desktop.press(platform::ModAlt, platform::Vk1));
    QCOMPARE(Rows(*form), (QStringList{"FF0000", "FF0000", "000000"}));
    QCOMPARE(form->edtrgb->text(), QStringLiteral("000000"));
}

void ColourListTest::deleteKeyRemovesSelectedRows() {
    add({"000001", "000002", "000003", "000004", "000005"});
    form->lvys->setFocus();
    // Nothing is selected yet, so the key must leave all five rows, even though the list has the
    // focus.
    QTest::keyClick(form->lvys, Qt::Key_Delete);
    QCOMPARE(Rows(*form).size(), 5);

    // The row numbers are those before the deletion. Removing row 0 and then row 2 of the
    // shortened list would take 000004 instead of 000003. Shift held down makes no difference to
    // the key.
    selectRows({0, 2, 4});
    QTest::keyClick(form->lvys, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(Rows(*form), (QStringList{"000002", "000004"}));
    QVERIFY(boxes->shown.isEmpty());
}

// Rows 0, 3, 6 up to 999 make 334 separate ranges, none next to another, and 666 rows must remain
// in their old order.
void ColourListTest::deleteManyScatteredRows() {
    std::vector<std::string> colours;
    for (int i = 0; i < 1000; ++i)
        colours.push_back(
            QStringLiteral("%1").arg(i, 6, 16, QLatin1Char('0')).toUpper().toStdString());
    form->parts().colourList->addColourTexts(colours);
    QItemSelection every3rd;
    for (int row = 0; row < 1000; row += 3)
        every3rd.select(form->lvys->model()->index(row, 0), form->lvys->model()->index(row, 1));
    form->lvys->selectionModel()->select(every3rd, QItemSelectionModel::ClearAndSelect);
    form->N1Click();

    std::vector<std::string> expected;
    for (int i = 0; i < 1000; ++i)
        if (i % 3 != 0)
            expected.push_back(colours[static_cast<std::size_t>(i)]);
    QVERIFY(form->colourList().texts() == expected);
    // No selection may pass to the rows that moved up, or a second delete would remove colours
    // nobody chose.
    QVERIFY(form->lvys->selectionModel()->selection().isEmpty());
}

void ColourListTest::popupDeleteAndClear() {
    add({"AAAAAA", "BBBBBB", "CCCCCC"});
    selectRows({1});
    form->N1->trigger();
    QCOMPARE(Rows(*form), (QStringList{"AAAAAA", "CCCCCC"}));
    // The header click turns the direction flag to 1, and clearing the list must leave it there:
    // emptying the rows does not reset the next sort to dark first.
    form->lvysColumnClick(0); // the next sort runs from bright to dark
    form->N2->trigger();
    QCOMPARE(Rows(*form), QStringList());
    QCOMPARE(form->parts().colourList->sortFlag(), 1);
    add({"AAAAAA"});
    QTest::mouseClick(form->btn5, Qt::LeftButton);
    QCOMPARE(Rows(*form), QStringList());
    QVERIFY(boxes->shown.isEmpty());
}

// Flag 0 means that the next header click sorts from dark to bright, 1 from bright to dark, and
// the click then flips it. Both columns share the one flag. Two clicks on the empty list bring it
// back to 0, and the three sorts after that end at 1.
void ColourListTest::headerClickAlternatesDirection() {
    QCOMPARE(form->parts().colourList->sortFlag(), 0);
    clickHeader(1); // an empty list still flips the direction
    QCOMPARE(form->parts().colourList->sortFlag(), 1);
    clickHeader(0);
    QCOMPARE(form->parts().colourList->sortFlag(), 0);

    add({"FF0000", "0000FF", "00FF00"});
    clickHeader(0);
    // Blue counts least and green most in luminance, so the order is 0000FF, FF0000, 00FF00, which
    // differs from the order of the texts as well as from the order of adding.
    QCOMPARE(Rows(*form), (QStringList{"0000FF", "FF0000", "00FF00"}));
    clickHeader(1);
    QCOMPARE(Rows(*form), (QStringList{"00FF00", "FF0000", "0000FF"}));
    clickHeader(0);
    QCOMPARE(Rows(*form), (QStringList{"0000FF", "FF0000", "00FF00"}));
    QCOMPARE(form->parts().colourList->sortFlag(), 1);
}

// In the common weighting of 0.299, 0.587 and 0.114, 0B0100 gives 11 x 0.299 + 0.587 = 3.876 and
// 000022 gives 34 x 0.114 = 3.876. A bright to dark sort made by reversing the dark to bright one
// would swap the two.
void ColourListTest::sortKeepsEqualLuminanceInOrderAndSelectionOnItsRows() {
    // 0B0100 and 000022 have the same luminance, so both directions keep them in order.
    add({"FFFFFF", "0B0100", "808080", "000022"});
    selectRows({2});
    form->lvysColumnClick(0);
    QCOMPARE(Rows(*form), (QStringList{"0B0100", "000022", "808080", "FFFFFF"}));
    const QModelIndexList selected = form->lvys->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    // 808080 was at row 2 before this sort and is there again after it. The next sort moves it to
    // row 1, and that is what shows the selection following the colour and not the row number.
    QCOMPARE(selected[0].row(), 2);
    form->lvysColumnClick(0);
    QCOMPARE(Rows(*form), (QStringList{"FFFFFF", "808080", "0B0100", "000022"}));
    // value(0) gives an invalid index, whose row is -1, when nothing is selected, so a lost
    // selection fails the comparison instead of reading past the list.
    QCOMPARE(form->lvys->selectionModel()->selectedRows().value(0).row(), 1);
}

void ColourListTest::swatchIsTheRowsColourAtFixedOffsets() {
    // Six digits of a font wider than the layout's (as wine's stand-in fonts) need more than
    // 60 pixels, and the swatch then starts after them instead.
    qreal digit = 0;
    // The digits of a font may differ in width, so the widest of the sixteen stands for all six.
    for (QChar c : QStringLiteral("0123456789ABCDEF"))
        digit = std::max(digit, QFontMetricsF(form->lvys->font()).horizontalAdvance(c));
    const int margin = form->lvys->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    // Reckons the room the text needs, with the margin on both sides. With a margin of 3, digits 8
    // pixels wide need 48 + 6 + 1 = 55 and the test runs; at 9 pixels they need 61 and it is
    // skipped.
    if (std::ceil(6 * digit) + 2 * margin + 1 > 60)
        QSKIP("the list's font needs more than 60 pixels for six digits");
    add({"FF0000", "0000FF", "1E90FF"});
    selectRows({1}); // a selected row still shows its own colour
    // The viewport is grabbed without the header, so y = 0 is the top of the first row, in line
    // with rowViewportPosition below.
    const QImage view = form->lvys->viewport()->grab().toImage();
    const int rowHeight = form->lvys->rowHeight(0);
    const QList<QColor> colours = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0x1E, 0x90, 0xFF)};
    for (int row = 0; row < colours.size(); ++row) {
        const int top = form->lvys->rowViewportPosition(row);
        QCOMPARE(top, row * rowHeight);
        // The block spans columns 60 to 109 and the rows from top + 1 to top + 14. The checks
        // after it look at the pixel just outside on all four sides.
        for (int y = top + 1; y <= top + 14; ++y)
            for (int x = 60; x <= 109; ++x)
                QCOMPARE(view.pixelColor(x, y), colours[row]);
        // Nothing of it outside the 50 x 14 block.
        QVERIFY(view.pixelColor(59, top + 5) != colours[row]);
        QVERIFY(view.pixelColor(60, top) != colours[row]);
        QVERIFY(view.pixelColor(60, top + 15) != colours[row]);
        // Column 110 is looked at only when the view is wide enough to have it, since pixelColor
        // needs a point inside the image.
        if (110 < view.width())
            QVERIFY(view.pixelColor(110, top + 5) != colours[row]);
    }
}

void ColourListTest::wrongCharactersAreNamedByTheirPlace_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    // A letter takes one place, whatever its size in bytes or UTF-16 units.
    QTest::newRow("accent in the red field") << QStringLiteral("1É2345") << "第 2 个字符“É”";
    // É takes two bytes in UTF-8 and the ideograph below takes three, so places counted in bytes
    // would be wrong after such a character, and a cut between bytes would spoil the quoted
    // letter.
    QTest::newRow("accent first") << QStringLiteral("É12345") << "第 1 个字符“É”";
    QTest::newRow("ideograph in the green field") << QStringLiteral("12中456") << "第 3 个字符“中”";
    // This character is a pair of UTF-16 units and four bytes in UTF-8. It must be quoted whole
    // and counted once, so that the text still has six characters.
    QTest::newRow("outside the basic plane") << QStringLiteral("1😀2345") << "第 2 个字符“😀”";
}

void ColourListTest::wrongCharactersAreNamedByTheirPlace() {
    QFETCH(QString, typed);
    QFETCH(QString, named);
    // The text is set whole because QTest::keyClicks goes through a string one QChar at a time,
    // which would break up a character made of two units.
    form->edtys->setText(typed);
    form->btn4Click();
    QCOMPARE(Rows(*form), QStringList());
    QCOMPARE(boxes->messages.size(), 1);
    QVERIFY2(boxes->messages[0].contains(named), qPrintable(boxes->messages[0]));
}

void ColourListTest::headerCountsTheColours() {
    QAbstractItemModel* list = form->lvys->model();
    // Asks the model anew at each call, so the same expression shows the caption after every
    // change.
    const auto caption = [&] { return list->headerData(0, Qt::Horizontal).toString(); };
    QCOMPARE(caption(), QStringLiteral("[RGB]"));
    add({"AAAAAA", "BBBBBB", "CCCCCC"});
    QCOMPARE(caption(), QStringLiteral("[RGB] 3"));
    selectRows({1});
    form->N1->trigger();
    QCOMPARE(caption(), QStringLiteral("[RGB] 2"));
    // Added to the two colours left, these make 123458 in all. The caption shortens that to 123k,
    // while the tooltip has to give the full number.
    std::vector<std::string> many(123456, "102030");
    form->parts().colourList->addColourTexts(many);
    // Short in the narrow column, and shown whole there; the exact figure in its tooltip.
    QCOMPARE(caption(), QStringLiteral("[RGB] 123k"));
    QVERIFY(list->headerData(0, Qt::Horizontal, Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("123458")));
    QCoreApplication::processEvents(); // the columns are fitted once the rows have come
    const QHeaderView* header = form->lvys->horizontalHeader();
    QVERIFY(header->fontMetrics().horizontalAdvance(caption()) < header->sectionSize(0));
    QTest::mouseClick(form->btn5, Qt::LeftButton);
    QCOMPARE(caption(), QStringLiteral("[RGB]"));
}

ZERITH_GUI_TEST_MAIN(ColourListTest)
#include "tst_colourlist.moc"
