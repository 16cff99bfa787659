// Start-up shared by the product's command-line tools (roundtrip, editcmd):
// the configuration as the editor reads it, without windows.
#pragma once

#include <string>

// The folder of the running program.
std::string program_folder();

// Starts the configuration system for the tool: the installation folder is
// the program's own unless NVDIR names one, `config` (may be null) is read
// as an extra configuration file, the rules and the identifier map are
// found beside the program unless configured, and the export settings and
// the product's entity mappers are installed.  False when the
// configuration cannot start.
bool configure_product_tool(const char* tool_name, const char* config);
