// The start-up the fuzz targets that load pages share: the configuration,
// product rules (qvapp4.qvr and extid.map) from the fuzzer's folder, else
// the main build's bin folder, else $QV_RULES_DIR; alerts dropped and
// questions answered.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_save.h"
#include "sgml/user_extensions.h"

namespace fuzz_host {

inline void dropLines(const char* const*) {}
inline int continueAll(const char* const*) { return 0; }
inline int firstButton(const char* const*, const char*, const char*) { return 0; }

inline std::string programFolder() {
  char path[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe(path, n > 0 ? static_cast<std::size_t>(n) : 0);
  return exe.substr(0, exe.rfind('/'));
}

inline std::string rulesFolder() {
  std::string source = __FILE__;
  source = source.substr(0, source.rfind("/tests/fuzz/"));
  std::vector<std::string> candidates = {programFolder(), source + "/build/bin"};
  if (const char* dir = std::getenv("QV_RULES_DIR")) candidates.insert(candidates.begin(), dir);
  for (const std::string& folder : candidates)
    if (access((folder + "/qvapp4.qvr").c_str(), R_OK) == 0 && access((folder + "/extid.map").c_str(), R_OK) == 0)
      return folder;
  return "";
}

// False when the rules are not found or the configuration does not start.
inline bool startWithProductRules() {
  std::string folder = rulesFolder();
  if (folder.empty()) return false;
  setenv("NVDIR", folder.c_str(), 1);
  std::string program = folder + "/qvapp4";
  char* argv[] = {program.data(), nullptr};
  int argc = 1;
  if (init_configuration("qvapp4", argc, argv) != 0) return false;
  setrc("rules_path", folder.c_str());
  setrc("extid_map", (folder + "/extid.map").c_str());
  user_extension_services().displayOptionsPath = [](const CompiledRules&) { return std::string(); };
  app_services().show_error_alert = dropLines;
  app_services().show_warning_lines = dropLines;
  app_services().ask_continue = continueAll;
  app_services().ask_want_to_cancel = firstButton;
  return true;
}

}  // namespace fuzz_host
