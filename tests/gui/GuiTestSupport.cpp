/*
 * Stands in for the program's message boxes during tests and turns what a window shows into string
 * lists that a test can compare. Each prompt call is logged twice, in a list of its own kind and
 * in the shared list that keeps the order across kinds, and returns without blocking. The layout
 * and list readers only look at the window, and an empty result from the caption check means that
 * no caption was found too large.
 */
#include "GuiTestSupport.h"

#include "WrapButton.h"
#include "frmMain.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QWidget>

void RecordingPrompts::message(QWidget* /*parent*/, const QString& text) {
    messages << text;
    shown << QStringLiteral("message: ") + text;
}

bool RecordingPrompts::ask(QWidget* /*parent*/, const QString& question, DefaultAnswer preset) {
    questions << question;
    defaults.push_back(preset);
    shown << QStringLiteral("ask: ") + question;
    // Queued answers are used up first, in order: with true and false queued, three questions
    // preset to No return true, false, false.
    if (answers.empty())
        return preset == DefaultAnswer::Yes;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

void RecordingPrompts::error(QWidget* /*parent*/, const QString& text) {
    errors << text;
    shown << QStringLiteral("error: ") + text;
}

// Returns false if the window has not become active before Qt's time-out.
bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void UseSystemFontsOffscreen() {
#ifdef Q_OS_WIN
    // On Windows the offscreen platform reads font files from one folder (Qt's own, which holds
    // none) instead of asking the system: point it at the system's font folder, so the window
    // is measured with the fonts a user has.
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR")) {
        const QString root = qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows"));
        qputenv("QT_QPA_FONTDIR",
                QDir::fromNativeSeparators(root + QStringLiteral("\\Fonts")).toUtf8());
    }
#endif
}

QStringList DeviationRows(const TFormMain& window) {
    const QAbstractItemModel* model = window.lvps->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        // A cell without display data becomes an empty string, so its separating blank stays in
        // the row.
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(u' ');
    }
    return rows;
}

QStringList CaptionsThatDoNotFit(const TFormMain& window) {
    QStringList cut;
    // The search covers nested and hidden buttons too. A wrapping button is judged by its wrapped
    // caption in both directions, others by the width of a single line.
    for (auto* button : window.findChildren<QPushButton*>()) {
        if (auto* wrapping = qobject_cast<WrapButton*>(button)) {
            const QRect area = wrapping->captionRect();
            const QRect needed = wrapping->wrappedCaptionBounds();
            if (needed.width() > area.width() || needed.height() > area.height())
                cut << button->objectName();
        } else if (button->fontMetrics().horizontalAdvance(button->text()) > button->width() - 6) {
            // At 80 px wide, a caption of 74 px passes and one of 75 px is listed.
            cut << button->objectName();
        }
    }
    for (auto* label : window.findChildren<QLabel*>()) {
        // Markup is stripped first, so that tags do not count towards the width.
        const QString text = label->textFormat() == Qt::RichText
                                 ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                 : label->text();
        // A label of several lines is as wide as its widest line.
        int width = 0;
        for (const QString& line : text.split(u'\n'))
            width = std::max(width, label->fontMetrics().horizontalAdvance(line));
        if (width > label->width())
            cut << label->objectName();
    }
    for (auto* group : window.findChildren<QGroupBox*>()) {
        if (group->fontMetrics().horizontalAdvance(group->title()) > group->width() - 10)
            cut << group->objectName();
    }
    const QFontMetrics memo(window.mmo1->font());
    const QStringList lines = window.mmo1->toPlainText().split(u'\n');
    for (const QString& line : lines) {
        if (memo.horizontalAdvance(line) > window.mmo1->viewport()->width() - 8)
            cut << QStringLiteral("mmo1: ") + line;
    }
    // Ten lines at a spacing of 15 px need a memo at least 150 px high.
    if (memo.lineSpacing() * lines.size() > window.mmo1->height())
        cut << QStringLiteral("mmo1 (height)");
    return cut;
}
