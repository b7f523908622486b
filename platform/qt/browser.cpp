#include "platform/qt/browser.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace quillow {

bool DesktopUrlOpener::openUrl(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid()) return false;
  return QDesktopServices::openUrl(url);
}

UrlOpener& desktopUrlOpener() {
  static DesktopUrlOpener opener;
  return opener;
}

}  // namespace quillow
