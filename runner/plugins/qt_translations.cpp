#include "runner/plugins/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace trevalin::plugins {

QString qtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool installQtTranslations() {
  static bool installed = false;
  static bool tried = false;
  if (tried || !QCoreApplication::instance()) return installed;
  tried = true;
  // Owned by the application from here on; it lives as long as the process.
  auto* translator = new QTranslator(QCoreApplication::instance());
  // "qt_es" pulls in the per-module files (qtbase_es.qm holds the file dialog's and the text
  // fields' texts). The language is the game's, never the system's: a French desktop must not
  // put "Annuler" in a Spanish screen.
  if (!translator->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qt"), QStringLiteral("_"),
                        qtTranslationsFolder())) {
    delete translator;
    return false;
  }
  installed = QCoreApplication::installTranslator(translator);
  return installed;
}

}  // namespace trevalin::plugins
