// Native file dialogs. Both are asynchronous: the answer arrives later on the UI thread, and
// a dialog dismissed without choosing answers std::nullopt.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "app/platform/plugin.h"

namespace trevalin::platform {

// A picked file larger than this is not read: no program comes near it, and reading a wrong
// pick whole could eat the memory the game runs in.
inline constexpr std::size_t kMaxPickedFileBytes = 16 * 1024 * 1024;

struct PickedFile {
  std::string name;                  // file name without folders, as the learner sees it
  // The whole content; none when the file could not be read (gone, no permission, a
  // device) or is larger than kMaxPickedFileBytes, so the game can say so.
  std::optional<std::string> bytes;
  // The file was not read because it is larger than kMaxPickedFileBytes.
  bool tooLarge = false;
};

class FileDialogs : public Plugin {
 public:
  // Lets the user pick one existing JSON file and reads it. A pick answers a PickedFile even
  // when its bytes could not be read; only a dismissed dialog answers std::nullopt.
  virtual void pickJsonFile(std::function<void(std::optional<PickedFile>)> done) = 0;
  // Lets the user pick where to save; answers the chosen path. The caller writes the bytes.
  virtual void pickSaveLocation(const std::string& title, const std::string& suggestedName,
                                std::function<void(std::optional<std::string>)> done) = 0;
};

}  // namespace trevalin::platform
