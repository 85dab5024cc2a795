/*
 * Tries the folders in order and keeps the first qtbase translation that both loads and installs.
 */
#include "desktop/qttranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtJapanese(QCoreApplication &app)
{
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    auto *translator = new QTranslator(&app);
    for (const QString &folder : folders) {
        if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                             folder)
            && QCoreApplication::installTranslator(translator))
            return true;
    }
    // Neither folder served, so the translator goes now; otherwise it would stay with app until
    // app ends.
    delete translator;
    return false;
}
