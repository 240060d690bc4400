// The window's language follows the user's locale, as the program's entry point sets it up: its
// own Chinese texts for a Chinese locale or none, English for any other. The test command runs
// this program once per locale; ZERITH_TEST_LANGUAGE says which texts that run must see.

#include "Documentation.h"
#include "FakePlatform.h"
#include "GuiTestSupport.h"
#include "LayoutChecks.h"
#include "ZerithVersion.h"
#include "frmMain.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

namespace {

// Only the exact value "en" asks for English; an unset variable or any other value means the
// Chinese texts.
bool ExpectEnglish() {
    return qEnvironmentVariable("ZERITH_TEST_LANGUAGE") == QStringLiteral("en");
}

QString Expected(const char* chinese, const char* english) {
    return QString::fromUtf8(ExpectEnglish() ? english : chinese);
}

// What a real message box showed: its caption, its text and its buttons' captions.
struct BoxSeen {
    // Holds copies, because the box is gone by the time the test compares them.
    QString title;
    QString text;
    QStringList buttons;
};

// Runs `trigger`, which opens a modal message box, reads the box and closes it with `answer`.
BoxSeen ReadMessageBox(const std::function<void()>& trigger, QMessageBox::StandardButton answer) {
    // The trigger does not return while the box is open, so the box has to be read from inside its
    // own event loop. A timer started beforehand does that, and leaves its findings in this shared
    // record.
    auto seen = std::make_shared<BoxSeen>();
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [seen, poll, answer] {
        // Null until the box is up, and null from the cast for a modal window of another kind; in
        // both cases the next tick looks again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click, so the box is read and answered once.
        poll->stop();
        seen->title = box->windowTitle();
        seen->text = box->text();
        // The ampersand marks the shortcut key and is not part of the caption a user reads.
        for (QAbstractButton* button : box->buttons())
            seen->buttons << button->text().remove(u'&');
        // The answer must be one of the box's own buttons: for any other, button() returns null.
        box->button(answer)->click();
    });
    poll->start();
    // Returns after the timer has closed the box. If the trigger opens none, it returns at once
    // and the record stays empty, which the callers' comparisons then report.
    trigger();
    delete poll;
    return *seen;
}

} // namespace

// The language is fixed for the whole process before the first test runs; each test just builds a
// new window, which takes its texts from the translations already installed.
class LanguagesTest : public QObject {
    Q_OBJECT
    platform::FakePlatform desktop;
    std::unique_ptr<TFormMain> form;

private slots:
    void init() { form = std::make_unique<TFormMain>(desktop); }
    void cleanup() { form.reset(); }

    void theLocaleDecides();
    void captions_data();
    void captions();
    void messageBoxSpeaksTheWindowsLanguage();
    void questionBoxSpeaksTheWindowsLanguage();
    void dialogsSpeakTheWindowsLanguage();
    void englishCaptionsFitTheirControls();
    void readoutsFitBesideTheOtherControls_data();
    void readoutsFitBesideTheOtherControls();
    void everyTranslationKeepsWhatItsTextCarries();
    void aboutBoxLinksOpenShippedPages();
};

void LanguagesTest::theLocaleDecides() {
    // Ties the rule to this run: the locale the process was started with must agree with the
    // language the test command announced.
    QCOMPARE(SpeaksChinese(QLocale::system()), !ExpectEnglish());
    // The rule itself, whatever this run's locale.
    QVERIFY(SpeaksChinese(QLocale(QLocale::Chinese, QLocale::China)));
    QVERIFY(SpeaksChinese(QLocale(QLocale::Chinese, QLocale::Taiwan)));
    // The C locale stands for having no locale set, and counts as Chinese.
    QVERIFY(SpeaksChinese(QLocale::c()));
    QVERIFY(!SpeaksChinese(QLocale(QLocale::English, QLocale::UnitedStates)));
    QVERIFY(!SpeaksChinese(QLocale(QLocale::German, QLocale::Germany)));
}

