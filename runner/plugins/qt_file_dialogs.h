// File dialogs as window-modal QFileDialog instances opened without a nested event loop.
//
// Always Qt's own dialog, never the desktop's native one (which speaks the system's language):
// creating the plug-in loads Qt's Spanish translations, the labels the game sets say
// "archivo", and the dialog's sizes, dates and file types are written in the game's Spanish
// whatever the system's locale.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include "app/platform/file_dialogs.h"

namespace trevalin::plugins {

class QtFileDialogs : public platform::FileDialogs {
 public:
  QtFileDialogs();
  void pickJsonFile(std::function<void(std::optional<platform::PickedFile>)> done) override;
  void pickSaveLocation(const std::string& title, const std::string& suggestedName,
                        std::function<void(std::optional<std::string>)> done) override;
};

// The folder a dialog opens in: the user's documents folder when it exists, else the home
// folder (a fresh account often has no documents folder, and a dialog pointed at a missing
// one shows some other folder while the suggested path leads nowhere).
QString startFolder();

// The save dialog's type filters for a suggested file name: its own type first, by name
// ("Imagen PNG (*.png)", "Datos CSV (*.csv)", "Programa de Trevalin (*.trevalin.json)"), then
// every file.
QStringList saveFiltersFor(const QString& fileName);

// The locale of the game's texts, whatever the system's: Spanish, as the Qt translations the
// game loads (qt_translations.h).
QLocale gameLocale();

// The file at `path` as picked: its bytes, at most kMaxPickedFileBytes of them; none when it
// cannot be read or is larger (then `tooLarge` says so).
platform::PickedFile readPickedFile(const QString& path);

}  // namespace trevalin::plugins
