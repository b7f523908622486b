#pragma once
// Asks the user for one line of text. Configured through the input parameters of modAddIn
// (host/mod_addin.h), which also receive the outcome: InputAccepted true and InputValue the text,
// untrimmed, when the user confirms with OK; InputAccepted false and InputValue untouched otherwise.
#include <functional>
#include <memory>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillow {

class CFormChanger;

class frmGenInput final : public QDialog {
  Q_OBJECT

 public:
  // `beep` sounds the system beep when InputBeep asks for it; empty means QApplication::beep.
  explicit frmGenInput(QWidget* parent = nullptr, std::function<void()> beep = {});
  ~frmGenInput() override;

  // OK: the text becomes InputValue and InputAccepted turns true.
  void accept() override;
  void done(int result) override;

 private:
  std::unique_ptr<CFormChanger> formChanger_;
  QLabel* lblInput = nullptr;
  QLineEdit* txtInputValue = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace quillow
