// The module "launch": `launch-with-open` starts a program on a file, or
// has the desktop open the file when no program is given.  The file is
// one argument of its own, whatever characters its name holds.
#pragma once

#include <cstddef>

#include "libpsi/module.h"

// File name and program together longer than this are refused.
constexpr size_t kLaunchTextLimit = 512;

extern const ModuleDescriptor launch_module;
