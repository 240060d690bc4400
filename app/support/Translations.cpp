/*
 * Picks one of two embedded translation files by the locale's first interface language and
 * installs it if it loads.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QTranslator>

bool SpeaksChinese(const QLocale& locale) {
    const QStringList preferred = locale.uiLanguages();
    // Regional formats do not count: en_US formats with zh_CN as first interface language give
    // Chinese.
    const QLocale first = preferred.isEmpty() ? locale : QLocale(preferred.first());
    return first.language() == QLocale::Chinese || first.language() == QLocale::C;
}

void InstallTranslations(QCoreApplication& app, const QLocale& locale) {
    auto* translator = new QTranslator(&app);
    const QString file =
        SpeaksChinese(locale) ? QStringLiteral("qtbase_zh_CN.qm") : QStringLiteral("zerith_en.qm");
    if (translator->load(QStringLiteral(":/zerith/translations/") + file))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
