#pragma once
// The real windows behind the toolbar buttons, each shown modally.
#include <memory>

#include "host/des_quillow.h"

namespace quillow {

std::unique_ptr<AddInWindows> makeQtAddInWindows();

}  // namespace quillow
