// Qt's own texts (the file dialog's buttons and labels, a text field's context menu) in the
// game's language, Spanish, whatever the system's language, from the translations Qt ships in
// its translations folder (Debian's qt6-translations-l10n).
//
// The game's own texts are Spanish literals and never pass through a translator; only the
// widgets Qt draws itself ask.
#pragma once

#include <QString>

namespace trevalin::plugins {

// Loads Qt's Spanish translations into the application, once per process: a second call
// changes nothing. True when they are installed; without them Qt's texts stay English.
bool installQtTranslations();

// The folder the translations are read from.
QString qtTranslationsFolder();

}  // namespace trevalin::plugins