void LanguagesTest::captions_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected"); // what `shown` starts with
    const auto row = [](const char* name, const QString& shown, const QString& chinese,
                        const QString& english) {
        QTest::newRow(name) << shown << (ExpectEnglish() ? english : chinese);
    };
    // Qt Test calls a data function before init, so `form` does not exist yet and a window of its
    // own is needed. The rows hold copies of its texts and stay valid after it is gone.
    TFormMain window(desktop);
    const QString version = QString::fromLatin1(ZerithVersion);
    const QString date = QString::fromLatin1(ZerithReleaseDate);
    // The expected text ends at the opening bracket, which leaves what follows it in the caption
    // unchecked.
    row("caption", window.windowTitle(), QStringLiteral("Zerith偏色计算器V%1【").arg(version),
        QStringLiteral("Zerith Colour Deviation Calculator V%1 [").arg(version));
    row("btn11", window.btn11->text(), "计算偏色", "Deviation");
    row("btn9", window.btn9->text(), "计算多段偏色", "Segments");
    row("btn13", window.btn13->text(), "生成色彩范围并复制到剪贴板",
        "Make the colour set and copy it to the clipboard");
    row("grp4", window.grp4->title(), "关于偏色计算器", "About the calculator");
    row("colour header", window.lvys->model()->headerData(1, Qt::Horizontal).toString(), "颜色",
        "Colour");
    row("popup menu", window.N1->text(), "删除", "Delete");
    // Section -1 is the text after the last line break, that is the last line.
    row("memo last line", window.mmo1->toPlainText().section(u'\n', -1),
        QStringLiteral("最后更新：%1 V%2").arg(date, version),
        QStringLiteral("Last updated: %1 V%2").arg(date, version));
    // The link itself is translated, not just its wording: an English window leads to the English
    // guide.
    row("guide link", window.lnklbl1->text(), "<a href=\"guide.html\">",
        "<a href=\"guide_en.html\">");
    row("interval tooltip", window.edtjiange->toolTip(), "“计算多段偏色”的间隔",
        "The interval of “Segments”");
}

void LanguagesTest::captions() {
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QVERIFY2(shown.startsWith(expected), qPrintable(shown));
}

void LanguagesTest::messageBoxSpeaksTheWindowsLanguage() {
    QVERIFY(ShowActive(*form));
    // With no colour entered, the add button has nothing to add and asks for one, which opens the
    // box.
    form->edtys->clear();
    const BoxSeen box = ReadMessageBox([this] { form->btn4->click(); }, QMessageBox::Ok);
    QCOMPARE(box.title, Expected("Zerith偏色计算器", "Zerith Colour Deviation Calculator"));
    QCOMPARE(box.text,
             Expected("请输入要添加的颜色[6位RGB]！", "Enter the colour to add [6-digit RGB]!"));
    // Qt's own button caption, from Qt's translations in a Chinese window.
    QCOMPARE(box.buttons.size(), 1);
    // Compared by its start, since a translated caption may carry its shortcut letter in brackets
    // after the word.
    QVERIFY2(box.buttons[0].startsWith(Expected("确定", "OK")), qPrintable(box.buttons[0]));
}

void LanguagesTest::questionBoxSpeaksTheWindowsLanguage() {
    QVERIFY(ShowActive(*form));
    // The question comes first; No ends the command.
    const BoxSeen box = ReadMessageBox([this] { form->btn10->click(); }, QMessageBox::No);
    QCOMPARE(box.title, Expected("提示", "Question"));
    QVERIFY2(box.text.startsWith(Expected("确定要添加图片所有颜色到列表吗",
                                          "Add all colours of the picture to the list?")),
             qPrintable(box.text));
    QStringList expectedButtons = {Expected("是", "Yes"), Expected("否", "No")};
    QStringList buttons;
    for (const QString& caption : box.buttons)
        buttons << caption.section(u'(', 0, 0);
    // Which button comes first depends on the platform's style, so both lists are sorted before
    // they are compared.
    buttons.sort();
    expectedButtons.sort();
    QCOMPARE(buttons, expectedButtons);
}

void LanguagesTest::dialogsSpeakTheWindowsLanguage() {
    auto* open = form->findChild<QFileDialog*>(QStringLiteral("dlgOpen1"));
    auto* save = form->findChild<QFileDialog*>(QStringLiteral("dlgSave1"));
    // Checked before use, as findChild returns null when no dialog has that name.
    QVERIFY(open && save);
    QCOMPARE(open->windowTitle(), Expected("选择图片", "Choose a picture"));
    QCOMPARE(save->windowTitle(), Expected("保存图片", "Save picture"));
    // value(0) yields an empty text when there are no filters, so the comparison fails instead of
    // reading past the list.
    QCOMPARE(save->nameFilters().value(0), Expected("BMP图片(*.bmp)", "BMP picture (*.bmp)"));
}

