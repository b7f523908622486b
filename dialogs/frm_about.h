#pragma once
// The about dialog: the product line with the installed version, the copyright line, and the two
// ways on — the typing guide (opened in the host once the dialog has closed) and the product's web
// page (the dialog stays open). It changes no setting.
#include <memory>

#include <QDialog>

#include "engine/session.h"
#include "hostapi/Application.h"
#include "platform/message_box.h"
#include "platform/url_opener.h"

class QLabel;
class QPushButton;

namespace quillow {

class CFormChanger;

inline constexpr const char* kCopyrightLine = "Copyright \xC2\xA9 2026 Lakemoor. All rights reserved.";

class frmAbout final : public QDialog {
  Q_OBJECT

 public:
  frmAbout(SessionState& state, host::Application& app, MessageBoxService& messages,
           UrlOpener& browser, QWidget* parent = nullptr);
  ~frmAbout() override;

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void cmdHelp_Click();
  void cmdProductPage_Click();

  SessionState& state_;
  host::Application& app_;
  MessageBoxService& messages_;
  UrlOpener& browser_;
  std::unique_ptr<CFormChanger> formChanger_;

  QLabel* lblVersion = nullptr;
  QLabel* lblCopyright = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdHelp = nullptr;
  QPushButton* cmdProductPage = nullptr;
  QLabel* lblLine1 = nullptr;
  QLabel* lblVisitOnline = nullptr;
};

}  // namespace quillow
