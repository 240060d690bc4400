#pragma once
// The window as the window benchmarks measure it: on screen on a fake desktop (Qt's offscreen
// platform), its probe stopped, every box answered at once without showing.

#include "FakePlatform.h"
#include "Prompts.h"
#include "frmMain.h"

#include <QCoreApplication>

#include <memory>

class QuietPrompts : public Prompts {
public:
    explicit QuietPrompts(bool yes = false) : yes_(yes) {}
    void message(QWidget*, const QString&) override {}
    bool ask(QWidget*, const QString&, DefaultAnswer) override { return yes_; }
    void error(QWidget*, const QString&) override {}

private:
    bool yes_;
};

struct ShownWindow {
    // `yes`: the answer to every question.
    explicit ShownWindow(bool yes = false) : answers(yes) {
        setPrompts(&answers);
        form = std::make_unique<TFormMain>(desktop);
        form->tmr1->stop();
        form->show();
        QCoreApplication::processEvents();
    }
    ~ShownWindow() {
        form.reset();
        setPrompts(nullptr);
    }
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    // Both lists painted as they stand.
    void showRows() {
        form->lvys->viewport()->repaint();
        form->lvps->viewport()->repaint();
        QCoreApplication::processEvents();
    }

    QuietPrompts answers;
    platform::FakePlatform desktop;
    std::unique_ptr<TFormMain> form;
};
