// File dialogs as window-modal QFileDialog instances opened without a nested event loop.
#pragma once

#include "app/platform/file_dialogs.h"

namespace trevalin::plugins {

class QtFileDialogs : public platform::FileDialogs {
 public:
  void pickJsonFile(std::function<void(std::optional<platform::PickedFile>)> done) override;
  void pickSaveLocation(const std::string& title, const std::string& suggestedName,
                        std::function<void(std::optional<std::string>)> done) override;
};

}  // namespace trevalin::plugins
