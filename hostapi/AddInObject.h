#pragma once
// What a host calls on an add-in, and how it finds the add-in inside its library.
//
// An add-in library exports, with C linkage and nothing else:
//   int                         quillow_addin_interface_version();
//   quillow::host::AddInObject* quillow_addin_create(const char* progId);
//   void                        quillow_addin_destroy(quillow::host::AddInObject*);
// The host first asks for the interface version and refuses a library whose version is not its own
// (the object layout below would not match). `create` returns null for a programmatic identifier
// the library does not serve. An object is destroyed by the library that made it.
//
// All calls come on the host's user-interface thread. None of them throws.
#include <memory>
#include <optional>
#include <string>

#include "hostapi/Application.h"

namespace quillow::host {

// Raised whenever the layout of AddInObject, AddInInstance or Application changes.
inline constexpr int kAddInInterfaceVersion = 3;

inline constexpr const char* kAddInVersionSymbol = "quillow_addin_interface_version";
inline constexpr const char* kAddInCreateSymbol = "quillow_addin_create";
inline constexpr const char* kAddInDestroySymbol = "quillow_addin_destroy";

class AddInObject;
extern "C" {
using AddInVersionFunction = int (*)();
using AddInCreateFunction = AddInObject* (*)(const char* progId);
using AddInDestroyFunction = void (*)(AddInObject*);
}

// The host's record of the add-in being connected.
class AddInInstance {
 public:
  virtual ~AddInInstance() = default;
  // The programmatic identifier under which the host registered the add-in; nullopt if the host
  // cannot tell.
  virtual std::optional<std::string> progId() const = 0;
};

// Why the add-in is being disconnected.
enum RemovalMode : int {
  kHostShutdown = 0,  // the host is closing
  kUserClosed = 1,    // the user removed the add-in
};

class AddInObject {
 public:
  virtual ~AddInObject() = default;

  // The host connects the add-in. `application` outlives the connection; `instance` is only valid
  // during the call.
  virtual void OnConnection(Application& application, const AddInInstance& instance) = 0;
  // After this the add-in no longer calls the host.
  virtual void OnDisconnection(int removalMode) = 0;
  virtual void OnAddInsUpdate() = 0;
  virtual void OnStartupComplete() = 0;
  virtual void OnBeginShutdown() = 0;

  // The user clicked a command bar button whose action text is "!<" + this add-in's programmatic
  // identifier + ">". `button` is the host's handle of that button (the one findControl and
  // addButton hand out), `tag` its tag. The call returns when whatever the click opened has closed.
  virtual void OnButtonClick(const std::shared_ptr<CommandBarButton>& button, const std::string& tag) = 0;
};

}  // namespace quillow::host
