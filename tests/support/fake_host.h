#pragma once
// An in-memory host for tests of everything that talks to host::Application: a settings store, command
// bars with buttons, templates, the add-in list, the customization context and opened documents.
//
// Every call is logged in `calls` ("operation" or "operation:detail") and any call can be made to
// fail: fail("setPrivateProfileString") fails every write until healed, failNext(op, n) the next n,
// and an operation qualified by its detail fails only for that detail
// (fail("setPrivateProfileString:Theme"), fail("CommandBar.left:Quillow")). Operation names are the
// interface's method names; those of host objects carry their class: "CommandBar.setTop",
// "Button.setFaceId", "Template.setSaved", "AddIn.remove". The detail is the key of a store call,
// the name of a bar, the tag of a button, the full name of a template, the name of an add-in or the
// file of addAddIn, templateByFile and openDocument, the menu of addMenuCommand.
//
// Objects the host has deleted stay valid for whoever holds them; their calls fail.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostapi/Application.h"

namespace quillow::testing {

class Faults {
 public:
  void fail(const std::string& op) { always_.insert(op); }
  void failNext(const std::string& op, int times = 1) { next_[op] += times; }
  void heal(const std::string& op) {
    always_.erase(op);
    next_.erase(op);
  }
  void healAll() {
    always_.clear();
    next_.clear();
  }
  // Logs the call and tells whether it is to fail (using up one of a failNext count).
  bool hit(const std::string& op, std::string_view detail = {});
  std::vector<std::string> calls;

 private:
  bool consume(const std::string& key);
  std::set<std::string> always_;
  std::map<std::string, int> next_;
};

class FakeTemplate final : public host::Template {
 public:
  FakeTemplate(std::string fullName, std::shared_ptr<Faults> faults)
      : fullName_(std::move(fullName)), faults_(std::move(faults)) {}
  std::string fullName() const override { return fullName_; }
  bool setSaved(bool saved) override;
  bool save() override;

  bool saved = true;   // false once a bar kept in it has changed
  int saveCount = 0;   // times it was written to its file

 private:
  std::string fullName_;
  std::shared_ptr<Faults> faults_;
};

class FakeButton final : public host::CommandBarButton {
 public:
  FakeButton(std::shared_ptr<Faults> faults, std::shared_ptr<bool> barGone,
             std::shared_ptr<FakeTemplate> home)
      : faults_(std::move(faults)), barGone_(std::move(barGone)), home_(std::move(home)) {}
  bool setStyle(int v) override { return set("Button.setStyle", style, v); }
  bool setCaption(const std::string& v) override { return set("Button.setCaption", caption, v); }
  bool setWidth(std::int32_t v) override { return set("Button.setWidth", width, v); }
  bool setFaceId(int v) override { return set("Button.setFaceId", faceId, v); }
  bool setEnabled(bool v) override { return set("Button.setEnabled", enabled, v); }
  bool setTooltipText(const std::string& v) override { return set("Button.setTooltipText", tooltip, v); }
  bool setBeginGroup(bool v) override { return set("Button.setBeginGroup", beginGroup, v); }
  bool setTag(const std::string& v) override { return set("Button.setTag", tag, v); }
  bool setOnAction(const std::string& v) override { return set("Button.setOnAction", onAction, v); }
  bool remove() override;

  // What has been written; unset properties are empty.
  std::optional<int> style, faceId;
  std::optional<std::string> caption, tooltip, tag, onAction;
  std::optional<std::int32_t> width;
  std::optional<bool> enabled, beginGroup;
  int writes = 0;  // successful property writes
  bool removed = false;

 private:
  template <typename T, typename V>
  bool set(const char* op, std::optional<T>& field, const V& value) {
    if (faults_->hit(op, tag.value_or("")) || *barGone_ || removed) return false;
    field = value;
    ++writes;
    if (home_) home_->saved = false;
    return true;
  }
  std::shared_ptr<Faults> faults_;
  std::shared_ptr<bool> barGone_;
  std::shared_ptr<FakeTemplate> home_;
};

class FakeCommandBar final : public host::CommandBar {
 public:
  // `home` is the template the bar is kept in (null for a temporary bar): changes mark it unsaved.
  FakeCommandBar(std::string name, std::shared_ptr<Faults> faults, std::shared_ptr<FakeTemplate> home)
      : name_(std::move(name)), faults_(std::move(faults)), home_(std::move(home)) {}

  std::string name() const override { return name_; }
  bool remove() override;

  std::optional<std::int32_t> top() const override { return get("CommandBar.top", top_); }
  std::optional<std::int32_t> left() const override { return get("CommandBar.left", left_); }
  std::optional<std::int32_t> height() const override { return get("CommandBar.height", height_); }
  std::optional<std::int32_t> width() const override { return get("CommandBar.width", width_); }
  std::optional<std::int32_t> rowIndex() const override { return get("CommandBar.rowIndex", rowIndex_); }
  std::optional<std::int32_t> position() const override { return get("CommandBar.position", position_); }
  std::optional<bool> visible() const override { return get("CommandBar.visible", visible_); }

  bool setTop(std::int32_t v) override { return set("CommandBar.setTop", top_, v); }
  bool setLeft(std::int32_t v) override { return set("CommandBar.setLeft", left_, v); }
  bool setHeight(std::int32_t v) override { return set("CommandBar.setHeight", height_, v); }
  bool setWidth(std::int32_t v) override { return set("CommandBar.setWidth", width_, v); }
  bool setRowIndex(std::int32_t v) override { return set("CommandBar.setRowIndex", rowIndex_, v); }
  bool setPosition(std::int32_t v) override { return set("CommandBar.setPosition", position_, v); }
  bool setVisible(bool v) override { return set("CommandBar.setVisible", visible_, v); }
  bool setProtection(int v) override { return set("CommandBar.setProtection", protection_, v); }

