// Settings the parser reads.  Until the configuration layer is linked in,
// each lookup answers its default; callers name the setting and default so
// that the switch is one place.
#pragma once

#include <string>

// The value of setting `name`, or `fallback`.
std::string parserConfigValue(const char* name, const char* fallback);
// The same for a path: a relative value is taken from the installation
// folder (${NVDIR}: the NVDIR environment variable, else the folder of the
// running program).
std::string parserConfigPath(const char* name, const char* fallback);
