#include "hostapp/addins.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLibrary>

namespace quillow::hostapp {
namespace {

class Instance final : public host::AddInInstance {
 public:
  explicit Instance(std::string progId) : progId_(std::move(progId)) {}
  std::optional<std::string> progId() const override { return progId_; }

 private:
  std::string progId_;
};

std::string entryKey(const QString& progId) { return std::string(kAddInsKey) + "\\" + progId.toStdString(); }

QString describe(const AddInEntry& e) {
  return e.friendlyName.isEmpty() ? e.progId : QStringLiteral("%1 (%2)").arg(e.friendlyName, e.progId);
}

// Add-ins promise not to throw; a host does not take that on trust.
template <typename F>
void shielded(int& depth, F&& call) noexcept {
  ++depth;
  try {
    call();
  } catch (...) {
  }
  --depth;
}

}  // namespace

AddInManager::AddInManager(HostApplication& app) : app_(app) {}

AddInManager::~AddInManager() {
  // Nothing should be left by now; if it is, the host is going without the usual goodbye.
  disconnectAll(host::kHostShutdown);
}

std::vector<AddInEntry> AddInManager::registered() {
  std::vector<AddInEntry> entries;
  SettingsStore& store = app_.store();
  for (const QString& progId : store.subkeys(kAddInsKey)) {
    const std::string key = entryKey(progId);
    AddInEntry e;
    e.progId = progId;
    e.friendlyName = QString::fromStdString(store.read(key, "FriendlyName"));
    e.description = QString::fromStdString(store.read(key, "Description"));
    e.library = QString::fromStdString(store.read(key, "Library"));
    bool ok = false;
    const int behavior = QString::fromStdString(store.read(key, "LoadBehavior")).trimmed().toInt(&ok);
    e.loadBehavior = ok ? behavior : 0;
    entries.push_back(std::move(e));
  }
  return entries;
}

QString AddInManager::load(const AddInEntry& entry, Connected& out) {
  const QString who = describe(entry);
  if (entry.library.isEmpty()) return QStringLiteral("Add-in %1 was not loaded: no library is registered for it.").arg(who);
  if (!QFileInfo(entry.library).isFile()) {
    return QStringLiteral("Add-in %1 was not loaded: its library %2 does not exist.").arg(who, entry.library);
  }
  auto library = std::make_unique<QLibrary>(entry.library);
  if (!library->load()) {
    return QStringLiteral("Add-in %1 was not loaded: %2").arg(who, library->errorString());
  }
  const auto version = reinterpret_cast<host::AddInVersionFunction>(library->resolve(host::kAddInVersionSymbol));
  const auto create = reinterpret_cast<host::AddInCreateFunction>(library->resolve(host::kAddInCreateSymbol));
  const auto destroy = reinterpret_cast<host::AddInDestroyFunction>(library->resolve(host::kAddInDestroySymbol));
  // A refused library stays mapped all the same (see the header): its static set-up has run.
  if (!version || !create || !destroy) {
    libraries_.push_back(std::move(library));
    return QStringLiteral("Add-in %1 was not loaded: %2 is not an add-in library for this host.")
        .arg(who, entry.library);
  }
  const int theirs = version();
  if (theirs != host::kAddInInterfaceVersion) {
    libraries_.push_back(std::move(library));
    return QStringLiteral(
               "Add-in %1 was not loaded: %2 is built for add-in interface version %3, and this host "
               "speaks version %4. Install the version of the add-in made for this host.")
        .arg(who, entry.library)
        .arg(theirs)
        .arg(host::kAddInInterfaceVersion);
  }
  host::AddInObject* object = nullptr;
  try {
    object = create(entry.progId.toUtf8().constData());
  } catch (...) {
    object = nullptr;
  }
  if (!object) {
    libraries_.push_back(std::move(library));
    return QStringLiteral("Add-in %1 was not loaded: %2 does not provide %3.").arg(who, entry.library, entry.progId);
  }
  out.entry = entry;
  out.object = object;
  out.destroy = destroy;
  libraries_.push_back(std::move(library));
  return QString();
}

QStringList AddInManager::connectAtStartup() {
  QStringList problems;
  for (const AddInEntry& entry : registered()) {
    if (entry.loadBehavior != kLoadAtStartup) continue;
    bool already = false;
    for (const auto& c : connected_) already = already || c.entry.progId == entry.progId;
    if (already) continue;
    Connected c;
    const QString problem = load(entry, c);
    if (!problem.isEmpty()) {
      problems << problem;
      continue;
    }
    connected_.push_back(c);
    const Instance instance(entry.progId.toStdString());
    shielded(depth_, [&] { c.object->OnConnection(app_, instance); });
  }
  // Copied: an add-in may not change the list, but the host does not rely on it.
  const auto all = connected_;
  for (const auto& c : all) shielded(depth_, [&] { c.object->OnStartupComplete(); });
  return problems;
}

void AddInManager::release(Connected& c) {
  if (c.object && c.destroy) shielded(depth_, [&] { c.destroy(c.object); });
  c.object = nullptr;
}

void AddInManager::disconnectAll(int mode) {
  auto all = std::move(connected_);
  connected_.clear();
  for (auto& c : all) shielded(depth_, [&] { c.object->OnBeginShutdown(); });
  for (auto& c : all) {
    shielded(depth_, [&] { c.object->OnDisconnection(mode); });
    release(c);
  }
}

bool AddInManager::remove(const QString& progId) {
  for (auto it = connected_.begin(); it != connected_.end(); ++it) {
    if (it->entry.progId != progId) continue;
    Connected c = *it;
    connected_.erase(it);
    shielded(depth_, [&] { c.object->OnDisconnection(host::kUserClosed); });
    release(c);
    app_.store().removeKey(entryKey(progId));
    app_.store().write(std::string(kRemovedAddInsKey) + "\\" + progId.toStdString(), "Removed",
                       QDateTime::currentDateTime().toString(Qt::ISODate).toStdString());
    // The other add-ins hear that the list changed.
    const auto others = connected_;
    for (const auto& o : others) shielded(depth_, [&] { o.object->OnAddInsUpdate(); });
    return true;
  }
  return false;
}

bool AddInManager::click(const std::shared_ptr<HostButton>& button) {
  if (!button) return false;
  const QString action = QString::fromStdString(button->state().onAction);
  if (!action.startsWith(QLatin1String("!<")) || !action.endsWith('>')) return false;
  const QString progId = action.mid(2, action.size() - 3);
  for (const auto& c : connected_) {
    if (c.entry.progId != progId) continue;
    const Connected target = c;
    const std::string tag = button->state().tag;
    shielded(depth_, [&] { target.object->OnButtonClick(button, tag); });
    return true;
  }
  return false;
}

}  // namespace quillow::hostapp
