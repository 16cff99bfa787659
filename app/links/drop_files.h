// Files dropped from the desktop: their classification by extension, and
// the drop on the main frame, which imports every dropped file that is no
// image, control or applet class.
//
// The extension of a name is the text after its last "." (so
// "my.ctrl.ocx" is a control file); lists are ";"-separated and compared
// without case.  Names and paths are used whole: a cut path would name
// another file.
#pragma once

#include <string>
#include <string_view>

#include "app/links/drop_markup.h"
#include "platform/qt/drag_drop.h"

// The name equals an entry of the ";"-list, without case.
bool name_in_list(std::string_view name, std::string_view list);
// The extension is an entry of the setting "img_ext".
bool has_image_extension(std::string_view name);
// The extension is "OCX".
bool is_control_file(std::string_view name);
// The extension is "CLASS" or "CLA".
bool is_applet_file(std::string_view name);
// The setting "net_img_ext" (images a browser shows).
std::string net_image_extensions();

// A file dropped on a view: an image (when "drop_images_as" is "IMG"), a
// control, an applet class, else a link.
DroppedFileKind dropped_file_kind(std::string_view path);

// The main frame's WM_DROPFILES: each file that is no image, control or
// applet class is imported; the handle is finished.  Answers true.
bool frame_drop_files(win::HDROP drop);
