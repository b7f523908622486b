#include "host/mod_addin.h"

#include "platform/textfile.h"
#include "settings/options.h"

namespace quillow::modAddIn {
namespace {

struct InputParameters {
  std::string title;
  std::string prompt;
  std::string value;
  bool beep = false;
  bool accepted = false;
};

InputParameters& input() {
  static InputParameters parameters;
  return parameters;
}

}  // namespace

const std::string& InputTitle() { return input().title; }
void setInputTitle(const std::string& value) { input().title = value; }
const std::string& InputPrompt() { return input().prompt; }
void setInputPrompt(const std::string& value) { input().prompt = value; }
const std::string& InputValue() { return input().value; }
void setInputValue(const std::string& value) { input().value = value; }
bool InputBeep() { return input().beep; }
void setInputBeep(bool value) { input().beep = value; }
bool InputAccepted() { return input().accepted; }
void setInputAccepted(bool value) { input().accepted = value; }
void resetInputParameters() { input() = InputParameters{}; }

void OpenGuideDocument(host::Application& app, SessionState& state, MessageBoxService& messages) {
  COptions options(app, state);
  if (OpenDocumentIfPresent(app, options.AppPath() + kGuideFile, false, true)) return;
  // The folder is read again for the message: it names where the guide is looked for now.
  messages.showMessage(kMessageTitle,
                       std::string("The Quillow help file - ") + kGuideFile +
                           " - could not be found.\r\n\r\nThe file should be in folder: " +
                           options.AppPath(),
                       MessageIcon::warning);
}

bool OpenDocumentIfPresent(host::Application& app, const std::string& path, bool addToRecentFiles,
                           bool readOnly) {
  if (!textfile::exists(path)) return false;
  // Once the file is known to be there, the host's own failures are not the user's business: the
  // host shows what it can, and the answer stays "present".
  app.openDocument(path, readOnly, addToRecentFiles);
  app.activateActiveDocument();
  return true;
}

void OpenWebPage(const std::string& address, bool visible, UrlOpener* opener,
                 MessageBoxService& messages) {
  const auto tellNoBrowser = [to = &messages] {
    to->showMessage(kMessageTitle,
                         std::string("Microsoft Internet Explorer is required for this operation.\r\n\r\n"
                                     "Please type ") +
                             kMakerAddress + " into your browser window to visit the Lakemoor web site.",
                         MessageIcon::information);
  };
  if (opener != nullptr && !visible) return;
  // A browser that starts but cannot show the page says so later, while the user carries on.
  if (opener != nullptr && opener->openUrl(address, tellNoBrowser)) return;
  tellNoBrowser();
}

}  // namespace quillow::modAddIn
