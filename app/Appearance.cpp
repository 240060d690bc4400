/*
 * Chooses the window font from a ranked list of families and gathers the icon's sizes from the
 * program's resources.
 */
#include "Appearance.h"

#include <QFontDatabase>
#include <QStringList>

QFont WindowFont() {
    static const QStringList preferred = {
        QStringLiteral("Tahoma"),
        QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"),
        QStringLiteral("Droid Sans Fallback"),
    };
    QFont font;
    // The first installed family wins. If none is installed, QFont's default family stays, still
    // at 11 pixels.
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
