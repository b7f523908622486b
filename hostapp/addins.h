#pragma once
// Add-in libraries: found through the settings store, loaded, connected and disconnected.
//
// Each add-in is registered under
//   HKEY_CURRENT_USER\Software\Microsoft\Office\Word\Addins\<programmatic identifier>
// with the values "FriendlyName", "Description", "LoadBehavior" (3: loaded and connected when the
// host starts) and "Library" (the path of the shared library). The library must export the entry
// points of hostapi/AddInObject.h and speak the host's interface version.
//
// Libraries stay mapped until the process ends, also after their add-in is removed: code of theirs
// may still be registered with Qt (types, event filters) and unmapping it could leave that dangling.
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "hostapi/AddInObject.h"
#include "hostapp/host_application.h"

class QLibrary;

namespace quillow::hostapp {

inline constexpr const char* kAddInsKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\Word\\Addins";
inline constexpr int kLoadAtStartup = 3;
// One subkey per add-in that the user removed in Tools > Add-ins, named by its programmatic
// identifier, with the value "Removed" (when, in ISO 8601). An installer that sees it leaves the
// add-in out unless the user asks for it again.
inline constexpr const char* kRemovedAddInsKey = "HKEY_CURRENT_USER\\Software\\Quillow Host\\Removed Add-ins";

struct AddInEntry {
  QString progId;
  QString friendlyName;
  QString description;
  QString library;
  int loadBehavior = 0;
};

class AddInManager {
 public:
  explicit AddInManager(HostApplication& app);
  ~AddInManager();
  AddInManager(const AddInManager&) = delete;
  AddInManager& operator=(const AddInManager&) = delete;

  // The add-ins registered in the store.
  std::vector<AddInEntry> registered();
  // Loads and connects every add-in registered to load at start-up, then tells each that start-up
  // is complete. Returns one message per add-in that could not be loaded; the others run.
  QStringList connectAtStartup();
  // The host is closing: every add-in hears OnBeginShutdown, then OnDisconnection with `mode`, and
  // is destroyed.
  void disconnectAll(int mode);
  // The user removed an add-in: it is disconnected with removal mode 1, destroyed, and its entry
  // taken out of the store so that it is not loaded again; the removal is remembered under
  // kRemovedAddInsKey.
  bool remove(const QString& progId);

  // Hands a click to the add-in that the button's action text names. False when no connected add-in
  // answers to it.
  bool click(const std::shared_ptr<HostButton>& button);

  struct Connected {
    AddInEntry entry;
    host::AddInObject* object = nullptr;
    host::AddInDestroyFunction destroy = nullptr;
  };
  const std::vector<Connected>& connected() const { return connected_; }
  // True while an add-in is running one of its handlers (a modal window may be open).
  bool busy() const { return depth_ > 0; }

 private:
  // Loads the library of `entry` and creates its object; an empty text on success, else why not.
  QString load(const AddInEntry& entry, Connected& out);
  void release(Connected& c);

  HostApplication& app_;
  std::vector<Connected> connected_;
  std::vector<std::unique_ptr<QLibrary>> libraries_;
  int depth_ = 0;
};

}  // namespace quillow::hostapp
