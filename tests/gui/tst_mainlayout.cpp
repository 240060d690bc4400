// The main window as laid out: every named control in its place with its caption, the fonts
// and colours that mark the commands, captions that fit, tab order, initial contents, the free
// magnifier square, no control drawn over another (nor over a group's title), read-outs with room
// for their longest texts, and the about box's links.

#include "Appearance.h"
#include "ColourList.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "LayoutChecks.h"
#include "WrapButton.h"
#include "ZerithVersion.h"
#include "frmMain.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextDocumentFragment>

namespace {

QString CaptionOf(const QWidget* widget) {
    if (auto* button = qobject_cast<const QPushButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->textFormat() == Qt::RichText ? QString() : label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* table = qobject_cast<const QTableView*>(widget)) {
        QStringList headers;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            headers << table->model()->headerData(c, Qt::Horizontal).toString();
        return headers.join(u'|');
    }
    return {};
}

} // namespace

class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class MainLayoutTest : public QObject {
    Q_OBJECT
    platform::FakePlatform desktop;
    std::unique_ptr<TFormMain> form;

private slots:
    void init() { form = std::make_unique<TFormMain>(desktop); }
    void cleanup() { form.reset(); }

    void controlGeometryAndCaption_data();
    void controlGeometryAndCaption();
    void commandFontsAndColours_data();
    void commandFontsAndColours();
    void window();
    void captionsFitTheirControls();
    void aCaptionTooLongForItsButtonIsPaintedSmaller_data();
    void aCaptionTooLongForItsButtonIsPaintedSmaller();
    void magnifierSquareIsFree();
    void noControlCoversAnother_data();
    void noControlCoversAnother();
    void initialContentsAndFocus();
    void tabOrder();
    void editsFilterWhatIsTyped();
    void resultFieldIsNotSelectedOnFocus();
    void memoLines();
    void linksOpenTheShippedPages();
    void terseControlsExplainThemselves_data();
    void terseControlsExplainThemselves();
};

void MainLayoutTest::controlGeometryAndCaption_data() {
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    const auto row = [](const char* name, const char* parent, QRect geometry, const char* caption) {
        QTest::newRow(name) << QString::fromUtf8(parent) << geometry << QString::fromUtf8(caption);
    };
    row("lbl5", "FormMain", {614, 323, 62, 13}, "当前RGB：");
    row("grp1", "FormMain", {0, 0, 600, 200},
        "图片预览(可以直接拖动图片文件到预览区，方向键可以微调鼠标移动，抓图快捷键：CTRL+Q)");
    row("grp2", "FormMain", {0, 200, 600, 250},
        "偏色计算(左键单击图片预览区可添加颜色到列表，或者鼠标移动按下【ALT+"
        "1】可以获取屏幕鼠标所指颜色)");
    row("grp3", "FormMain", {0, 456, 600, 161},
        "二值化预览区（选择偏色列表的颜色范围然后刷新二值化区，可以查看计算的偏色是否正确）");
    row("edtrgb", "FormMain", {671, 320, 66, 21}, "");
    row("pnl1", "FormMain", {743, 315, 122, 30}, "");
    row("grp4", "FormMain", {606, 351, 291, 266}, "关于偏色计算器");
    row("btn1", "grp1", {495, 15, 90, 25}, "抓图[CTRL+Q]");
    row("btn2", "grp1", {495, 41, 90, 25}, "打开图片");
    row("btn3", "grp1", {495, 67, 90, 25}, "另存图片");
    row("pnl2", "grp1", {2, 15, 487, 183}, "");
    row("imgpreview", "pnl2", {2, 2, 479, 175}, "");
    row("btn12", "grp1", {495, 93, 90, 69}, "选择图片指定区域并添加区域内所有颜色到列表");
    row("btn10", "grp1", {495, 163, 90, 30}, "添加所有颜色");
    row("lbl1", "grp2", {3, 24, 478, 13},
        "颜色列表[RGB]（Del键可直接删除，可按Ctrl或者Shift键多选删除，点击列头可以排序颜色）");
    row("lvys", "grp2", {3, 43, 126, 198}, "[RGB]|颜色");
    row("edtys", "grp2", {135, 48, 82, 21}, "");
    row("btn4", "grp2", {223, 46, 100, 25}, "<-添加颜色");
    row("btn5", "grp2", {135, 77, 90, 25}, "X清空颜色X");
    row("edtjiange", "grp2", {273, 79, 50, 21}, "30");
    row("lbljiange", "grp2", {243, 79, 28, 21}, "间隔:"); // the interval's caption, at its left
    row("btn11", "grp2", {135, 108, 90, 25}, "计算偏色");
    row("btn9", "grp2", {233, 108, 90, 25}, "计算多段偏色");
    row("edtps", "grp2", {135, 139, 188, 21}, "");
    row("lbl2", "grp2", {135, 169, 11, 13}, "R:");
    row("edtR", "grp2", {151, 166, 30, 21}, "80");
    row("lbl3", "grp2", {191, 169, 11, 13}, "G:");
    row("edtG", "grp2", {207, 166, 30, 21}, "80");
    row("lbl4", "grp2", {255, 169, 10, 13}, "B:");
    row("edtB", "grp2", {271, 166, 30, 21}, "80");
    row("btn6", "grp2", {135, 193, 188, 48}, "根据颜色列表第一个和RGB颜色偏差添加颜色到颜色列表");
    // The hits column is there from the start; the false-match column only with a target.
    row("lvps", "grp2", {329, 43, 160, 198}, "偏色列表|命中");
    row("btn7", "grp2", {495, 46, 90, 25}, "清空列表");
    row("btn8", "grp2", {495, 77, 90, 25}, "刷新二值化区");
    row("btn13", "grp2", {495, 108, 90, 61}, "生成色彩范围并复制到剪贴板");
    row("img2", "grp3", {2, 15, 596, 144}, "");
    row("lnklbl1", "grp4", {3, 24, 256, 17}, "");
    row("lnklbl2", "grp4", {3, 47, 199, 17}, "");
    row("lnklbl3", "grp4", {3, 70, 268, 17}, "");
    row("lnklbl4", "grp4", {3, 93, 237, 17}, "");
    row("mmo1", "grp4", {3, 116, 285, 147}, "");
}

