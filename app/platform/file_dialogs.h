// Native file dialogs. Both are asynchronous: the answer arrives later on the UI thread, and
// a dialog dismissed without choosing answers std::nullopt.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/platform/plugin.h"

namespace trevalin::platform {

struct PickedFile {
  std::string name;   // file name without folders, as the learner sees it
  std::string bytes;  // the whole content
};

class FileDialogs : public Plugin {
 public:
  // Lets the user pick one existing JSON file and reads it.
  virtual void pickJsonFile(std::function<void(std::optional<PickedFile>)> done) = 0;
  // Lets the user pick where to save; answers the chosen path. The caller writes the bytes.
  virtual void pickSaveLocation(const std::string& title, const std::string& suggestedName,
                                std::function<void(std::optional<std::string>)> done) = 0;
};

}  // namespace trevalin::platform
