// Dropped and pasted text to markup: what a drop or a paste of plain text
// inserts into an HTML page.
//
// A text that is one URL (no blanks, a scheme of the table or any
// "name://") becomes a link to it; tab-indented lines become a bulleted
// list; tab-separated lines of the same cell count become a table; any
// other text stays as it is.  Dropped files become IMG (images), A (other
// files), OBJECT (controls) or APPLET (applet classes) markup with a URL
// relative to the active document when "urls_default_to_relative" is on.
//
// Rows and lines end at CR, LF or CR LF (texts from the desktop carry LF
// alone).  "&", "<" and ">" in list and table text are written as
// entities.  List and table markup leaves the closing tags of items,
// cells and rows to the parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "<a href = \"URL\">URL</a>" for a text that is one URL; none otherwise.
std::optional<std::string> url_to_link_markup(std::string_view text);
// A table of two or more rows and columns (text beginning with a tab is
// tried as a list first); none when the text has not that shape.
std::optional<std::string> text_to_table_markup(std::string_view text);
// A list of two or more tab-indented lines whose levels change by one at
// most; none otherwise.
std::optional<std::string> text_to_list_markup(std::string_view text);

// What a dropped or pasted text inserts: a link, a table or list, or the
// text itself.  `droppedAddress` receives the text when it became a link.
std::string dropped_text_markup(std::string_view text, std::string* droppedAddress = nullptr);

// The kinds of dropped files.
enum class DroppedFileKind { Image = 0, Document = 1, Control = 2, Applet = 3, Other = 4 };
struct DropItem {
  bool isFile = false;
  DroppedFileKind kind = DroppedFileKind::Other;
  std::string text;  // the text, or the file's path
};

// The markup the feature editors give for dropped files (absent until
// those editors are installed: an image without size, a control as its
// path, an applet as nothing).
struct DropMarkupServices {
  // True with the width and height of the image file.
  bool (*imageFileDimensions)(const char* path, int* width, int* height) = nullptr;
  // The OBJECT markup of the control registered for the file; none
  // without one.
  std::optional<std::string> (*objectTagForOcxFile)(const char* path) = nullptr;
  // The APPLET markup from the applet dialog; none when cancelled.
  std::optional<std::string> (*appletTagForClassFile)(const char* path) = nullptr;
};
DropMarkupServices& drop_markup_services();

// The markup of one dropped file, its URL relative to the active document
// (url_relative_to_document); none when it gives nothing.
std::optional<std::string> dropped_file_markup(const DropItem& item);
// The concatenated markup of all items (none when none produced any) and
// how many did.  Texts go through dropped_text_markup.
std::optional<std::string> drop_items_to_markup(const std::vector<DropItem>& items, int* converted);

// The text without its "&" characters (menu texts without their access
// key marks).
std::string copy_without_ampersands(std::string_view text);
