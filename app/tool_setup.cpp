/*
 * Builds an argument list from the program's own folder, starts the configuration with it, and
 * then fills in the settings that are still unset before the export settings and entity mappers
 * are installed.
 */
#include "app/tool_setup.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "app/entity_mappers.h"
#include "app/export_settings_reader.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"

std::string program_folder() {
  char path[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe(path, n > 0 ? static_cast<std::size_t>(n) : 0);
  // A failed readlink leaves exe empty, and the folder is then empty too.
  return exe.substr(0, exe.rfind('/'));
}

bool configure_product_tool(const char* tool_name, const char* config) {
  std::string folder = program_folder();
  std::vector<std::string> args = {folder + "/" + tool_name};
  if (!std::getenv("NVDIR")) {
    args.push_back("-nvdir");
    args.push_back(folder);
  }
  if (config) {
    args.push_back("-nvconfig");
    args.push_back(config);
  }
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must not grow or change from here on.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  if (init_configuration("qvapp4", argc, argv.data()) != 0) return false;
  if (!getrc_string("rules_path", nullptr)) setrc("rules_path", folder.c_str());
  if (!getrc_string("extid_map", nullptr)) setrc("extid_map", (folder + "/extid.map").c_str());
  read_export_settings();
  install_general_entity_mapper();
  install_product_entity_mapper();
  return true;
}
