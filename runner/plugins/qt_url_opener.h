// Opens web addresses with the desktop's browser.
#pragma once

#include <QDesktopServices>
#include <QUrl>

#include "app/platform/url_opener.h"

namespace trevalin::plugins {

class QtUrlOpener : public platform::UrlOpener {
 public:
  bool openUrl(const std::string& url) override {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    // Strict parsing refuses malformed text, and an address with no scheme, such as a bare host
    // name, is refused before the desktop is asked.
    if (!parsed.isValid() || parsed.scheme().isEmpty()) return false;
    return QDesktopServices::openUrl(parsed);
  }
};

}  // namespace trevalin::plugins
