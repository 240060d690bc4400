#include "AboutBox.h"

#include "Documentation.h"
#include "ZerithApplication.h"
#include "ZerithVersion.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>

AboutBox::AboutBox(QWidget& window, QPlainTextEdit& memo, std::initializer_list<QLabel*> links)
    : QObject(&window) {
    // The version and its date come from the build; the layout holds their places.
    memo.setPlainText(memo.toPlainText().arg(QString::fromLatin1(ZerithVersion),
                                             QString::fromLatin1(ZerithReleaseDate)));
    QPalette palette = memo.palette();
    palette.setColor(QPalette::Base, window.palette().color(QPalette::Button).darker(106));
    memo.setPalette(palette);
    for (QLabel* link : links)
        connect(link, &QLabel::linkActivated, this, Guarded(this, &AboutBox::openLink));
}

void AboutBox::openLink(const QString& link) {
    QDesktopServices::openUrl(DocumentationUrl(link));
}
