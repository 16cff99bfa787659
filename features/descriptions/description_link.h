// The D-link: the small link after a described image, applet or object
// that leads to its entry in the description file.
//
// It is an A whose text is the letter d, its HREF the description file's
// "file" URL and the entry's anchor; directly in BODY it stands in a P of
// its own.  After an object, the node that follows is the D-link when it
// is such an A (or a P whose first child is one): its text, after a
// leading child placeholder, is "d" in either case.
#pragma once

#include <string>
#include <string_view>

class DocNode;
class HtmlView;

namespace descriptions {

// "file:///web/logo-desc.htm#logo.gif" for the file and the anchor (its
// unsafe characters %-escaped).
std::string description_href(const std::string& descriptionFile, std::string_view anchor);
// The markup of a new D-link, wrapped in P when its place is directly in
// BODY.
std::string description_link_markup(std::string_view href, bool inBody);
// The A of the D-link the node is, or null.
DocNode* recognise_description_link(HtmlView& view, DocNode* node);

// Upper-cases the text in place through the code page 1252 table, so that
// accented letters change too, whatever the C library's locale.
void upcase_in_place(std::string& text);
void upcase_in_place(char* text);

}  // namespace descriptions
