// Qt's own texts (the file dialog's buttons and labels, a text field's context menu) in the
// language of the system, from the translations Qt ships in its translations folder.
//
// The game's own texts are Spanish literals and never pass through a translator; only the
// widgets Qt draws itself ask. A locale Qt has no translation for leaves them in English.
#pragma once

#include <QLocale>

namespace trevalin::plugins {

// Loads Qt's translations for `locale` into the application, once per process: a second call
// changes nothing. True when a translation is installed.
bool installQtTranslations(const QLocale& locale = QLocale::system());

}  // namespace trevalin::plugins
