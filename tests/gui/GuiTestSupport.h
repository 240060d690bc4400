#pragma once
// Shared by the window's tests: prompts that record instead of blocking, and a test main that
// runs under the program's own application object (with its error guard).

#include "Prompts.h"
#include "Translations.h"
#include "ZerithApplication.h"

#include <QLocale>
#include <QStringList>
#include <QTest>

#include <deque>
#include <vector>

class TFormMain;

class RecordingPrompts : public Prompts {
public:
    RecordingPrompts() { setPrompts(this); }
    // A newer recorder may already be in place (a set-up that replaces one left standing).
    ~RecordingPrompts() override {
        if (&prompts() == this)
            setPrompts(nullptr);
    }
    RecordingPrompts(const RecordingPrompts&) = delete;
    RecordingPrompts& operator=(const RecordingPrompts&) = delete;

    void message(QWidget* parent, const QString& text) override;
    bool ask(QWidget* parent, const QString& question,
             DefaultAnswer preset = DefaultAnswer::No) override;
    void error(QWidget* parent, const QString& text) override;

    // Every box in order, as "message: ...", "ask: ...", "error: ...".
    QStringList shown;
    QStringList messages;
    QStringList questions;
    QStringList errors;
    // Answers for the next questions; when it runs out, the default button's answer (as Enter
    // gives), which each question's default is recorded in.
    std::deque<bool> answers;
    std::vector<DefaultAnswer> defaults;
};

// Puts a window on screen, makes it the active one and waits until it is.
bool ShowActive(QWidget& window);

// The controls of `window` whose caption is wider (or taller) than the control shows: buttons,
// labels, group titles and the lines of the about box's memo.
QStringList CaptionsThatDoNotFit(const TFormMain& window);

// Each row of the deviation list as it reads, its cells joined by blanks: "caption hits", or
// "caption hits false-hits" with a target.
QStringList DeviationRows(const TFormMain& window);

// Lets Qt's offscreen platform find the fonts installed on the system (call before the
// application object exists).
void UseSystemFontsOffscreen();

#define ZERITH_GUI_TEST_MAIN(TestObject)                                                           \
    int main(int argc, char** argv) {                                                              \
        UseSystemFontsOffscreen();                                                                 \
        ZerithApplication app(argc, argv);                                                         \
        /* the window's own Chinese texts, whatever the machine's locale */                        \
        InstallTranslations(app, QLocale(QLocale::Chinese, QLocale::China));                       \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
