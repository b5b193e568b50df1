// Opening a web address in the external browser.
#pragma once

#include <string>

#include "app/platform/plugin.h"

namespace trevalin::platform {

class UrlOpener : public Plugin {
 public:
  // Answers whether the address was handed to a browser.
  virtual bool openUrl(const std::string& url) = 0;
};

}  // namespace trevalin::platform
