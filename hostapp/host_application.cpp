/*
 * Keeps the normal template, one entry per add-in template, and the temporary bars, and answers
 * add-in calls by searching these and having the BarDock show or hide bars. A template's bars
 * become reachable through showTemplate and unreachable through hideTemplate. Removing an add-in
 * or shutting down discards bars, so handles held by add-ins fail from then on. HostAddIn entries
 * hold the application weakly, so their calls fail once it is gone. New template bars go into the
 * customization context, which is empty until loadNormalTemplate runs and falls back to the normal
 * template when its own template is hidden.
 */
#include "hostapp/host_application.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>

#include "platform/qt/file_names.h"

namespace quillow::hostapp {
namespace {

// The path is made absolute and cleaned, so a relative spelling or one with ".." matches the
// stored path in addAddIn and templateByFile. An empty name gives an empty path, which addAddIn
// reports as cannotOpenTemplate.
QString normalPath(const std::string& file) {
  if (file.empty()) return QString();
  // The add-in names files by the system's bytes; those of a folder whose name is not UTF-8 survive.
  return QDir::cleanPath(QFileInfo(platform::qtFileName(file)).absoluteFilePath());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entries of the global template list

HostAddIn::HostAddIn(std::weak_ptr<HostApplication> app, std::shared_ptr<HostTemplate> tpl)
    : app_(std::move(app)), template_(std::move(tpl)) {}

// Only the file name is returned, without its folder; addInNamed returns the first entry whose
// file name matches, so of two add-ins with the same file name in different folders only the first
// is found.
std::optional<std::string> HostAddIn::name() const {
  if (removed_ || app_.expired()) return std::nullopt;
  return QFileInfo(template_->path()).fileName().toStdString();
}

std::optional<bool> HostAddIn::installed() const {
  if (removed_ || app_.expired()) return std::nullopt;
  return template_->loaded();
}

// Installing shows the template's bars and uninstalling hides them; the entry stays in the list
// either way.
bool HostAddIn::setInstalled(bool installed) {
  const auto app = app_.lock();
  if (removed_ || !app) return false;
  return app->install(*this, installed);
}

bool HostAddIn::remove() {
  const auto app = app_.lock();
  if (removed_ || !app) return false;
  return app->removeAddIn(*this);
}

// ---------------------------------------------------------------------------------------------
// The application

HostApplication::HostApplication(SettingsStore& store, BarDock* dock, Documents documents)
    : store_(store), dock_(dock), documents_(std::move(documents)) {}

HostApplication::~HostApplication() { shutDown(); }

std::optional<std::string> HostApplication::privateProfileString(const std::string& file, const std::string& section,
                                                                 const std::string& key) {
  // Only the per-user store: named INI files are not something add-ins here need.
  if (!file.empty() || section.empty()) return std::nullopt;
  return store_.read(section, key);
}

bool HostApplication::setPrivateProfileString(const std::string& file, const std::string& section,
                                              const std::string& key, const std::string& value) {
  if (!file.empty() || section.empty()) return false;
  return store_.write(section, key, value);
}

// Bars are gathered in a fixed order: normal template, then add-ins in the order they were added,
// then temporary bars. findBar returns the first match, so an earlier bar wins a name clash.
// live() leaves out deleted bars and bars of unloaded templates.
std::vector<std::shared_ptr<HostCommandBar>> HostApplication::liveBars() const {
  std::vector<std::shared_ptr<HostCommandBar>> bars;
  const auto collect = [&bars](const std::vector<std::shared_ptr<HostCommandBar>>& from) {
    for (const auto& b : from) {
      if (b->live()) bars.push_back(b);
    }
  };
  if (normal_) collect(normal_->bars());
  for (const auto& a : addIns_) collect(a->template_->bars());
  collect(temporaryBars_);
  return bars;
}

std::shared_ptr<HostCommandBar> HostApplication::findBar(const std::string& name) const {
  for (const auto& b : liveBars()) {
    if (b->name() == name) return b;
  }
  return nullptr;
}

std::shared_ptr<host::CommandBar> HostApplication::commandBar(const std::string& name) { return findBar(name); }

std::shared_ptr<host::CommandBar> HostApplication::addCommandBar(const std::string& name, bool temporary) {
  // A name must be unique among live bars only; a bar of an unloaded template does not block it.
  if (name.empty() || findBar(name) || !dock_) return nullptr;
  // Deleted temporary bars are pruned here, so the list does not grow with every delete and
  // re-add.
  std::erase_if(temporaryBars_, [](const auto& b) { return b->deleted(); });
  BarState state;
  state.name = name;
  state.position = kPositionFloating;  // a new bar floats, hidden, until told otherwise
  state.visible = false;
  std::shared_ptr<HostCommandBar> bar;
  if (temporary) {
    bar = std::make_shared<HostCommandBar>(state, std::weak_ptr<HostTemplate>(), true, dock_);
    temporaryBars_.push_back(bar);
  } else {
    // A template bar can only be added while there is a loaded context; it marks that template
    // changed.
    if (!context_ || !context_->loaded()) return nullptr;
    bar = std::make_shared<HostCommandBar>(state, context_, false, dock_);
    context_->bars().push_back(bar);
    context_->markChanged();
  }
  dock_->show(bar);
  return bar;
}

std::shared_ptr<host::Template> HostApplication::customizationContext() { return context_; }

std::shared_ptr<HostTemplate> HostApplication::loadedTemplate(const HostTemplate* t) const {
  if (!t) return nullptr;
  // The normal template qualifies whether or not its loaded flag is set; an add-in template only
  // while loaded.
  if (normal_.get() == t) return normal_;
  for (const auto& a : addIns_) {
    if (a->template_.get() == t && t->loaded()) return a->template_;
  }
  return nullptr;
}

bool HostApplication::setCustomizationContext(const std::shared_ptr<host::Template>& context) {
  // Only a loaded template of this host qualifies; pointers are compared, never cast across the
  // library boundary.
  if (!context) return false;
  for (const auto& candidate : [&] {
         std::vector<std::shared_ptr<HostTemplate>> all{normal_};
         for (const auto& a : addIns_) all.push_back(a->template_);
         return all;
       }()) {
    // The candidate is converted up to the interface type, and the two addresses are compared.
    if (candidate && static_cast<const host::Template*>(candidate.get()) == context.get()) {
      if (!loadedTemplate(candidate.get())) return false;
      context_ = candidate;
      return true;
    }
  }
  return false;
}

std::shared_ptr<host::AddIn> HostApplication::addAddIn(const std::string& file, std::optional<bool> install,
                                                       host::AddInError* error) {
  if (error) *error = host::AddInError::none;
  const QString path = normalPath(file);
  if (path.isEmpty()) {
    if (error) *error = host::AddInError::cannotOpenTemplate;
    return nullptr;
  }
  // An add-in already in the list is not opened again: it is installed (or uninstalled, when
  // install is false) and the same entry is returned with no error.
  for (const auto& a : addIns_) {
    if (a->template_->path() == path) {
      this->install(*a, install.value_or(true));
      return a;
    }
  }
  QString problem;
  auto tpl = HostTemplate::open(path, dock_, &problem);
  if (!tpl) {
    if (error) *error = host::AddInError::cannotOpenTemplate;
    return nullptr;
  }
  auto entry = std::make_shared<HostAddIn>(weak_from_this(), std::move(tpl));
  addIns_.push_back(entry);
  // An install left unset counts as true.
  if (install.value_or(true)) showTemplate(*entry->template_);
  return entry;
}

std::optional<int> HostApplication::addInCount() { return static_cast<int>(addIns_.size()); }

std::shared_ptr<host::AddIn> HostApplication::addInAt(int index) {
  // Indexes start at 1: index 1 gives addIns_[0]; 0, negatives and anything past the count give
  // null.
  if (index < 1 || index > static_cast<int>(addIns_.size())) return nullptr;
  return addIns_[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<host::AddIn> HostApplication::addInNamed(const std::string& name) {
  for (const auto& a : addIns_) {
    if (a->name() == name) return a;
  }
  return nullptr;
}

std::shared_ptr<host::Template> HostApplication::templateByFile(const std::string& file) {
  const QString path = normalPath(file);
  if (normal_ && normal_->path() == path) return normal_;
  for (const auto& a : addIns_) {
    if (a->template_->path() == path && a->template_->loaded()) return a->template_;
  }
  return nullptr;
}

std::shared_ptr<host::Template> HostApplication::normalTemplate() { return normal_; }

bool HostApplication::openDocument(const std::string& file, bool readOnly, bool addToRecentFiles) {
  if (!documents_.open) return false;
  return documents_.open(platform::qtFileName(file), readOnly, addToRecentFiles);
}

bool HostApplication::activateActiveDocument() { return documents_.activate && documents_.activate(); }

std::optional<std::uint64_t> HostApplication::mainWindowId() {
  if (!dock_ || !dock_->window()) return std::nullopt;
  return static_cast<std::uint64_t>(dock_->window()->winId());
}

std::shared_ptr<host::CommandBarButton> HostApplication::addMenuCommand(const std::string& menu) {
  if (!dock_) return nullptr;
  return dock_->addMenuCommand(menu);
}

bool HostApplication::showStatus(const std::string& text) {
  if (!statusLine_ || !dock_) return false;
  statusLine_(QString::fromStdString(text));
  return true;
}

void HostApplication::showTemplate(HostTemplate& t) {
  if (t.loaded()) return;
  // Loaded is set first so that this template's bars count as live for findBar. If an earlier
  // template already shows a bar named "Tools", findBar returns that bar and this template's
  // "Tools" is skipped; of two same-named bars within one template only the first is shown.
  t.setLoaded(true);
  if (!dock_) return;
  for (const auto& b : t.bars()) {
    // A bar whose name is taken by a bar already shown stays in the template, out of sight.
    const auto other = findBar(b->name());
    if (other && other != b) continue;
    dock_->show(b);
  }
}

void HostApplication::hideTemplate(HostTemplate& t) {
  // Bars are hidden while the template still counts as loaded, and the dock keeps each bar's last
  // place in its state.
  if (!t.loaded()) return;
  if (dock_) {
    for (const auto& b : t.bars()) dock_->hide(*b);
  }
  t.setLoaded(false);
  // When the hidden template was the context, new template bars go to the normal template from now
  // on.
  if (context_.get() == &t) context_ = normal_;
}

bool HostApplication::install(HostAddIn& addIn, bool installed) {
  if (installed) showTemplate(*addIn.template_);
  else hideTemplate(*addIn.template_);
  return true;
}

bool HostApplication::removeAddIn(HostAddIn& addIn) {
  // The template is hidden, then its bars are discarded so handles fail, then the entry leaves the
  // list; add-ins after it move down one index.
  hideTemplate(*addIn.template_);
  addIn.removed_ = true;
  for (const auto& b : addIn.template_->bars()) b->discard();
  std::erase_if(addIns_, [&addIn](const auto& a) { return a.get() == &addIn; });
  return true;
}

QString HostApplication::loadNormalTemplate(const QString& file) {
  QString problem;
  const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
  // When the file is missing or cannot be opened, an empty template for the same path takes its
  // place.
  if (QFile::exists(path)) normal_ = HostTemplate::open(path, dock_, &problem);
  if (!normal_) {
    normal_ = std::make_shared<HostTemplate>(path);
    // Whatever is in an unreadable file stays there, untouched, for the user to look at.
    if (QFile::exists(path)) {
      // Only an existing but unreadable file is kept from being overwritten, and only then is a
      // problem text returned; a missing file returns an empty string and is written on save.
      normal_->setKeepsFile(true);
      problem = QStringLiteral("The normal template %1 could not be opened (%2); changes to it will not be saved.")
                    .arg(path, problem);
    }
  }
  context_ = normal_;
  showTemplate(*normal_);
  return normal_->keepsFile() ? problem : QString();
}

QStringList HostApplication::saveChangedTemplates() {
  QStringList failed;
  std::vector<std::shared_ptr<HostTemplate>> all;
  if (normal_) all.push_back(normal_);
  for (const auto& a : addIns_) all.push_back(a->template_);
  for (const auto& t : all) {
    // Only templates with unsaved changes are written; the paths of those that fail are returned.
    if (!t->saved() && !t->save()) failed << t->path();
  }
  return failed;
}

void HostApplication::shutDown() {
  // Menu commands go first; liveBars then covers temporary bars and loaded templates, and the
  // loops below reach bars of templates that are not loaded.
  if (dock_) dock_->dropMenuCommands();
  for (const auto& b : liveBars()) b->discard();
  for (const auto& a : addIns_) {
    for (const auto& b : a->template_->bars()) b->discard();
    a->removed_ = true;
  }
  if (normal_) {
    for (const auto& b : normal_->bars()) b->discard();
  }
  addIns_.clear();
  temporaryBars_.clear();
  context_.reset();
}

}  // namespace quillow::hostapp
