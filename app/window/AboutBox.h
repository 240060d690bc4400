#pragma once
// The about box grp4: the version in its memo mmo1 and its four links to the documentation.

#include <QObject>

#include <initializer_list>

class QLabel;
class QPlainTextEdit;
class QWidget;

class AboutBox : public QObject {
    Q_OBJECT
public:
    AboutBox(QWidget& window, QPlainTextEdit& memo, std::initializer_list<QLabel*> links);

    // `link` is the address of the clicked link: a page of the documentation shipped with us.
    // A page that is missing or that no browser opens is named in a message.
    void openLink(const QString& link);

private:
    QWidget& window_;
};
