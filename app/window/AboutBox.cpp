#include "AboutBox.h"

#include "Documentation.h"
#include "Prompts.h"
#include "ZerithApplication.h"
#include "ZerithVersion.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

AboutBox::AboutBox(QWidget& window, QPlainTextEdit& memo, std::initializer_list<QLabel*> links)
    : QObject(&window), window_(window) {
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
    const QUrl url = DocumentationUrl(link);
    const QString where =
        url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        prompts().message(&window_, tr("找不到说明文档：\n%1").arg(where));
        return;
    }
    // Without a browser (or with no program for web pages) nothing would happen at all.
    if (!QDesktopServices::openUrl(url))
        prompts().message(
            &window_, tr("无法打开说明文档：没有可以打开它的浏览器。请用浏览器打开这个文件：\n%1")
                          .arg(where));
}
