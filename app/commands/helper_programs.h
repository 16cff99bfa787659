// The application commands that start outside programs: the effects
// chooser page, the image editor, the thumbnail browser and the style
// sheet editor.
//
// Each program is named by a setting.  An empty setting is asked for with
// the program's chooser title and the answer stored (setrc) for the next
// time; a cancelled chooser starts nothing.  A program that cannot be
// started gets its error alert.  Every command answers handled.
//
// Programs start from argument vectors through the shell's run-program
// entry: a file name is always one argument of its own.
#pragma once

#include <string>

class DocumentObject;

// fx-chooser (136).
void launch_fx_chooser();
// image-editor (181): on the image at the active window's selection.
void launch_image_editor(DocumentObject* active);
// image-thumbnails (187).
void launch_thumbnail_browser();
// launch-css-editor (262): on the active window's first style sheet.
void launch_css_editor(DocumentObject* active);

// The file the image editor opens for the window: the local file of the
// selected image (its reference resolved against the document, else
// against `document_path`), or empty.
std::string image_editor_file(DocumentObject* active);
// The style sheet the CSS editor opens: the first LINK whose REL is
// STYLESHEET, its HREF resolved against the document; empty when none.
std::string style_sheet_file(DocumentObject* active);
