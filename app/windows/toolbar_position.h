// ToolbarPosition: where a toolbar is and whether it shows, as its setting
// keeps it: "on" or "off", the position kind ("top", "bottom", "left",
// "right", "palette" or "anchored"), dock x, dock y, palette x and palette
// y, separated by commas.  The docked toolbar and its floating twin share
// one position, so that whichever of them is asked answers the same.
//
// Positions are 16-bit: numbers beyond that range are clamped, not
// wrapped, so a damaged setting cannot put a toolbar somewhere unrelated
// to what it says.
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/dockable_toolbar.h"

// A palette that was never placed: it opens centred over the main window.
constexpr int16_t kUnplacedPalette = -20000;

struct ToolbarPosition {
  bool shown = true;
  int kind = dock_state::kTop;
  int16_t dockX = -1;
  int16_t dockY = -1;
  int16_t paletteX = kUnplacedPalette;
  int16_t paletteY = kUnplacedPalette;
};

// Reads a setting value over `position`: a null or empty value (or an
// empty first field) gives the defaults (shown, top, no dock position, an
// unplaced palette); otherwise each field present replaces its value, an
// unknown kind reads as top and reading stops at the first missing field.
void parse_toolbar_position(const char* value, ToolbarPosition& position);
// "%s,%s,%d,%d,%d,%d"; a kind outside the six names "palette".
std::string format_toolbar_position(const ToolbarPosition& position);
// The kind's name in the setting.
const char* toolbar_kind_name(int kind);
