#include "hostapp/addins.h"

#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <QDateTime>
#include <QFileInfo>
#include <QLibrary>

#include "platform/qt/file_names.h"
#include "platform/textfile.h"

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

bool readAt(int fd, void* into, std::size_t size, off_t offset) {
  auto* p = static_cast<char*>(into);
  while (size > 0) {
    const ssize_t n = ::pread(fd, p, size, offset);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

// The machine this host runs on, as its own executable's header names it.
Elf64_Half ownMachine() {
  static const Elf64_Half machine = [] {
    Elf64_Ehdr own{};
    const int fd = quillow::textfile::openRegularFile("/proc/self/exe");
    const bool ok = fd >= 0 && readAt(fd, &own, sizeof own, 0);
    if (fd >= 0) ::close(fd);
    return ok ? own.e_machine : Elf64_Half{EM_NONE};
  }();
  return machine;
}

// Mapping a library whose loadable segments reach past the end of its file succeeds, and the first
// touch of the missing part then kills the process with SIGBUS: a copy cut short (an upgrade that
// ran out of disk) would crash the host at every start. So the file is checked before it is loaded:
// a 64-bit shared object of this machine whose headers and loadable segments all lie inside it.
// Empty when it is whole, else what is wrong.
QString notWholeLibrary(const std::string& path) {
  const int fd = quillow::textfile::openRegularFile(path);
  if (fd < 0) return QStringLiteral("is not a regular file");
  QString problem;
  Elf64_Ehdr h{};
  const off_t size = ::lseek(fd, 0, SEEK_END);
  const auto inside = [size](std::uint64_t offset, std::uint64_t length) {
    return size >= 0 && offset <= static_cast<std::uint64_t>(size) && length <= static_cast<std::uint64_t>(size) - offset;
  };
  if (!readAt(fd, &h, sizeof h, 0) || std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) {
    problem = QStringLiteral("is not a shared library");
  } else if (h.e_ident[EI_CLASS] != ELFCLASS64 || h.e_ident[EI_DATA] != ELFDATA2LSB || h.e_type != ET_DYN ||
             h.e_machine != ownMachine() || h.e_phentsize != sizeof(Elf64_Phdr)) {
    problem = QStringLiteral("is not a shared library for this system");
  } else if (!inside(h.e_phoff, std::uint64_t{h.e_phnum} * sizeof(Elf64_Phdr))) {
    problem = QStringLiteral("is cut short (its headers are incomplete)");
  } else {
    for (Elf64_Half i = 0; i < h.e_phnum && problem.isEmpty(); ++i) {
      Elf64_Phdr ph{};
      if (!readAt(fd, &ph, sizeof ph, static_cast<off_t>(h.e_phoff + i * sizeof ph))) {
        problem = QStringLiteral("could not be read");
      } else if (ph.p_type == PT_LOAD && !inside(ph.p_offset, ph.p_filesz)) {
        problem = QStringLiteral("is cut short (%1 of its bytes are missing)")
                      .arg(static_cast<qulonglong>(ph.p_offset + ph.p_filesz - static_cast<std::uint64_t>(size)));
      }
    }
  }
  ::close(fd);
  return problem;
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
    // The path's bytes as the system spells them, whatever the folder names are made of.
    const std::string library = store.read(key, "Library");
    e.library = library.empty() ? QString() : platform::qtFileName(library);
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
  const std::string path = platform::nativeFileName(entry.library).toStdString();
  const QString shown = platform::displayName(entry.library);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return QStringLiteral("Add-in %1 was not loaded: its library %2 does not exist.").arg(who, shown);
  }
  if (const QString problem = notWholeLibrary(path); !problem.isEmpty()) {
    return QStringLiteral("Add-in %1 was not loaded: its library %2 %3.").arg(who, shown, problem);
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
