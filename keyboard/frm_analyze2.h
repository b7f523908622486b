#pragma once
// frmAnalyze2: the statistics window. Shown modally over the practice keyboard, it reports the
// session as it stood when the window opened and can append the problem keys to the custom keys.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <QDialog>

#include "engine/practice.h"
#include "engine/statistics.h"
#include "hostapi/Application.h"

class QLabel;
class QPushButton;

namespace quillow {

class CFormChanger;

class frmAnalyze2 final : public QDialog {
  Q_OBJECT

 public:
  frmAnalyze2(ModuleState& module, host::Application& app, const Clock& clock, QWidget* parent = nullptr);
  ~frmAnalyze2() override;

  void done(int result) override;

  const StatisticsReport& report() const { return report_; }
  // The window's elements by name (lblSession, lblSummary, cmdProbKeys, cmdOK, ...).
  QWidget* element(std::string_view name) const;
  QPushButton* probKeysButton() const { return probKeys_; }
  QPushButton* okButton() const { return ok_; }

 private:
  QLabel* addLabel(const char* name, const char* caption, double left, double top, double width,
                   double height);
  void fill();
  void addProblemKeys();

  ModuleState& module_;
  host::Application& app_;
  const Clock& clock_;
  StatisticsReport report_;
  std::map<std::string, QWidget*, std::less<>> elements_;
  QPushButton* probKeys_ = nullptr;
  QPushButton* ok_ = nullptr;
  std::unique_ptr<CFormChanger> formChanger_;
};

}  // namespace quillow
