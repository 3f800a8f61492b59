// The program's texts in the user's language: vestrano_<language>.qm from the translations folder
// and Qt's own texts (standard buttons) from Qt's folder, installed before any window is made.
#pragma once

#include <QLocale>
#include <QString>

namespace vestrano {

// The folder of the .qm files: ../share/vestrano/translations from the program, the same relative
// place in the build tree and in any installed tree (/usr, /usr/local, a staged package).
QString translationsFolder();

// The language to show: VESTRANO_LANGUAGE when set ("de", "de_AT"; "C" or "en" for the source
// texts), else the user's locale.
QLocale chosenLanguage();

// Loads the program's translation for `language` from `folder` and Qt's own one when present;
// English (no translation) is no error. False when a translation that should exist does not load.
bool installTranslations(const QLocale& language, const QString& folder);

}  // namespace vestrano
