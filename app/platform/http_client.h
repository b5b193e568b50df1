// One HTTP GET with an overall time-out chosen by the caller. The answer arrives once, later,
// on the UI thread. The body is read up to kMaxBodyBytes and cut there.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "app/platform/plugin.h"

namespace trevalin::platform {

struct HttpResponse {
  bool ok = false;        // a response arrived (any status); false on time-out or network failure
  int status = 0;         // HTTP status code when ok
  std::string body;       // at most kMaxBodyBytes
  bool truncated = false; // the body was longer and has been cut
  std::string error;      // what went wrong when !ok
};

class HttpClient : public Plugin {
 public:
  static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
  virtual void get(const std::string& url, std::chrono::milliseconds timeout,
                   std::function<void(HttpResponse)> done) = 0;
};

}  // namespace trevalin::platform
