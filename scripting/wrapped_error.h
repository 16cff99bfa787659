// An error alert of script texts, wrapped as the program's messages are
// (70 columns, at most 30 lines) and offered to `error-alert` first.
#pragma once

#include <string>
#include <vector>

void show_wrapped_error(const std::vector<std::string>& texts);
