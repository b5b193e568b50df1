// HTTP GET on Qt Network with an overall time-out: the whole exchange, not just silence on
// the line, must finish within the caller's limit. The body is read up to the cap and the
// transfer is cut there.
#pragma once

#include <QNetworkAccessManager>
#include <memory>

#include "app/platform/http_client.h"

namespace trevalin::plugins {

class QtHttpClient : public platform::HttpClient {
 public:
  QtHttpClient();
  ~QtHttpClient() override;
  void get(const std::string& url, std::chrono::milliseconds timeout,
           std::function<void(platform::HttpResponse)> done) override;

 private:
  std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace trevalin::plugins
