/*
 * Guards a configuration lookup so that early callers get no value.
 */
#include "libpsi/settings.h"

#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_lookup.h"

std::optional<std::string> setting_text(const char* name) {
  if (!rc_initialised()) return std::nullopt;
  return getrc_string(name, nullptr);
}
