#pragma once
// Showing a web address in the user's browser. The add-in asks this interface; tests inject a fake
// that records the address or reports that no browser is available. The desktop's opener is in
// platform/qt/browser.h.
#include <functional>
#include <string>

namespace quillow {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Starts showing `address` in a visible browser window and returns at once. False when no browser
  // can be started at all. When one starts but then cannot show the page, `failed` is called once,
  // later, on the user-interface thread; whatever it refers to must live until then.
  virtual bool openUrl(const std::string& address, std::function<void()> failed) = 0;
};

}  // namespace quillow
