#include "Appearance.h"

#include <QFontDatabase>
#include <QStringList>
#include <QWidget>

QFont WindowFont() {
    static const QStringList preferred = {
        QStringLiteral("Tahoma"),
        QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"),
        QStringLiteral("Droid Sans Fallback"),
    };
    QFont font;
    for (const QString& family : preferred) {
        if (QFontDatabase::hasFamily(family)) {
            font.setFamily(family);
            break;
        }
    }
    font.setPixelSize(11);
    return font;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/zerith/icons/zerith-%1.png").arg(size), QSize(size, size));
    return icon;
}

void UseSystemColours(QWidget& window, std::initializer_list<QWidget*> panels, QWidget& hotTrack) {
    for (QWidget* panel : panels) {
        QPalette back = panel->palette();
        back.setColor(QPalette::Window, window.palette().color(QPalette::Base));
        panel->setPalette(back);
    }
    QPalette link = hotTrack.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        link.setColor(group, QPalette::ButtonText, window.palette().color(QPalette::Link));
    hotTrack.setPalette(link);
}
