/*
 * Calls a procedure of the infuse library on a page's file. The procedure is looked up by name and
 * kept with the library handle and the name it was found under, so later calls go straight to it
 * while both stay the same.
 */
#include "app/macros/infuse_procedure.h"

#include <dlfcn.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/settings/app_settings.h"
#include "app/settings/settings_product.h"
#include "libnvlocal/app_services.h"

namespace {

// The outside procedure's form: the window handle's number and the path.
using InfuseProc = int (*)(void* mainWindow, const char* path);

// The procedure is good only for the library and name stored beside it; the three change together.
struct Found {
  void* library = nullptr;
  std::string name;
  InfuseProc procedure = nullptr;
};

Found& found() {
  static Found kept;
  return kept;
}

std::string setting_or(const std::optional<std::string>& value, const char* fallback) {
  return value ? *value : fallback;
}

}  // namespace

int rewrite_page_with_infuse(win::HWND mainWindow, const char* path) {
  void* library = infuse_library();
  if (!library) return 0;
  Found& kept = found();
  const AppSettings& s = app_settings();
  std::string name = setting_or(s.infuse_proc, "");
  // A library loaded again (or another procedure named) is looked up anew.
  if (kept.library != library || kept.name != name || !kept.procedure) {
    // Library and name are kept even when the lookup fails. The null procedure then forces a new
    // lookup, and on failure a new alert, at the next call.
    kept.library = library;
    kept.name = name;
    kept.procedure = reinterpret_cast<InfuseProc>(dlsym(library, name.c_str()));
    if (!kept.procedure) {
      std::string text = "Procedure \"" + name + "\" not found in the DLL \"" + setting_or(s.infuse_dll, "") + "\".";
      const char* lines[] = {text.c_str(), nullptr};
      show_error_alert(lines);
      return 0;
    }
  }
  // The window handle's number is widened to pointer size and passed as a pointer value; it
  // doesn't point to memory of this program. The procedure's result is handed back unchanged.
  return kept.procedure(reinterpret_cast<void*>(static_cast<uintptr_t>(mainWindow.value)), path);
}