void LanguagesTest::englishCaptionsFitTheirControls() {
#ifdef Q_OS_WIN
    QSKIP("the layout's fonts are measured on Linux");
#endif
    QVERIFY(ShowActive(*form));
    const QStringList cut = CaptionsThatDoNotFit(*form);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
}

void LanguagesTest::readoutsFitBesideTheOtherControls_data() {
    QTest::addColumn<bool>("withTarget");
    QTest::newRow("hits of the whole picture") << false;
    QTest::newRow("hits split by a target") << true;
}

// The read-outs' texts differ in length from one language to the other: in this run's language,
// with the longest of them, they still cover nothing and show all they say.
void LanguagesTest::readoutsFitBesideTheOtherControls() {
#ifdef Q_OS_WIN
    QSKIP("the layout's fonts are measured on Linux");
#endif
    QFETCH(bool, withTarget);
    QVERIFY(ShowActive(*form));
    // Fills the read-outs first: both checks below are about the longest texts, not about the
    // window as it starts.
    ShowLongestReadouts(*form, desktop, withTarget);
    const QStringList overlapping = OverlappingControls(*form);
    QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(QStringLiteral(", "))));
    const QStringList cut = ReadoutsThatDoNotFit(*form);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

void LanguagesTest::everyTranslationKeepsWhatItsTextCarries() {
    QFile file(QStringLiteral(ZERITH_TRANSLATION_SOURCE));
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("the translation source is not reachable from here");
    // A translation that drops a %1 loses the file name or the reason it was to show; one that
    // drops a link leaves the about box without it.
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    // Sums up what a text must not lose: its placeholders and the number of its links. Sorting
    // lets a translation change the word order, so "%2: %1" and "%1 (%2)" both give %1, %2, 0.
    // Repeats are kept, so using %1 once where the source has it twice counts as a difference.
    const auto carried = [&](const QString& text) {
        QStringList found;
        for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
            found << match.captured();
        found.sort();
        found << QString::number(text.count(QStringLiteral("<a href=")));
        return found;
    };
    QXmlStreamReader ts(&file);
    // A message names its source before its translation, so this holds the matching text when the
    // translation is reached.
    QString source;
    int messages = 0;
    while (!ts.atEnd()) {
        if (ts.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (ts.name() == QStringLiteral("source")) {
            source = ts.readElementText();
        } else if (ts.name() == QStringLiteral("translation")) {
            // Reads plain text only. A nested element raises a reader error, which ends the loop
            // and is reported after it.
            const QString translation = ts.readElementText();
            ++messages;
            QVERIFY2(!translation.isEmpty(), qPrintable(source));
            QVERIFY2(carried(translation) == carried(source), qPrintable(source));
        }
    }
    // The loop also ends at the first XML error. Without this check, a damaged file would pass on
    // the messages before the damage.
    QVERIFY2(!ts.hasError(), qPrintable(ts.errorString()));
    // A file with no translations would otherwise pass without a single comparison.
    QVERIFY(messages > 0);
}

void LanguagesTest::aboutBoxLinksOpenShippedPages() {
    for (QLabel* link : {form->lnklbl1, form->lnklbl2, form->lnklbl3, form->lnklbl4}) {
        // The part between the first two quotes is the link's target: <a href="guide.html"> gives
        // guide.html. Because it is read from the label, each language's run checks the pages its
        // own window links to.
        const QString target = link->text().section(u'"', 1, 1);
        QVERIFY2(QFileInfo::exists(DocumentationUrl(target).toLocalFile()), qPrintable(target));
    }
}

// The program's own start-up: the translations the user's locale asks for.
int main(int argc, char** argv) {
    UseSystemFontsOffscreen();
    ZerithApplication app(argc, argv);
    // Must come before the tests run: the windows they build look up their texts while being
    // constructed, and so does the one in captions_data.
    InstallTranslations(app, QLocale::system());
    LanguagesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_languages.moc"
