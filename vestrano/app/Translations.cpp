#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace vestrano {

QString translationsFolder() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                         QStringLiteral(VESTRANO_TRANSLATIONS_RELATIVE));
}

QLocale chosenLanguage() {
  const QString asked = qEnvironmentVariable("VESTRANO_LANGUAGE").trimmed();
  return asked.isEmpty() ? QLocale::system() : QLocale(asked);
}

namespace {

// The English source texts need no file; any other language looks for the most specific file
// first (vestrano_de_AT, then vestrano_de).
bool isSourceLanguage(const QLocale& language) {
  return language.language() == QLocale::C || language.language() == QLocale::English;
}

bool load(const QLocale& language, const QString& name, const QString& folder) {
  auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
  if (!translator->load(language, name, QStringLiteral("_"), folder)) return false;
  QCoreApplication::installTranslator(translator.release());
  return true;
}

}  // namespace

bool installTranslations(const QLocale& language, const QString& folder) {
  if (isSourceLanguage(language)) return true;
  if (load(language, QStringLiteral("vestrano"), folder)) {
    // Qt's own texts (standard dialog buttons) when the distribution has them; optional, and only
    // with ours, so that a window is never half in a language we do not ship.
    load(language, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return true;
  }
  // A language we have no translation for is shown in English; only a missing file of a language
  // we ship is worth a word.
  return !QFileInfo::exists(QDir(folder).filePath(
      QStringLiteral("vestrano_%1.qm").arg(QLocale::languageToCode(language.language()))));
}

}  // namespace vestrano
