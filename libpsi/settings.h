// The interpreter's settings, read through the configuration system once
// the program has started it; before that (tools and tests that do not)
// every setting reads as unset and its default applies.
#pragma once

#include <optional>
#include <string>

std::optional<std::string> setting_text(const char* name);
