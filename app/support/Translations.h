#pragma once
// The window speaks Chinese, its own language; to a user whose locale names another language it
// speaks English. The translations are compiled into the program.

#include <QLocale>

class QCoreApplication;

// Whether `locale` asks for the window's own texts: a Chinese locale, or none at all (C, POSIX).
// Its preferred interface language decides.
bool SpeaksChinese(const QLocale& locale);

// Installs on `app` what makes the window speak the language of `locale`: for Chinese, Qt's own
// Chinese texts (the dialogs' buttons and labels); for any other language, the English texts of
// the window. Called once, before the first window is built.
void InstallTranslations(QCoreApplication& app, const QLocale& locale);
