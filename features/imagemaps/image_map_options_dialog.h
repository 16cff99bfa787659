// The "Image Map Options" dialog: whether a map is saved client-side
// (USEMAP, with its name) and server-side (ISMAP, with its file), run
// modally over an exchange record.  The names proposed and the questions
// asked look at the active HTML window's page.
#pragma once

#include "app/links/map_exchange.h"
#include "platform/qt/win_types.h"

namespace image_map_options {
constexpr int kUseMapId = 107;
constexpr int kUseMapNameId = 101;
constexpr int kIsMapId = 106;
constexpr int kIsMapLabelId = 108;
constexpr int kIsMapFileId = 102;
constexpr int kBrowseId = 104;
constexpr const char* kTemplateName = "EditImageMap";
}  // namespace image_map_options

// OK replaces the record's ISMAP file and USEMAP name with the dialog's
// (none for a box turned off) and answers true; Cancel leaves the record
// as it was.  Over the main window when `parent` is none.
bool run_image_map_options(MapExchange& exchange, win::HWND parent);
