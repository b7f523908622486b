#pragma once
// The host's object model as add-ins see it: the per-user settings store, command bars, templates,
// the list of global templates (AddIns), the customization context and documents.
//
// Global templates. AddIns.Add opens a template file and puts it on the list; without an install
// flag it is installed, that is loaded: its bars join the host's command bars and show. Setting
// Installed to false unloads it (its bars go away, the entry stays on the list); deleting the entry
// unloads it and forgets it. Adding a file that is already on the list gives its entry back. A file
// that is missing, unreadable or not a template fails as cannotOpenTemplate.
//
// Templates are written when asked to (Save) and when the host closes, if they are not marked
// Saved; unloading one does not write it. A normal template whose file could not be read is never
// written over.
//
// Menu commands are temporary controls on the window's menus: they belong to no template and go
// when the host shuts down.
//
// Command bars: names are unique across the loaded templates; a new bar goes into the current
// customization context (the normal template unless an add-in chose another), or into no template
// when it is temporary.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "hostapi/Application.h"
#include "hostapp/command_bars.h"
#include "hostapp/settings_store.h"
#include "hostapp/templates.h"

namespace quillow::hostapp {

class HostApplication;

class HostAddIn final : public host::AddIn {
 public:
  HostAddIn(std::weak_ptr<HostApplication> app, std::shared_ptr<HostTemplate> tpl);

  std::optional<std::string> name() const override;
  std::optional<bool> installed() const override;
  bool setInstalled(bool installed) override;
  bool remove() override;

  const std::shared_ptr<HostTemplate>& templ() const { return template_; }
  bool removed() const { return removed_; }

 private:
  friend class HostApplication;
  std::weak_ptr<HostApplication> app_;
  std::shared_ptr<HostTemplate> template_;
  bool removed_ = false;
};

class HostApplication final : public host::Application, public std::enable_shared_from_this<HostApplication> {
 public:
  // What the window does for documents.
  struct Documents {
    std::function<bool(const QString& file, bool readOnly, bool addToRecentFiles)> open;
    std::function<bool()> activate;
  };

  HostApplication(SettingsStore& store, BarDock* dock, Documents documents);
  ~HostApplication() override;

  // host::Application
  std::optional<std::string> privateProfileString(const std::string& file, const std::string& section,
                                                  const std::string& key) override;
  bool setPrivateProfileString(const std::string& file, const std::string& section, const std::string& key,
                               const std::string& value) override;
  std::shared_ptr<host::CommandBar> commandBar(const std::string& name) override;
  std::shared_ptr<host::CommandBar> addCommandBar(const std::string& name, bool temporary) override;
  std::shared_ptr<host::Template> customizationContext() override;
  bool setCustomizationContext(const std::shared_ptr<host::Template>& context) override;
  std::shared_ptr<host::AddIn> addAddIn(const std::string& file, std::optional<bool> install,
                                        host::AddInError* error) override;
  std::optional<int> addInCount() override;
  std::shared_ptr<host::AddIn> addInAt(int index) override;
  std::shared_ptr<host::AddIn> addInNamed(const std::string& name) override;
  std::shared_ptr<host::Template> templateByFile(const std::string& file) override;
  std::shared_ptr<host::Template> normalTemplate() override;
  bool openDocument(const std::string& file, bool readOnly, bool addToRecentFiles) override;
  bool activateActiveDocument() override;
  std::optional<std::uint64_t> mainWindowId() override;
  std::shared_ptr<host::CommandBarButton> addMenuCommand(const std::string& menu) override;
  bool showStatus(const std::string& text) override;

  // Host side.
  // Where showStatus puts its text; without it the notice fails.
  void setStatusLine(std::function<void(const QString&)> show) { statusLine_ = std::move(show); }
  // Opens the normal template (an empty one when the file does not exist yet) and shows its bars.
  // Returns a problem to report, or an empty text.
  QString loadNormalTemplate(const QString& file);
  // Writes every template not marked Saved. Returns the files that could not be written.
  QStringList saveChangedTemplates();
  // Takes every bar out of the window and lets go of every template; handles held elsewhere fail.
  void shutDown();

  SettingsStore& store() { return store_; }
  const std::shared_ptr<HostTemplate>& normal() const { return normal_; }
  const std::vector<std::shared_ptr<HostAddIn>>& addIns() const { return addIns_; }
  // Every bar that can be reached now, in the order the templates hold them.
  std::vector<std::shared_ptr<HostCommandBar>> liveBars() const;
  std::shared_ptr<HostCommandBar> findBar(const std::string& name) const;

 private:
  friend class HostAddIn;
  bool install(HostAddIn& addIn, bool installed);
  bool removeAddIn(HostAddIn& addIn);
  void showTemplate(HostTemplate& t);
  void hideTemplate(HostTemplate& t);
  std::shared_ptr<HostTemplate> loadedTemplate(const HostTemplate* t) const;

  SettingsStore& store_;
  QPointer<BarDock> dock_;
  Documents documents_;
  std::function<void(const QString&)> statusLine_;
  std::shared_ptr<HostTemplate> normal_;
  std::shared_ptr<HostTemplate> context_;
  std::vector<std::shared_ptr<HostAddIn>> addIns_;
  std::vector<std::shared_ptr<HostCommandBar>> temporaryBars_;
};

}  // namespace quillow::hostapp
