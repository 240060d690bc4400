#pragma once
// support/: what every part may use: the application object and its error guard, prompts,
// translations, the documentation, the window's look, reading numbers, and list helpers.
//
// The application object, and the one place where an error raised inside an event handler ends
// up: the error box shows the error's own text, only that handler ends, and the program goes on.
//
// Handlers are connected through Guarded(), which catches the error before it can travel
// through the toolkit's own code (that code is not built to be unwound through). notify() is
// the safety net for anything connected without it.

#include <QApplication>

#include <exception>
#include <utility>

class ZerithApplication : public QApplication {
    Q_OBJECT
public:
    ZerithApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The application title: the caption of every plain message box and of the error box.
QString ApplicationTitle();

// Shows the default error box for a handler that failed with `text`.
void ReportHandlerError(const QString& text);

// The text the error box shows for the error being handled (call inside a catch block).
QString CurrentErrorText();

// Runs `handler`; an error it raises is reported and ends it.
template <class Handler> void RunGuarded(Handler&& handler) {
    QString failure;
    try {
        std::forward<Handler>(handler)();
        return;
    } catch (...) {
        failure = CurrentErrorText();
    }
    ReportHandlerError(failure);
}

// A slot that runs `handler` of `object` guarded, for connect().
template <class Object, class... Args>
auto Guarded(Object* object, void (Object::*handler)(Args...)) {
    return [object, handler](Args... args) { RunGuarded([&] { (object->*handler)(args...); }); };
}
