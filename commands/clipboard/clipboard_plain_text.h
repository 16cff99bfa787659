// The plain text of a document, as other programs take it from the
// clipboard beside the markup: what a person reads, without tags.
//
// Characters as they stand (references as the characters they name),
// white space of running text folded to single blanks, preformatted text
// (PRE, LISTING, XMP) as it stands; a line end after each block (a
// paragraph, a heading, a list item, a table row, a break) and a tab
// between the cells of a row.  Comments, processing instructions and the
// editor's generated text are left out.  Line ends are the program's CR LF.
#pragma once

#include <string>

class Document;

std::string document_plain_text(Document& document);
