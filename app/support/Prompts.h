#pragma once
// Every message, question and error box of the program goes through here, so that tests can
// answer and record them instead of blocking on a modal box.

#include <QString>

class QWidget;

class Prompts {
public:
    // The button that Enter presses.
    enum class DefaultAnswer { No, Yes };

    virtual ~Prompts() = default;
    // A plain box with the application title and an OK button.
    virtual void message(QWidget* parent, const QString& text);
    // A Yes/No question titled "提示" with the question icon; No is the default unless the
    // question expects Yes.
    virtual bool ask(QWidget* parent, const QString& question,
                     DefaultAnswer preset = DefaultAnswer::No);
    // The default error box: application title, error icon, the error's own text.
    virtual void error(QWidget* parent, const QString& text);
};

// The prompts in use; tests install their own with setPrompts (nullptr restores the default).
Prompts& prompts();
void setPrompts(Prompts* replacement);
