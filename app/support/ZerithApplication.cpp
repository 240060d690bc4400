#include "ZerithApplication.h"

#include "Appearance.h"
#include "FileNames.h"
#include "Prompts.h"
#include "ZerithVersion.h"

#include <QSettings>

#include <exception>
#include <new>

namespace {

// The program keeps no settings. Qt's file dialogs would keep their folder, history and layout
// in the user's shared Qt settings when they go (and read other programs' from there when they
// come); with the settings path below a device file, where no folder can ever be made, they
// read nothing and write nothing, and remember what they need for the running program only.
// (Where the native settings live in a system registry, they take no path.)
void KeepNoSettings() {
    const QString nowhere = QStringLiteral("/dev/null/settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, nowhere);
}

} // namespace

ZerithApplication::ZerithApplication(int& argc, char** argv) : QApplication(argc, argv) {
    KeepNoSettings();
    imageio::FailWritesPastTheFileSizeLimit();
    // The application name is the window class on X11 (docks match it against the desktop
    // entry), so it stays plain ASCII; the title the user reads is ApplicationTitle(). No display
    // name: X11 window titles would get it appended to them.
    setApplicationName(QString::fromLatin1(ZerithWindowClass));
    setApplicationVersion(QString::fromLatin1(ZerithVersion));
    setDesktopFileName(QString::fromLatin1(ZerithAppId));
    setQuitOnLastWindowClosed(true);
    UseWholePixelFrames(*this);
}

bool ZerithApplication::notify(QObject* receiver, QEvent* event) {
    QString failure;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        failure = CurrentErrorText();
    }
    ReportHandlerError(failure);
    return false;
}

QString ApplicationTitle() {
    return QCoreApplication::translate("ZerithApplication", "Zerith偏色计算器");
}

void ReportHandlerError(const QString& text) {
    prompts().error(QApplication::activeWindow(), text);
}

QString CurrentErrorText() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return QCoreApplication::translate("ZerithApplication", "内存不足，无法完成这项操作");
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QCoreApplication::translate("ZerithApplication", "出现意外错误");
    }
}