void MainLayoutTest::controlGeometryAndCaption() {
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    auto* control = form->findChild<QWidget*>(QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(CaptionOf(control), caption);
}

void MainLayoutTest::commandFontsAndColours_data() {
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("textColour");
    const QColor black(0, 0, 0);
    QTest::newRow("btn12") << true << QColor(255, 0, 255);
    QTest::newRow("btn11") << true << QColor(0, 128, 0);
    QTest::newRow("btn9") << true << QColor(0, 128, 0);
    QTest::newRow("btn13") << true << QColor(128, 0, 0);
    QTest::newRow("btn6") << true << QColor(0, 128, 128);
    QTest::newRow("edtps") << true << QColor(128, 128, 0);
    QTest::newRow("mmo1") << false << QColor(128, 0, 128);
    QTest::newRow("lvys") << true << black;
    QTest::newRow("lvps") << true << black;
    QTest::newRow("lbl5") << true << black;
    QTest::newRow("lbl2") << true << black;
    QTest::newRow("btn10") << true << QGuiApplication::palette().color(QPalette::Link);
    QTest::newRow("btn4") << false << QColor();
}

void MainLayoutTest::commandFontsAndColours() {
    QFETCH(bool, bold);
    QFETCH(QColor, textColour);
    auto* control = form->findChild<QWidget*>(QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(control);
    QCOMPARE(control->font().bold(), bold);
    QCOMPARE(control->font().pixelSize(), 11);
    if (!textColour.isValid())
        return;
    const QPalette::ColorRole role = qobject_cast<QPushButton*>(control) ? QPalette::ButtonText
                                     : qobject_cast<QLabel*>(control)    ? QPalette::WindowText
                                                                         : QPalette::Text;
    QCOMPARE(control->palette().color(QPalette::Active, role), textColour);
    QCOMPARE(control->palette().color(QPalette::Inactive, role), textColour);
}

static bool HasLayoutFonts();

void MainLayoutTest::window() {
    QCOMPARE(form->size(), QSize(900, 622));
    QCOMPARE(form->minimumSize(), QSize(900, 622));
    // Larger, the previews take the room (test_window_size.cpp).
    QCOMPARE(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QVERIFY(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form->windowTitle().startsWith(QStringLiteral("Zerith偏色计算器V2.2【")));
    // The caption of the plain message boxes and of the error box.
    QCOMPARE(ApplicationTitle(), QStringLiteral("Zerith偏色计算器"));
    QVERIFY(!form->windowIcon().isNull());
    QCOMPARE(form->windowIcon().availableSizes().size(), 5);
    QCOMPARE(form->tmr1->interval(), 150);
    QCOMPARE(form->parts().colourList->menu()->actions(), (QList<QAction*>{form->N1, form->N2}));
    QCOMPARE(form->N1->text(), QStringLiteral("删除"));
    QCOMPARE(form->N2->text(), QStringLiteral("清空"));
    for (QPushButton* button : {form->btn1, form->btn2, form->btn3})
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QVERIFY(form->edtps->isReadOnly());
    QVERIFY(form->edtrgb->isReadOnly());
    QVERIFY(form->mmo1->isReadOnly());
    QCOMPARE(form->mmo1->frameShape(), QFrame::NoFrame);
    QCOMPARE(form->edtps->palette().color(QPalette::Base), QColor(192, 192, 192));
    QCOMPARE(form->grp3->palette().color(QPalette::Window), QColor(255, 255, 255));
    QVERIFY(form->grp3->autoFillBackground());
    QCOMPARE(form->lvys->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(form->lvys->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(form->lvys->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The designed 60 pixels; narrower only beside colour texts in a wider font than the
    // layout's, which keep the room they need.
    if (HasLayoutFonts())
        QCOMPARE(form->lvys->horizontalHeader()->sectionSize(1), 60);
    else
        QVERIFY(form->lvys->horizontalHeader()->sectionSize(1) <= 60);
}

// Whether the fonts the layout is drawn for are there: on Windows Tahoma with SimSun for its
// Chinese glyphs; elsewhere the sans font the build installs.
static bool HasLayoutFonts() {
#ifdef Q_OS_WIN
    return QFontDatabase::hasFamily(QStringLiteral("Tahoma")) &&
           QFontDatabase::hasFamily(QStringLiteral("SimSun"));
#else
    return true;
#endif
}

// What a person would see as a cut caption: a caption wider (or, wrapped, taller) than the
// space its control gives it, with the font the window actually uses.
// On Windows the layout is drawn for Tahoma, whose Chinese glyphs come from SimSun; every
// Windows 10 and 11 machine has both, so the check runs there with them. wine has neither and
// draws with stand-in fonts of other widths, which say nothing about what a Windows user sees:
// the check is skipped there. Elsewhere it runs with the sans font the build installs.
void MainLayoutTest::captionsFitTheirControls() {
    if (!HasLayoutFonts())
        QSKIP("Tahoma or SimSun is not installed (wine ships neither)");
    QVERIFY(ShowActive(*form));
    const QStringList cut = CaptionsThatDoNotFit(*form);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
}

void MainLayoutTest::aCaptionTooLongForItsButtonIsPaintedSmaller_data() {
    // The button is sized from the font, whichever the system has: as wide as `widest` and as
    // tall as `lines` lines of it.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("widest");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("smaller");
    QTest::newRow("fits") << QStringLiteral("Add all colours") << QStringLiteral("Add all colours")
                          << 2 << false;
    QTest::newRow("too long") << QStringLiteral(
                                     "Select a region of the picture and add all its colours "
                                     "to the list")
                              << QStringLiteral("region of the") << 3 << true;
}

// Whatever font a system puts in place of the layout's, a wrapped caption is never cut: where it
// would not fit, it is painted in the largest smaller size that holds it.
void MainLayoutTest::aCaptionTooLongForItsButtonIsPaintedSmaller() {
    QFETCH(QString, caption);
    QFETCH(QString, widest);
    QFETCH(int, lines);
    QFETCH(bool, smaller);
    QFont font = WindowFont();
    font.setBold(true);
    const QFontMetrics full(font);
    WrapButton button(caption);
    button.setFont(font);
    button.resize(full.horizontalAdvance(widest) + 24, full.lineSpacing() * lines + 8);
    const QRect area = button.captionRect();
    auto fits = [&](const QFont& in) {
        const QSize needed =
            QFontMetrics(in).boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, caption).size();
        return needed.width() <= area.width() && needed.height() <= button.height() - 4;
    };
    const QFont painted = button.captionFont();
    QCOMPARE(painted.pixelSize() < font.pixelSize(), smaller);
    QVERIFY(fits(painted));
    if (smaller) {
        QFont larger = painted;
        larger.setPixelSize(painted.pixelSize() + 1);
        QVERIFY(!fits(larger));
    }
}

void MainLayoutTest::magnifierSquareIsFree() {
    const QRect square(600, 0, 300, 300);
    for (auto* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisibleTo(form.get()))
            continue;
        QVERIFY2(!child->geometry().intersects(square), qPrintable(child->objectName()));
    }
}

void MainLayoutTest::noControlCoversAnother_data() {
    QTest::addColumn<bool>("withTarget");
    QTest::newRow("hits of the whole picture") << false;
    QTest::newRow("hits split by a target") << true;
}

// The read-outs added beside the original controls (hits, the capture's rectangle, the
// positions) share the window's free corners with them: nothing may be drawn over anything else,
// and each read-out must have room for the longest text it shows.
void MainLayoutTest::noControlCoversAnother() {
    QFETCH(bool, withTarget);
    // Texts are measured with the layout's fonts only, as in captionsFitTheirControls.
    const bool layoutFonts = HasLayoutFonts();
    const CaptionText captionText = layoutFonts ? CaptionText::Measured : CaptionText::NotMeasured;
    QVERIFY(ShowActive(*form));
    const QStringList atStart = OverlappingControls(*form, captionText);
    QVERIFY2(atStart.isEmpty(), qPrintable(atStart.join(QStringLiteral(", "))));
    ShowLongestReadouts(*form, desktop, withTarget);
    const QStringList overlapping = OverlappingControls(*form, captionText);
    QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(QStringLiteral(", "))));
    if (!layoutFonts)
        QSKIP("Tahoma or SimSun is not installed (wine ships neither)");
    const QStringList cut = ReadoutsThatDoNotFit(*form);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

void MainLayoutTest::initialContentsAndFocus() {
    // Read before any event runs: once shown, the probe's first tick may fill edtrgb (on a slow
    // machine showing the window can take longer than the 150 ms interval).
    QCOMPARE(form->lvys->model()->rowCount(), 0);
    QCOMPARE(form->lvps->model()->rowCount(), 0);
    QVERIFY(!form->imgpreview->hasPicture());
    QVERIFY(!form->img2->hasPicture());
    for (QLineEdit* empty : {form->edtys, form->edtps, form->edtrgb})
        QVERIFY2(empty->text().isEmpty(), qPrintable(empty->objectName()));
    QVERIFY(ShowActive(*form));
    QCOMPARE(QApplication::focusWidget(), form->lvys);
    QVERIFY(form->tmr1->isActive());
}

void MainLayoutTest::tabOrder() {
    QVERIFY(ShowActive(*form));
    const QStringList expected = {"lvps",      "btn4",    "btn7", "edtys",  "btn5",    "btn8",
                                  "edtjiange", "btn11",   "btn9", "btn13",  "edtps",   "edtR",
                                  "edtG",      "edtB",    "btn6", "edtrgb", "lnklbl1", "lnklbl2",
                                  "lnklbl3",   "lnklbl4", "mmo1", "btn12",  "btn10",   "lvys"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void MainLayoutTest::editsFilterWhatIsTyped() {
    QVERIFY(ShowActive(*form));
    form->edtys->setFocus();
    QTest::keyClicks(form->edtys, QStringLiteral("1e90ff"));
    QCOMPARE(form->edtys->text(), QStringLiteral("1E90FF"));
    for (QLineEdit* digits : {form->edtR, form->edtG, form->edtB}) {
        digits->clear();
        digits->setFocus();
        QTest::keyClicks(digits, QStringLiteral("1a-2 3"));
        QCOMPARE(digits->text(), QStringLiteral("123"));
    }
    // The interval keeps what is typed, as it is read: "-5" is not shown as 5.
    form->edtjiange->clear();
    form->edtjiange->setFocus();
    QTest::keyClicks(form->edtjiange, QStringLiteral("-5"));
    QCOMPARE(form->edtjiange->text(), QStringLiteral("-5"));
}

void MainLayoutTest::resultFieldIsNotSelectedOnFocus() {
    QVERIFY(ShowActive(*form));
    form->edtps->setText(QStringLiteral("122535-020506"));
    form->btn13->setFocus();
    QTest::keyClick(form->btn13, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->edtps);
    QVERIFY(!form->edtps->hasSelectedText());
}

void MainLayoutTest::memoLines() {
    const QStringList lines = form->mmo1->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines.mid(0, 6), (QStringList{"使用方法大致同旧版计算器：", "1.抓图，快捷键[Ctrl+Q]",
                                           "2.点击添加颜色到列表[可以按区域添加]",
                                           "3.点击[计算最佳偏色并复制]，二值化区可以预览",
                                           "4.直接粘贴到代码使用", ""}));
    // The about box and the caption show the build's version (the one `zerith --version`
    // prints), which is V2.2.
    const QString version = QString::fromLatin1(ZerithVersion);
    QCOMPARE(version, QStringLiteral("2.2"));
    QCOMPARE(lines[9],
             QStringLiteral("最后更新：%1 V%2").arg(QLatin1String(ZerithReleaseDate), version));
    QVERIFY(form->windowTitle().startsWith(QStringLiteral("Zerith偏色计算器V%1【").arg(version)));
    QVERIFY(!form->windowTitle().contains(u'%'));
}

void MainLayoutTest::linksOpenTheShippedPages() {
    QVERIFY(ShowActive(*form));
    LinkRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    const QStringList pages = {"guide.html", "format.html", "cli.html", "changes.html"};
    const QList<QLabel*> links = {form->lnklbl1, form->lnklbl2, form->lnklbl3, form->lnklbl4};
    for (QLabel* link : links)
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(8, link->height() / 2));
    // From the keyboard as well: Tab to a link, Enter opens it.
    form->mmo1->setFocus();
    QTest::keyClick(form->mmo1, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form->lnklbl4);
    QTest::keyClick(form->lnklbl4, Qt::Key_Return);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(recorder.opened.size(), links.size() + 1);
    QCOMPARE(recorder.opened.last(), recorder.opened[3]);
    for (int i = 0; i < links.size(); ++i) {
        const QUrl& url = recorder.opened[i];
        QVERIFY(url.isLocalFile());
        QCOMPARE(QFileInfo(url.toLocalFile()).fileName(), pages[i]);
        QVERIFY2(QFileInfo::exists(url.toLocalFile()), qPrintable(url.toString()));
    }
}

void MainLayoutTest::terseControlsExplainThemselves_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label"); // its caption label, which explains it the same way
    QTest::addColumn<QString>("says");
    QTest::newRow("interval") << "edtjiange"
                              << "lbljiange"
                              << "计算多段偏色";
    QTest::newRow("red tolerance") << "edtR"
                                   << "lbl2"
                                   << "红色";
    QTest::newRow("green tolerance") << "edtG"
                                     << "lbl3"
                                     << "绿色";
    QTest::newRow("blue tolerance") << "edtB"
                                    << "lbl4"
                                    << "蓝色";
    QTest::newRow("region harvest") << "btn12"
                                    << ""
                                    << "两个角";
    QTest::newRow("whole harvest") << "btn10"
                                   << ""
                                   << "所有不同的颜色";
    QTest::newRow("tolerance harvest") << "btn6"
                                       << ""
                                       << "第一个颜色";
    QTest::newRow("export") << "btn13"
                            << ""
                            << "剪贴板";
}

void MainLayoutTest::terseControlsExplainThemselves() {
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, says);
    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control);
    QVERIFY2(control->toolTip().contains(says), qPrintable(control->toolTip()));
    if (!label.isEmpty()) {
        auto* caption = form->findChild<QWidget*>(label);
        QVERIFY(caption);
        QCOMPARE(caption->toolTip(), control->toolTip());
    }
}

ZERITH_GUI_TEST_MAIN(MainLayoutTest)
#include "tst_mainlayout.moc"
