/*
 * An in-memory host application for tests, in which each interface method defined here first calls
 * Faults::hit, which logs the call and decides whether it fails. The host, its templates, bars,
 * buttons and add-ins all share one Faults object. A bar shares its gone flag with the buttons it
 * creates, so deleting the bar makes their later calls fail. A change to a bar or one of its
 * buttons clears `saved` on the template the bar is kept in. Most list queries first prune deleted
 * bars and removed add-ins.
 */
#include "tests/support/fake_host.h"

#include <algorithm>

#include "settings/options.h"

namespace quillow::testing {

// A `fail` entry wins and uses up nothing. A failNext count drops by one per call and is erased at
// zero. With failNext("x", 2), the first two calls fail and the third succeeds.
bool Faults::consume(const std::string& key) {
  if (always_.count(key)) return true;
  auto it = next_.find(key);
  if (it == next_.end()) return false;
  if (--it->second <= 0) next_.erase(it);
  return true;
}

// The call is logged before the decision, so failed calls appear in `calls` too. For example, op
// "AddIn.name" with detail "Q.dot" logs and checks "AddIn.name:Q.dot".
bool Faults::hit(const std::string& op, std::string_view detail) {
  const std::string qualified = detail.empty() ? op : op + ":" + std::string(detail);
  calls.push_back(qualified);
  // Both are looked at, so that a failNext on either is used up by this call only when it applies.
  const bool byOp = consume(op);
  // An empty detail (an untagged button, a null context) is checked only under the bare operation
  // name.
  const bool byDetail = !detail.empty() && consume(qualified);
  return byOp || byDetail;
}

// A faulted call leaves `saved` as it was.
bool FakeTemplate::setSaved(bool value) {
  if (faults_->hit("Template.setSaved", fullName_)) return false;
  saved = value;
  return true;
}

// Only a successful save counts and marks the template saved.
bool FakeTemplate::save() {
  if (faults_->hit("Template.save", fullName_)) return false;
  ++saveCount;
  saved = true;
  return true;
}

bool FakeButton::remove() {
  // Fails once the owning bar is gone or the button was already removed, so a second remove
  // returns false.
  if (faults_->hit("Button.remove", tag.value_or("")) || *barGone_ || removed) return false;
  removed = true;
  if (home_) home_->saved = false;
  return true;
}

// Setting the shared flag also makes every button this bar created fail from now on.
bool FakeCommandBar::remove() {
  if (faults_->hit("CommandBar.remove", name_) || *gone_) return false;
  *gone_ = true;
  if (home_) home_->saved = false;
  return true;
}

// An untagged button has an empty optional, which never equals a string, so only tagged, unremoved
// buttons can be found.
std::shared_ptr<host::CommandBarButton> FakeCommandBar::findControl(const std::string& tag) {
  if (faults_->hit("CommandBar.findControl", name_) || *gone_) return nullptr;
  for (const auto& b : buttons) {
    if (!b->removed && b->tag == tag) return b;
  }
  return nullptr;
}

// The new button shares this bar's gone flag and home. The bare add already marks the home
// template unsaved, before any property is set.
std::shared_ptr<host::CommandBarButton> FakeCommandBar::addButton() {
  if (faults_->hit("CommandBar.addButton", name_) || *gone_) return nullptr;
  buttons.push_back(std::make_shared<FakeButton>(faults_, gone_, home_));
  if (home_) home_->saved = false;
  return buttons.back();
}

FakeAddIn::FakeAddIn(std::string path, bool installedNow, std::shared_ptr<Faults> faults)
    : file(std::move(path)), isInstalled(installedNow), faults_(std::move(faults)) {
  // Only '/' separates folders: "/t/Quill.dot" gives "Quill.dot", and a path with no slash is kept
  // whole.
  const auto slash = file.find_last_of('/');
  fileName = slash == std::string::npos ? file : file.substr(slash + 1);
}

std::optional<std::string> FakeAddIn::name() const {
  if (faults_->hit("AddIn.name", fileName) || removed) return std::nullopt;
  return fileName;
}

std::optional<bool> FakeAddIn::installed() const {
  if (faults_->hit("AddIn.installed", fileName) || removed) return std::nullopt;
  return isInstalled;
}

bool FakeAddIn::setInstalled(bool value) {
  if (faults_->hit("AddIn.setInstalled", fileName) || removed) return false;
  isInstalled = value;
  return true;
}

bool FakeAddIn::remove() {
  if (faults_->hit("AddIn.remove", fileName) || removed) return false;
  removed = true;
  return true;
}

// `faults` is declared before `normal` and `context` in the class, so it already exists when
// `normal` is built here.
FakeHost::FakeHost()
    : normal(std::make_shared<FakeTemplate>("/home/user/.quillow-host/Normal.dot", faults)),
      context(normal) {}

// Entries leave the lists, but handles held elsewhere stay valid and keep failing.
void FakeHost::prune() {
  std::erase_if(bars, [](const auto& b) { return b->deleted(); });
  std::erase_if(addIns, [](const auto& a) { return a->removed; });
}

std::optional<std::string> FakeHost::privateProfileString(const std::string& file,
                                                          const std::string& section,
                                                          const std::string& key) {
  // A call naming a file always fails. Within the per-user store, a missing section or key yields
  // an empty string, so absent and empty values look alike.
  if (faults->hit("privateProfileString", key) || !file.empty()) return std::nullopt;
  const auto s = store.find(section);
  if (s == store.end()) return std::string();
  const auto v = s->second.find(key);
  return v == s->second.end() ? std::string() : v->second;
}

bool FakeHost::setPrivateProfileString(const std::string& file, const std::string& section,
                                       const std::string& key, const std::string& value) {
  // Only successful writes reach `writes`.
  if (faults->hit("setPrivateProfileString", key) || !file.empty()) return false;
  store[section][key] = value;
  writes.push_back({section, key, value});
  return true;
}

// Test-side read past the faults and the log. Unlike privateProfileString, it tells an absent key
// (nullopt) from an empty value.
std::optional<std::string> FakeHost::value(const std::string& key) const {
  const auto s = store.find(kSettingsSection);
  if (s == store.end()) return std::nullopt;
  const auto v = s->second.find(key);
  if (v == s->second.end()) return std::nullopt;
  return v->second;
}

void FakeHost::setValue(const std::string& key, const std::string& v) { store[kSettingsSection][key] = v; }

std::vector<std::string> FakeHost::writtenKeys() const {
  std::vector<std::string> keys;
  for (const auto& w : writes) {
    if (w.section == kSettingsSection) keys.push_back(w.key);
  }
  return keys;
}

std::shared_ptr<FakeCommandBar> FakeHost::bar(const std::string& name) const {
  for (const auto& b : bars) {
    // Skips bars destroyed but not yet pruned.
    if (!b->deleted() && b->name() == name) return b;
  }
  return nullptr;
}

std::shared_ptr<FakeCommandBar> FakeHost::addBar(const std::string& name, std::shared_ptr<FakeTemplate> home) {
  bars.push_back(std::make_shared<FakeCommandBar>(name, faults, std::move(home)));
  return bars.back();
}

void FakeHost::deleteBar(const std::string& name) {
  // destroy bypasses the faults and the log; prune then drops the bar from `bars`.
  if (const auto b = bar(name)) b->destroy();
  prune();
}

std::shared_ptr<host::CommandBar> FakeHost::commandBar(const std::string& name) {
  prune();
  if (faults->hit("commandBar", name)) return nullptr;
  return bar(name);
}

std::shared_ptr<host::CommandBar> FakeHost::addCommandBar(const std::string& name, bool temporary) {
  prune();
  // A name already in use fails. A temporary bar has no home; otherwise the current context
  // becomes its home and is marked unsaved.
  if (faults->hit("addCommandBar", name) || bar(name)) return nullptr;
  auto home = temporary ? nullptr : context;
  if (home) home->saved = false;
  return addBar(name, std::move(home));
}

std::shared_ptr<host::Template> FakeHost::customizationContext() {
  if (faults->hit("customizationContext")) return nullptr;
  return context;
}

bool FakeHost::setCustomizationContext(const std::shared_ptr<host::Template>& ctx) {
  if (faults->hit("setCustomizationContext", ctx ? ctx->fullName() : std::string())) return false;
  // Only a template of this host can be the context; nothing (an empty reference) cannot.
  auto mine = std::dynamic_pointer_cast<FakeTemplate>(ctx);
  if (!mine || (mine != normal && loadedTemplate(mine->fullName()) != mine)) return false;
  context = std::move(mine);
  return true;
}

// The template object stays in `templates` after its add-in is removed, so reloading the file at
// 440 hands back the same object.
std::shared_ptr<FakeTemplate> FakeHost::loadedTemplate(const std::string& file) const {
  const auto t = templates.find(file);
  if (t == templates.end()) return nullptr;
  // A template stays loaded while its add-in entry is on the list.
  for (const auto& a : addIns) {
    if (!a->removed && a->file == file) return t->second;
  }
  return nullptr;
}

std::shared_ptr<host::AddIn> FakeHost::addAddIn(const std::string& file, std::optional<bool> install,
                                                host::AddInError* error) {
  // Because removed entries are pruned first, reloading a removed add-in's file makes a new entry.
  prune();
  if (error) *error = host::AddInError::none;
  if (faults->hit("addAddIn", file)) {
    if (error) *error = host::AddInError::other;
    return nullptr;
  }
  // Error order: an injected fault gives `other`, then a file in `badFiles` gives
  // cannotOpenTemplate.
  if (badFiles.count(file)) {
    if (error) *error = host::AddInError::cannotOpenTemplate;
    return nullptr;
  }
  // Loading a file that is already on the list gives its entry back.
  for (const auto& a : addIns) {
    if (a->file == file) {
      // Sets the flag directly, past the setInstalled fault. Without an install value, the entry
      // keeps its state.
      if (install) a->isInstalled = *install;
      return a;
    }
  }
  auto& t = templates[file];
  if (!t) t = std::make_shared<FakeTemplate>(file, faults);
  addIns.push_back(std::make_shared<FakeAddIn>(file, install.value_or(installWhenUnspecified), faults));
  return addIns.back();
}

std::optional<int> FakeHost::addInCount() {
  prune();
  if (faults->hit("addInCount")) return std::nullopt;
  return static_cast<int>(addIns.size());
}

std::shared_ptr<host::AddIn> FakeHost::addInAt(int index) {
  prune();
  if (faults->hit("addInAt", std::to_string(index))) return nullptr;
  // Indices are 1-based: with three add-ins, addInAt(1) is addIns[0], while addInAt(0) and
  // addInAt(4) give null.
  if (index < 1 || index > static_cast<int>(addIns.size())) return nullptr;
  return addIns[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<host::AddIn> FakeHost::addInNamed(const std::string& name) {
  prune();
  if (faults->hit("addInNamed", name)) return nullptr;
  for (const auto& a : addIns) {
    // Matches the name without the folder, and the first match wins.
    if (a->fileName == name) return a;
  }
  return nullptr;
}

std::shared_ptr<host::Template> FakeHost::templateByFile(const std::string& file) {
  prune();
  if (faults->hit("templateByFile", file)) return nullptr;
  // Only the exact full path matches the normal template.
  if (file == normal->fullName()) return normal;
  return loadedTemplate(file);
}

std::shared_ptr<host::Template> FakeHost::normalTemplate() {
  if (faults->hit("normalTemplate")) return nullptr;
  return normal;
}

bool FakeHost::openDocument(const std::string& file, bool readOnly, bool addToRecentFiles) {
  if (faults->hit("openDocument", file)) return false;
  documents.push_back({file, readOnly, addToRecentFiles});
  // Every successful open is recorded, whatever the read-only flag; only opens flagged for it go
  // to `recentFiles`.
  if (addToRecentFiles) recentFiles.push_back(file);
  return true;
}

std::shared_ptr<host::CommandBarButton> FakeHost::addMenuCommand(const std::string& menu) {
  // Only menus named in `menus` accept commands.
  if (faults->hit("addMenuCommand", menu) || !menus.count(menu)) return nullptr;
  // A temporary control: in no template, so nothing it does marks one as changed.
  auto command = std::make_shared<FakeButton>(faults, std::make_shared<bool>(false), nullptr);
  menuControls_.emplace_back(menu, command);
  return command;
}

std::vector<std::shared_ptr<FakeButton>> FakeHost::menuCommands(const std::string& menu) const {
  std::vector<std::shared_ptr<FakeButton>> found;
  for (const auto& [name, command] : menuControls_) {
    // Removed commands stay in menuControls_ but are filtered out here.
    if (name == menu && !command->removed) found.push_back(command);
  }
  return found;
}

bool FakeHost::showStatus(const std::string& text) {
  if (faults->hit("showStatus")) return false;
  statusMessages.push_back(text);
  return true;
}

bool FakeHost::activateActiveDocument() {
  // Fails until at least one document has been opened.
  if (faults->hit("activateActiveDocument") || documents.empty()) return false;
  ++activations;
  return true;
}

}  // namespace quillow::testing
