/*
 * Converts a toolbar's placement between ToolbarPosition and its comma-separated setting text.
 * Both directions share one table of kind names. Parsing writes into the caller's record field by
 * field, so fields the text lacks keep what the record already held.
 */
#include "app/windows/toolbar_position.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// The index is the kind number, so the order has to match the dock_state values.
const char* const kKindNames[] = {"top", "bottom", "left", "right", "palette", "anchored"};

int kind_of(const std::string& field) {
  for (int k = 0; k < static_cast<int>(std::size(kKindNames)); ++k)
    if (field == kKindNames[k]) return k;
  return dock_state::kTop;
}

// Text without a leading number gives 0, and 40000 becomes 32767. strtol saturates by itself, so
// digit strings too long for a long clamp as well.
int16_t clamped_number(const std::string& field) {
  errno = 0;
  long value = std::strtol(field.c_str(), nullptr, 10);
  if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (value < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(value);
}

}  // namespace

const char* toolbar_kind_name(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kKindNames))) return "palette";
  return kKindNames[kind];
}

void parse_toolbar_position(const char* value, ToolbarPosition& position) {
  if (!value || !*value || *value == ',') {
    position = ToolbarPosition();
    return;
  }
  std::string text = value;
  // Fields 2 to 5 land in numbers[0] to numbers[3]: "on,left,40" sets shown, kind 2 and dockX 40
  // and leaves the other three numbers alone.
  int16_t* numbers[] = {&position.dockX, &position.dockY, &position.paletteX, &position.paletteY};
  size_t start = 0;
  for (int field = 0;; ++field) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (field == 0)
      position.shown = strcasecmp(part.c_str(), "off") != 0;
    else if (field == 1)
      position.kind = kind_of(part);
    else
      *numbers[field - 2] = clamped_number(part);
    if (comma == std::string::npos || field == 5) return;
    start = comma + 1;
  }
}

std::string format_toolbar_position(const ToolbarPosition& position) {
  char text[96];
  std::snprintf(text, sizeof text, "%s,%s,%d,%d,%d,%d", position.shown ? "on" : "off",
                toolbar_kind_name(position.kind), position.dockX, position.dockY, position.paletteX,
                position.paletteY);
  return text;
}
