// The URL dialog's data and call-back: the program hands the builder
// library's URL dialog (gui/builder/url_dialog.h) the texts of an element's URL
// and TARGET, answers its call-back, and keeps the accepted texts for the
// caller to read after a confirmed run.
//
// Storing a text copies it; an empty text stores none.  The call-back
// checks a URL before it is accepted (an invalid one gives the alert "This
// URL is not valid" and keeps the dialog open), asks before a stored URL
// or TARGET is emptied, opens the hotlist and the Add to Hotlist dialog,
// and turns a chosen file into a URL (relative to the active document when
// "urls_default_to_relative" is on and the document has a folder).
#pragma once

#include <optional>
#include <string>

#include "platform/qt/win_types.h"

class UrlDialogData {
 public:
  // Stores the flag and both texts and runs the dialog under the main
  // window; true when the user confirmed it.
  static bool run(const char* url, const char* target, bool image);
  static const std::optional<std::string>& url();
  static const std::optional<std::string>& target();
  static bool image();
  static void store(const char* url, const char* target, bool image);
  // Frees the texts (program end).
  static void clear();
};

// Kinds 0 to 4 (gui/builder/url_dialog.h): 0 accepted, 1 refused, -1 not stored.
int url_dialog_callback(int kind, const char* text, win::HWND window);
// The URL field of the open URL dialog.
void set_url_dialog_text(const char* text);

// Runs the file chooser for a URL ("Choose Image File" or "Choose File
// for URL") and puts the chosen file's URL into the dialog.
void choose_local_url_file(win::HWND window);
// The document-management system's chooser, asked with the name "URL":
// the chosen document's id without "::ODMA\<DMS id>\" goes into the
// dialog; the system may leave the choice to the local chooser.
void choose_dms_url(win::HWND window);

// What the call-back asks of the shell (replaceable by tests): the file
// the user picks for a URL and the browser's hotlist file to append (none
// when cancelled), and the path of the active document window's file
// (none without one or never saved).
struct UrlDialogServices {
  std::optional<std::string> (*chooseFile)(win::HWND owner, bool image);
  std::optional<std::string> (*chooseHotlistFile)(win::HWND owner);
  std::optional<std::string> (*activeDocumentPath)();
};
UrlDialogServices& url_dialog_services();
