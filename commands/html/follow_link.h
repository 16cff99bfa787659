// Following the selected element's link: follow-link-edit opens what it
// names for editing (a page in this program, a picture or other file in
// the editor the settings name for its extension), follow-link-view for
// viewing (a page in the browser, other files in their viewer, an outside
// address in the browser after a question).  A link with an anchor shows
// the A of that NAME at the top of the view with the caret at its start,
// in this page or in the page it opens (open before or not); a missing
// anchor is told on the status line.
//
// Programs come from the settings "editor_EXT" and "viewer_EXT" (the
// extension in lower case), image defaults, or a chooser whose answer is
// stored under that key.  Only an extension of letters, digits, "_" and
// "-" names a key: the settings file splits its lines at blanks, ":" and
// "=" and expands "${...}", so any other extension is chosen for each time
// and nothing is stored.  A link text beginning with "-" never reaches a
// browser, which would read it as an option; programs get the file as one
// argument of their own.
#pragma once

#include <optional>
#include <string>

class HtmlView;

// Whether the URL names the document at the path: an empty URL does;
// otherwise the URL, without query and anchor, resolved against the
// document's path gives that path.
bool same_document_url(const char* url, const char* documentPath);
// Whether the text, after one leading ".", is not empty and holds no
// blank, ":", "/" or "\".
bool is_plain_extension(const char* text);
// Whether the extension may name a setting key.
bool is_key_extension(const std::string& extension);

// The program for the extension: its setting (key format "editor_%s" or
// "viewer_%s"), else the image default for a picture, else the chooser
// titled with the format ("Choose %s Editor") filled with the extension in
// upper case, which stores the choice under the key (an extension that
// names no key is chosen for without storing).
std::optional<std::string> program_for_extension(const std::string& extension, const char* keyFormat,
                                                 const char* titleFormat);

void follow_link_edit(HtmlView& view);
void follow_link_view(HtmlView& view);

// The applet chooser; a chosen file goes to the window as the string
// argument of insert-java-applet.
void choose_and_insert_applet(HtmlView& view);
