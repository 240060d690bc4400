/*
 * Shows the program's boxes as modal Qt message boxes and keeps one pointer to the object that
 * shows them, so a replacement takes effect with the next prompts() call.
 */
#include "Prompts.h"

#include "ZerithApplication.h"

#include <QApplication>
#include <QMessageBox>

void Prompts::message(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, ApplicationTitle(), text);
}

// Only the Yes button gives true; closing the box or pressing Escape counts as No.
bool Prompts::ask(QWidget* parent, const QString& question, DefaultAnswer preset) {
    return QMessageBox::question(parent, QCoreApplication::translate("Prompts", "提示"), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 preset == DefaultAnswer::Yes
                                     ? QMessageBox::Yes
                                     : QMessageBox::No) == QMessageBox::Yes;
}

void Prompts::error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, ApplicationTitle(), text);
}

namespace {
Prompts defaultPrompts;
Prompts* current = &defaultPrompts;
} // namespace

Prompts& prompts() {
    return *current;
}

void setPrompts(Prompts* replacement) {
    // The replacement is not owned: it must be taken out again before it is destroyed.
    current = replacement ? replacement : &defaultPrompts;
}
