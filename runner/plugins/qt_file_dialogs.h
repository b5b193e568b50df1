// File dialogs as window-modal QFileDialog instances opened without a nested event loop.
//
// Creating the plug-in loads Qt's own translations for the system's language, so the dialogs'
// buttons and labels read as the rest of the desktop does.
#pragma once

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

// The file at `path` as picked: its bytes, at most kMaxPickedFileBytes of them; none when it
// cannot be read or is larger (then `tooLarge` says so).
platform::PickedFile readPickedFile(const QString& path);

}  // namespace trevalin::plugins
