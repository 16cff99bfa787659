// The toolbar settings: a settings file may hold any text under a
// toolbar's name.  Whatever is read must write back as a value that reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/windows/toolbar_position.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string value(reinterpret_cast<const char*>(data), size);
  ToolbarPosition first;
  parse_toolbar_position(value.c_str(), first);
  if (first.kind < dock_state::kTop || first.kind > dock_state::kAnchored) __builtin_trap();
  std::string written = format_toolbar_position(first);
  ToolbarPosition again;
  parse_toolbar_position(written.c_str(), again);
  if (again.shown != first.shown || again.kind != first.kind || again.dockX != first.dockX ||
      again.dockY != first.dockY || again.paletteX != first.paletteX || again.paletteY != first.paletteY)
    __builtin_trap();
  return 0;
}
