// Information about the running application package.
#pragma once

#include <string>

#include "app/platform/plugin.h"

namespace trevalin::platform {

class PackageInfo : public Plugin {
 public:
  // Dot-separated version of the running build, such as "0.1.0".
  virtual std::string version() const = 0;
};

}  // namespace trevalin::platform
