#pragma once
// Showing a web address in the user's browser. The add-in asks this interface; tests inject a fake
// that records the address or reports that no browser is available.
#include <functional>
#include <string>

#include <QString>

namespace quillow {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Starts showing `address` in a visible browser window and returns at once. False when no browser
  // can be started at all. When one starts but then cannot show the page, `failed` is called once,
  // later, on the user-interface thread; whatever it refers to must live until then.
  virtual bool openUrl(const std::string& address, std::function<void()> failed) = 0;
};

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
