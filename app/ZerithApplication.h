#pragma once
// The application object. It is the one place where an error raised inside any event handler
// ends up: the error box shows the error's own text, and the program goes on with the next event.

#include <QApplication>

class ZerithApplication : public QApplication {
    Q_OBJECT
public:
    ZerithApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The application title: the caption of every plain message box and of the error box.
inline constexpr const char16_t* ApplicationTitle = u"Zerith偏色计算器";
