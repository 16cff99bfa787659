// Settings the parser reads, through the configuration (defaults until it
// has been read at start-up).
#pragma once

#include <string>

// The value of setting `name`, or `fallback`.
std::string parserConfigValue(const char* name, const char* fallback);
// The same for a path: a relative value is taken from the installation
// folder (${NVDIR}; before the configuration is read, the NVDIR
// environment variable, else the folder of the running program).
std::string parserConfigPath(const char* name, const char* fallback);
