// The "Enter URL Information" dialog of an image map area: its link (with
// a Browse button choosing a file, which becomes a URL relative to the
// active document), comment, alternate text and target frame.  OK copies
// the four fields back, whole; Cancel leaves the texts as they were.
#pragma once

#include "features/imagemaps/image_map_area.h"
#include "platform/qt/win_types.h"

namespace area_url_dialog {
// The dialog's items.
constexpr int kUrlId = 1001;
constexpr int kBrowseId = 1010;
constexpr int kCommentId = 1005;
constexpr int kAltId = 1007;
constexpr int kTargetId = 1008;
// The name of its template.
constexpr const char* kTemplateName = "Mapper";
}  // namespace area_url_dialog

// Runs the dialog modally over the editor window; 1 for OK (the texts
// then hold the fields), 0 for Cancel.
int run_area_url_dialog(win::HWND editor, ImageMapAreaTexts& texts);
