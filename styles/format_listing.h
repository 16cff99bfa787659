// The format listing: every element of a tree with its style and the
// format resolved for it, one line each, for tools and tests to compare.
//
// Line: two blanks per enclosing element, the element name, then
// "style=NAME kind=K face=NAME size=PT bits=WORDS fg=NAME bg=NAME lh=PX
// just=J fill=F left=PX right=PX first=PX" (the style bits as their words
// joined by "+", "plain" when none).
#pragma once

#include <string>

class DisplayOptions;
class DocNode;

// Gives every node below and including top a new format value made from
// the options (make_format_value); values the nodes owned are deleted.
void apply_format_values(DocNode* top, DisplayOptions& options);

// The listing of the elements below and including top, resolved through a
// format stack of the options, in document order.
std::string format_listing(DocNode* top, DisplayOptions& options);
