// The start-up the style fuzz targets share: the configuration started with
// no settings file and error alerts dropped.
#pragma once

#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_init.h"

namespace fuzz_host {

inline void dropLines(const char* const*) {}

// False when the configuration does not start.
inline bool startQuietConfiguration() {
  char program[] = "qvapp4";
  char nvdir_option[] = "-nvdir";
  char nvdir[] = "/tmp";
  char config_option[] = "-nvconfig";
  char config[] = "/dev/null";
  char* argv[] = {program, nvdir_option, nvdir, config_option, config, nullptr};
  int argc = 5;
  if (init_configuration("qvapp4", argc, argv) != 0) return false;
  app_services().show_error_alert = dropLines;
  return true;
}

}  // namespace fuzz_host
