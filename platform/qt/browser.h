#pragma once
// The desktop's way of showing a web address, behind the UrlOpener of platform/url_opener.h.
#include <functional>
#include <string>

#include <QString>

#include "platform/url_opener.h"

namespace quillow {

// The desktop's opener (xdg-open unless told otherwise), found on the PATH when asked and run as a
// process of its own, with the address as its only argument and no shell in between. Its exit
// status tells whether a browser took the page: the opener starts fine on a desktop with no
// browser and only fails afterwards, so the event loop runs on while it works.
class DesktopUrlOpener final : public UrlOpener {
 public:
  explicit DesktopUrlOpener(QString program = QStringLiteral("xdg-open"));
  bool openUrl(const std::string& address, std::function<void()> failed) override;

 private:
  QString program_;
};

UrlOpener& desktopUrlOpener();

}  // namespace quillow