  std::shared_ptr<host::CommandBarButton> findControl(const std::string& tag) override;
  std::shared_ptr<host::CommandBarButton> addButton() override;

  // The bar as it stands, for tests to arrange and inspect without going through the faults.
  // A new bar floats (position 4), hidden, unprotected, at 0,0 with no size.
  std::int32_t top_ = 0, left_ = 0, height_ = 0, width_ = 0, rowIndex_ = 0, position_ = 4;
  bool visible_ = false;
  int protection_ = 0;
  std::vector<std::shared_ptr<FakeButton>> buttons;
  std::shared_ptr<FakeTemplate> home() const { return home_; }
  bool deleted() const { return *gone_; }
  // Deletes the bar past the faults and the log, as the user or the host would.
  void destroy() { *gone_ = true; }

 private:
  template <typename T>
  std::optional<T> get(const char* op, const T& field) const {
    if (faults_->hit(op, name_) || *gone_) return std::nullopt;
    return field;
  }
  template <typename T, typename V>
  bool set(const char* op, T& field, V value) {
    if (faults_->hit(op, name_) || *gone_) return false;
    field = value;
    if (home_) home_->saved = false;
    return true;
  }
  std::string name_;
  std::shared_ptr<Faults> faults_;
  std::shared_ptr<FakeTemplate> home_;
  std::shared_ptr<bool> gone_ = std::make_shared<bool>(false);
};

class FakeAddIn final : public host::AddIn {
 public:
  FakeAddIn(std::string file, bool installed, std::shared_ptr<Faults> faults);
  std::optional<std::string> name() const override;
  std::optional<bool> installed() const override;
  bool setInstalled(bool installed) override;
  bool remove() override;

  std::string file;      // full path it was loaded from
  std::string fileName;  // without the folder
  bool isInstalled;
  bool removed = false;

 private:
  std::shared_ptr<Faults> faults_;
};

struct StoreWrite {
  std::string section, key, value;
  bool operator==(const StoreWrite&) const = default;
};

struct OpenedDocument {
  std::string file;
  bool readOnly;
  bool addToRecentFiles;
};

class FakeHost : public host::Application {
 public:
  FakeHost();

  std::optional<std::string> privateProfileString(const std::string& file, const std::string& section,
                                                  const std::string& key) override;
  bool setPrivateProfileString(const std::string& file, const std::string& section,
                               const std::string& key, const std::string& value) override;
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
  // The fake has no window: the add-in's windows then stand on their own.
  std::optional<std::uint64_t> mainWindowId() override { return std::nullopt; }
  std::shared_ptr<host::CommandBarButton> addMenuCommand(const std::string& menu) override;
  bool showStatus(const std::string& text) override;

  // Failure control and the log of every call.
  void fail(const std::string& op) { faults->fail(op); }
  void failNext(const std::string& op, int times = 1) { faults->failNext(op, times); }
  void heal(const std::string& op) { faults->heal(op); }
  const std::vector<std::string>& calls() const { return faults->calls; }
  std::shared_ptr<Faults> faults = std::make_shared<Faults>();

  // Settings store. Only the per-user store (empty file name) exists: a call naming a file fails.
  // `writes` lists the successful writes in order.
  std::map<std::string, std::map<std::string, std::string>> store;
  std::vector<StoreWrite> writes;
  // The value under `key` in the add-in's own section, if any.
  std::optional<std::string> value(const std::string& key) const;
  void setValue(const std::string& key, const std::string& value);
  // The keys of the successful writes to the add-in's section, in order.
  std::vector<std::string> writtenKeys() const;

  // Command bars that exist now, in creation order. addBar creates one as the user would have.
  std::vector<std::shared_ptr<FakeCommandBar>> bars;
  std::shared_ptr<FakeCommandBar> bar(const std::string& name) const;
  std::shared_ptr<FakeCommandBar> addBar(const std::string& name,
                                         std::shared_ptr<FakeTemplate> home = nullptr);
  void deleteBar(const std::string& name);  // as the user deleting it; held handles go stale

  // Templates: the normal template, those loaded through addAddIn (by full path) and the context.
  std::shared_ptr<FakeTemplate> normal;
  std::map<std::string, std::shared_ptr<FakeTemplate>> templates;
  std::shared_ptr<FakeTemplate> context;
  std::shared_ptr<FakeTemplate> loadedTemplate(const std::string& file) const;

  // Add-in list, in order. addAddIn loads any file unless it is in `badFiles`. Without an install
  // flag a loaded add-in is not installed, as the interface describes it, unless this is set.
  std::vector<std::shared_ptr<FakeAddIn>> addIns;
  std::set<std::string> badFiles;
  bool installWhenUnspecified = false;

  // The host's menus, and the commands added to them that are still there, in order.
  std::set<std::string> menus{"File", "View", "Tools"};
  std::vector<std::shared_ptr<FakeButton>> menuCommands(const std::string& menu) const;
  // Status bar notices shown, in order.
  std::vector<std::string> statusMessages;

  // Documents opened, in order; the files added to the recent-files list; activations.
  std::vector<OpenedDocument> documents;
  std::vector<std::string> recentFiles;
  int activations = 0;

 private:
  void prune();
  std::vector<std::pair<std::string, std::shared_ptr<FakeButton>>> menuControls_;
};

}  // namespace quillow::testing
