#pragma once
// Modal message boxes with a title, an icon and an OK button, and yes-or-no questions. The add-in's
// procedures talk to this interface so that tests can see what the user would have been told; the
// windows get the QMessageBox implementation of platform/qt/message_box.h.
#include <string>

namespace quillow {

enum class MessageIcon { information, warning };

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Shows the message modally and returns when the user has closed it. Texts are UTF-8; a line break
  // may be written as CR LF.
  virtual void showMessage(const std::string& title, const std::string& text, MessageIcon icon) = 0;
  // Asks a question with Yes and No (No the default) and returns whether the user said yes.
  virtual bool askYesNo(const std::string& title, const std::string& text) = 0;
};

}  // namespace quillow
