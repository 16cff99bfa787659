// The styles layer's services to the rules layer: called once by programs
// and tools at start-up (never from a static initializer, so the lower
// layers keep their defaults in their own tests).
#pragma once

// Fills user_extension_services(): the display options path along
// `styles_path`, the style of a newly declared element (added and saved),
// and the styles of every element without one after rules are loaded
// (saved once when anything was added); and installs the visible-position
// count's content-shown test (format_value.h).
void install_styles_services();
