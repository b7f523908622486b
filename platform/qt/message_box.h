#pragma once
// The message boxes of platform/message_box.h as QMessageBox windows.
#include <string>

#include "platform/message_box.h"

namespace quillow {

// The real thing: a QMessageBox over the active window.
class QtMessageBoxService final : public MessageBoxService {
 public:
  void showMessage(const std::string& title, const std::string& text, MessageIcon icon) override;
  bool askYesNo(const std::string& title, const std::string& text) override;
};

// One shared instance for the windows that need no other.
MessageBoxService& standardMessageBoxes();

}  // namespace quillow
