// An add-in library built for another version of the add-in interface. The host must not call its
// factory: the object it would hand back has a layout the host does not know.
#include <cstdlib>

#include "hostapi/AddInObject.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int quillow_addin_interface_version() { return quillow::host::kAddInInterfaceVersion + 1; }
EXPORT quillow::host::AddInObject* quillow_addin_create(const char*) { std::abort(); }
EXPORT void quillow_addin_destroy(quillow::host::AddInObject*) { std::abort(); }
