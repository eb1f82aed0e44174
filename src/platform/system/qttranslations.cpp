// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

QString qtTranslationsFolder()
{
#ifdef _WIN32
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

void loadQtTranslations(QCoreApplication &application)
{
    // The user's languages in their order of preference (LANGUAGE, LC_ALL, LC_MESSAGES,
    // LANG; on Windows the display languages): the first that Qt has a translation for.
    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"), qtTranslationsFolder()))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace platform
