// The library's only exported symbols: the interface version and the factory of desQuillow.
#include <cstring>
#include <new>

#include "hostapi/AddInObject.h"
#include "host/des_quillow.h"
#include "host/qt/addin_windows.h"

// C linkage keeps the names unmangled so the host can look them up by text; default visibility
// exports them even if the library hides other symbols.
#define QUILLOW_EXPORT extern "C" __attribute__((visibility("default")))

QUILLOW_EXPORT int quillow_addin_interface_version() { return quillow::host::kAddInInterfaceVersion; }

QUILLOW_EXPORT quillow::host::AddInObject* quillow_addin_create(const char* progId) {
  // A null or different identifier yields null.
  if (!progId || std::strcmp(progId, quillow::kProgId) != 0) return nullptr;
  try {
    return new quillow::desQuillow(quillow::makeQtAddInWindows());
  } catch (...) {
    return nullptr;
  }
}

QUILLOW_EXPORT void quillow_addin_destroy(quillow::host::AddInObject* addIn) { delete addIn; }
