#pragma once
// Everything the add-in asks of its host, and nothing more. The stand-in host implements it; tests
// use an in-memory fake. Each call may fail: failure comes back as the return value (false, an empty
// optional or a null handle) and the caller skips that step. No exception crosses this interface.
//
// Host objects are shared handles: an object the add-in still holds stays safe to call after the host
// has deleted it; calls on it then fail.
//
// Texts are UTF-8; paths are the platform's native paths.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quillow::host {

// A button on a command bar, or a command on one of the host's menus. Written only.
class CommandBarButton {
 public:
  virtual ~CommandBarButton() = default;
  virtual bool setStyle(int style) = 0;  // 1: image only
  virtual bool setCaption(const std::string& caption) = 0;
  virtual bool setWidth(std::int32_t width) = 0;
  virtual bool setFaceId(int faceId) = 0;  // the host's image number
  virtual bool setEnabled(bool enabled) = 0;
  virtual bool setTooltipText(const std::string& text) = 0;
  virtual bool setBeginGroup(bool beginGroup) = 0;
  virtual bool setTag(const std::string& tag) = 0;
  // "!<" + programmatic identifier + ">": the host then routes the button's clicks to that add-in.
  virtual bool setOnAction(const std::string& action) = 0;
  // The object model's Delete: takes the control off its bar or menu. Later calls on it fail.
  virtual bool remove() = 0;
};

// A command bar (toolbar). Positions in the host's numbering: 0 left, 1 top, 2 right, 3 bottom,
// 4 floating.
class CommandBar {
 public:
  virtual ~CommandBar() = default;
  virtual std::string name() const = 0;
  virtual bool remove() = 0;  // the object model's Delete

  virtual std::optional<std::int32_t> top() const = 0;
  virtual std::optional<std::int32_t> left() const = 0;
  virtual std::optional<std::int32_t> height() const = 0;
  virtual std::optional<std::int32_t> width() const = 0;
  virtual std::optional<std::int32_t> rowIndex() const = 0;
  virtual std::optional<std::int32_t> position() const = 0;
  virtual std::optional<bool> visible() const = 0;

  virtual bool setTop(std::int32_t value) = 0;
  virtual bool setLeft(std::int32_t value) = 0;
  virtual bool setHeight(std::int32_t value) = 0;
  virtual bool setWidth(std::int32_t value) = 0;
  virtual bool setRowIndex(std::int32_t value) = 0;
  virtual bool setPosition(std::int32_t value) = 0;
  virtual bool setVisible(bool value) = 0;
  virtual bool setProtection(int protection) = 0;  // 1: no customisation

  // The control bearing `tag`, or null.
  virtual std::shared_ptr<CommandBarButton> findControl(const std::string& tag) = 0;
  // Appends a button (control type 1); null on failure.
  virtual std::shared_ptr<CommandBarButton> addButton() = 0;
};

// A template: the user's normal template, or a global template loaded as an add-in.
class Template {
 public:
  virtual ~Template() = default;
  virtual std::string fullName() const = 0;
  // Saved = true: the template counts as unchanged; nothing is written.
  virtual bool setSaved(bool saved) = 0;
  // Writes the template to its file.
  virtual bool save() = 0;
};

// An entry of the host's add-in (global template) list.
class AddIn {
 public:
  virtual ~AddIn() = default;
  virtual std::optional<std::string> name() const = 0;  // file name without folder
  virtual std::optional<bool> installed() const = 0;
  virtual bool setInstalled(bool installed) = 0;
  virtual bool remove() = 0;  // takes it off the list
};

// Why AddIns.Add failed. `cannotOpenTemplate` is this host's equivalent of the object model's error
// number 5673 (the file is missing, unreadable or not a template).
enum class AddInError { none, cannotOpenTemplate, other };

class Application {
 public:
  virtual ~Application() = default;

  // System.PrivateProfileString. With an empty file name the host addresses its per-user store, the
  // section naming the key path. Reading a missing value yields the empty text; nullopt means the
  // read itself failed.
  virtual std::optional<std::string> privateProfileString(const std::string& file,
                                                          const std::string& section,
                                                          const std::string& key) = 0;
  virtual bool setPrivateProfileString(const std::string& file, const std::string& section,
                                       const std::string& key, const std::string& value) = 0;

  // CommandBars.Item(name): null when no bar has that name.
  virtual std::shared_ptr<CommandBar> commandBar(const std::string& name) = 0;
  // CommandBars.Add(name, Temporary:=temporary): a new empty bar kept in the current
  // customization context; null on failure.
  virtual std::shared_ptr<CommandBar> addCommandBar(const std::string& name, bool temporary) = 0;

  virtual std::shared_ptr<Template> customizationContext() = 0;
  virtual bool setCustomizationContext(const std::shared_ptr<Template>& context) = 0;

  // AddIns.Add(file): loads a template as a global template. Without `install` the real host installs
  // it, as the object model does by default; the in-memory fake of the tests leaves that to the test.
  virtual std::shared_ptr<AddIn> addAddIn(const std::string& file, std::optional<bool> install,
                                          AddInError* error) = 0;
  virtual std::optional<int> addInCount() = 0;
  virtual std::shared_ptr<AddIn> addInAt(int index) = 0;  // 1-based
  virtual std::shared_ptr<AddIn> addInNamed(const std::string& name) = 0;

  // Templates.Item(file): an open template by its full path, or null.
  virtual std::shared_ptr<Template> templateByFile(const std::string& file) = 0;
  virtual std::shared_ptr<Template> normalTemplate() = 0;

  // Documents.Open(file, ReadOnly, AddToRecentFiles), then ActiveDocument.Activate.
  virtual bool openDocument(const std::string& file, bool readOnly, bool addToRecentFiles) = 0;
  virtual bool activateActiveDocument() = 0;

  // The native window id of the host's main window (on X11 the window's XID). The add-in's windows
  // open over it and belong to it: centred on it, kept above it, minimised and restored with it.
  // nullopt when the host has no main window.
  virtual std::optional<std::uint64_t> mainWindowId() = 0;

  // CommandBars(menu).Controls.Add(Type:=button, Temporary:=True): a command appended to one of the
  // host's menus, the menu named as shown without its accelerator ("Tools"). Its caption is the
  // command's text; its clicks reach the add-in its action text names, as a toolbar button's do. It is
  // kept in no template: it goes when the host closes, or earlier through remove(). Null when the host
  // has no such menu.
  virtual std::shared_ptr<CommandBarButton> addMenuCommand(const std::string& menu) = 0;
  // A short notice in the host's status bar: it tells the user something without taking the focus or
  // waiting for an answer, so it may be shown while they are typing.
  virtual bool showStatus(const std::string& text) = 0;
};

}  // namespace quillow::host
