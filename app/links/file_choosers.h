// The file choosers the URL, image, applet, image-map and hotlist features
// share.  Each is made on first use and kept (the dialog registry owns it),
// so that it starts where the person last chose a file; at exit each
// chooser's folder goes back into its folder setting, so the next run
// starts there too.
//
// A call makes the given window (the main window when none) the owner,
// runs the chooser and answers the chosen full path, or none when nothing
// was chosen.  The pattern is "*" followed by the extension setting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/qt/win_types.h"

class DialogBase;

// "Choose Image File": `image_ext` in `image_path`.
std::optional<std::string> choose_image_file(win::HWND owner = win::HWND());
// "Choose File for URL": `url_file_ext` in `url_file_path`.
std::optional<std::string> choose_file_for_url(win::HWND owner = win::HWND());
// "Choose Applet": `applet_ext` in `applet_path`.
std::optional<std::string> choose_applet(win::HWND owner = win::HWND());
// "Browse IsMaps": `ISMAP_ext` in `ISMAP_path`.
std::optional<std::string> choose_ismap_file(win::HWND owner = win::HWND());
// "Find Browser's Hotlist File": "*.htm;*.ini" in `hotlist_path`.
std::optional<std::string> choose_hotlist_file(win::HWND owner = win::HWND());
// "Choose File" with "*" + extension, owned by the dialog; a chosen path
// becomes the text of the dialog's item.  Answers whether one was chosen.
bool choose_file_for_item(DialogBase& dialog, int32_t item, const char* extension);

// Stores the folder of each chooser that chose a file (at exit).
void store_file_chooser_folders();
