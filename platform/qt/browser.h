#pragma once
// Showing a web address in the user's browser. The add-in asks this interface; tests inject a fake
// that records the address or reports that no browser is available.
#include <string>

namespace quillow {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Shows `address` in a visible browser window. False when no browser could be reached.
  virtual bool openUrl(const std::string& address) = 0;
};

// The desktop's default browser, reached through QDesktopServices.
class DesktopUrlOpener final : public UrlOpener {
 public:
  bool openUrl(const std::string& address) override;
};

UrlOpener& desktopUrlOpener();

}  // namespace quillow
