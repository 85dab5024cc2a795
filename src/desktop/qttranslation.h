#pragma once

class QCoreApplication;

// Loads Qt's own Japanese texts (context menus of text boxes, standard
// buttons), whatever the system's language: every other text of the program
// is Japanese too. Looks where Qt's translations are installed
// (qt6-translations-l10n on Debian), then in a "translations" folder beside
// the program. False when none is found; Qt's texts then stay English.
bool InstallQtJapanese(QCoreApplication &app);
