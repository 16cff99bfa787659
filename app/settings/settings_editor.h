// The structured-editor layer's settings (read second): recent files,
// folders, files found on their paths, extensions, view, export, printing
// and document-management switches, then the command line, then the
// external-identifier map.
#pragma once

#include <functional>
#include <string>

// `command_line_step` runs where the layer parses the command line,
// before the identifier map is loaded.
void read_editor_settings(const std::function<void()>& command_line_step);

// Each item of the ";"-list replaced by its path found on the path list
// (an item not found stays as it is), joined again with ";".
std::string find_list_items_on_path(const char* list, const char* path_list);
