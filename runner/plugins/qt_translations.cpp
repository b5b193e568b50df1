#include "runner/plugins/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace trevalin::plugins {

bool installQtTranslations(const QLocale& locale) {
  static bool installed = false;
  static bool tried = false;
  if (tried || !QCoreApplication::instance()) return installed;
  tried = true;
  // Owned by the application from here on; it lives as long as the process.
  auto* translator = new QTranslator(QCoreApplication::instance());
  // "qt" pulls in the per-module files (qtbase_es.qm holds the file dialog's texts).
  if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  installed = QCoreApplication::installTranslator(translator);
  return installed;
}

}  // namespace trevalin::plugins
