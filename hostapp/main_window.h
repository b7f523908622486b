#pragma once
// The stand-in host's main window: menus (where add-ins may add commands), the toolbar areas where
// command bars appear, a document area showing opened documents read-only, and a status bar for the
// host's own messages and the add-ins' notices. While no document is open the document area shows a
// start page that says what Quillow is and how to begin.
//
// Life of the window: start() opens the normal template and connects the registered add-ins; closing
// disconnects them as "host closing", writes the templates that changed and lets go of everything.
// While an add-in is inside one of its handlers (a modal window of its own is open) a close request
// waits until the handler has returned.
#include <memory>

#include <QMainWindow>
#include <QStringList>

#include "hostapp/addins.h"
#include "hostapp/host_application.h"
#include "hostapp/profile.h"
#include "hostapp/settings_store.h"

class QMdiArea;
class QMenu;
class QStackedWidget;
class QTextBrowser;

namespace quillow::hostapp {

inline constexpr const char* kHostKey = "HKEY_CURRENT_USER\\Software\\Quillow Host";
inline constexpr int kRecentFilesKept = 9;

class HostWindow final : public QMainWindow {
  Q_OBJECT

 public:
  explicit HostWindow(const HostProfile& profile, QWidget* parent = nullptr);
  ~HostWindow() override;

  // Opens the normal template and connects the add-ins registered to load at start-up. Problems
  // (an add-in that could not be loaded, an unreadable normal template) are reported once, in the
  // status bar and on standard error, and the host carries on without what failed.
  void start();
  const QStringList& startupProblems() const { return problems_; }
  // Problems to show in the status bar and on standard error, kept with the start-up problems.
  void report(const QStringList& messages);

  // Shows a document read-only in the document area. False when the file cannot be read.
  bool openDocument(const QString& file, bool addToRecentFiles);
  // The recent files, most recent first.
  QStringList recentFiles();

  // Tools > Add-ins: disconnect an add-in as removed by the user.
  bool removeAddIn(const QString& progId);
  // Disconnects the add-ins, writes changed templates, lets go of the object model. Runs once;
  // closing the window calls it.
  void finish();

  HostApplication& application() { return *app_; }
  AddInManager& addIns() { return *addIns_; }
  SettingsStore& store() { return store_; }
  QMdiArea* documentArea() const { return documents_; }
  // The start page shown in the document area while no document is open.
  QTextBrowser* startPage() const { return startPage_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildMenus();
  void showAddInsDialog();
  void openFromDialog();
  void rememberRecent(const QString& file);
  void fillRecentMenu();
  void fillToolbarsMenu();
  void buttonClicked(const std::shared_ptr<HostButton>& button);
  bool activateDocument();
  // Shows the start page or the documents, whichever there is; the page's text follows whether
  // Quillow is connected.
  void updateDocumentArea();

  HostProfile profile_;
  SettingsStore store_;
  BarDock* dock_ = nullptr;
  QMdiArea* documents_ = nullptr;
  QStackedWidget* centre_ = nullptr;
  QTextBrowser* startPage_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QMenu* toolbarsMenu_ = nullptr;
  std::shared_ptr<HostApplication> app_;
  std::unique_ptr<AddInManager> addIns_;
  QStringList problems_;
  bool finished_ = false;
  bool closePending_ = false;
};

}  // namespace quillow::hostapp
