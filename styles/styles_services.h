// The styles layer's services table (styles_services(): the tables
// through which the styles reach the layers above, grouped by subject,
// filled by the program's installer, app/program/program_installer.h), and the
// styles layer's services to the rules layer: called once by programs and
// tools at start-up (never from a static initializer, so the lower layers
// keep their defaults in their own tests).
#pragma once

#include "styles/color_map.h"

struct StylesServices {
  // The system colours behind the colour names without a colour (null
  // entries: black text on white).
  SystemColorHooks systemColors;
};

StylesServices& styles_services();

// Fills user_extension_services(): the display options path along
// `styles_path`, the style of a newly declared element (added and saved),
// and the styles of every element without one after rules are loaded
// (saved once when anything was added); and installs the visible-position
// count's content-shown test (format_value.h).
void install_styles_services();
