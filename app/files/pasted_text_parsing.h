// How pasted and clipboard text becomes part of a document with rules:
// parsed by the SGML document builder, or by the HTML loader as a
// fragment (no HTML, HEAD, TITLE or BODY is implied around it).  The
// white-space flag keeps the text's blanks and line ends as they stand,
// as inside a preformatted element.
#pragma once

#include <cstdint>

class Document;

// False when the parse failed (nothing is pending then).  Quiet: the
// parser's own error alerts are not shown (the caller reports).
bool parse_text_into(Document& document, const char* text, int32_t length, bool keepWhiteSpace, bool html,
                     bool quiet = false);
// The source's text (its markup when it has rules) parsed into the target.
bool reparse_document_into(Document& target, Document& source, bool html);
