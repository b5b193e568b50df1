// Fakes of the smaller host ports: each records what it was asked and answers what the test
// set up, synchronously or when the test releases the pending answer.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/file_dialogs.h"
#include "app/platform/http_client.h"
#include "app/platform/package_info.h"
#include "app/platform/url_opener.h"

namespace trevalin::fakes {

class FakePackageInfo : public platform::PackageInfo {
 public:
  std::string version() const override { return versionText; }
  std::string versionText = "1.0.0";
};

class FakeUrlOpener : public platform::UrlOpener {
 public:
  bool openUrl(const std::string& url) override {
    opened.push_back(url);
    return answer;
  }
  std::vector<std::string> opened;
  bool answer = true;
};

class FakeFileDialogs : public platform::FileDialogs {
 public:
  void pickJsonFile(std::function<void(std::optional<platform::PickedFile>)> done) override {
    ++openRequests;
    done(pickedFile);
  }
  void pickSaveLocation(const std::string& title, const std::string& suggestedName,
                        std::function<void(std::optional<std::string>)> done) override {
    saveRequests.push_back({title, suggestedName});
    done(savePath);
  }
  std::optional<platform::PickedFile> pickedFile;  // nullopt: the user cancelled
  std::optional<std::string> savePath;             // nullopt: the user cancelled
  int openRequests = 0;
  std::vector<std::pair<std::string, std::string>> saveRequests;
};

// Holds each request until the test answers it, so time-outs and late answers can be staged.
class FakeHttpClient : public platform::HttpClient {
 public:
  struct Request {
    std::string url;
    std::chrono::milliseconds timeout;
    std::function<void(platform::HttpResponse)> done;
  };
  void get(const std::string& url, std::chrono::milliseconds timeout,
           std::function<void(platform::HttpResponse)> done) override {
    requests.push_back({url, timeout, std::move(done)});
  }
  // Answers the oldest pending request.
  void respond(platform::HttpResponse response) {
    if (requests.empty()) return;
    auto done = std::move(requests.front().done);
    requests.erase(requests.begin());
    done(std::move(response));
  }
  std::vector<Request> requests;
};

}  // namespace trevalin::fakes
