// Choosing a browser or viewer program.  Each chooser is made on first use
// and kept (the dialog registry owns it); it is owned by the list's dialog
// while that is shown, else by the main window.
//
// Only a program is accepted: a chosen file that is not an executable
// regular file gets an error alert and counts as no choice, so that a
// list never holds what could not be started.
#pragma once

#include <optional>
#include <string>

class PreviewBrowsersDialog;

// "Choose Browser", starting in `html_browser_path`: the chosen program
// joins the browser list (marked changed, the browser buttons follow); the
// Browsers dialog, when made, shows and selects it.
void choose_browser_executable();
// "Choose Viewer", starting in `image_viewer_path`, for the viewer list
// and the Viewers dialog.
void choose_viewer_program();
// A chooser of its own, titled anew each time: the chosen program, or none.
// With a setting key the program is stored under it and the key's type
// (its part after the last "_") joins the `extensions` list, which is
// stored too; with a list dialog, the dialog is refreshed and the program's
// row, if any, selected.
std::optional<std::string> choose_viewer_executable(const char* title, PreviewBrowsersDialog* dialog,
                                                    const char* key);

// Whether the path names a regular file this user may execute.
bool is_program_file(const std::string& path);
