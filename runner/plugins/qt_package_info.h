// The running version, fixed at build time from the project version.
#pragma once

#include "app/platform/package_info.h"

namespace trevalin::plugins {

class QtPackageInfo : public platform::PackageInfo {
 public:
  std::string version() const override { return TREVALIN_VERSION; }
};

}  // namespace trevalin::plugins
