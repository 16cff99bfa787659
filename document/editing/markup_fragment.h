// Markup fragments: HTML texts parsed into a separate document that uses
// the rules of the document they are meant for, and the escaped parameter
// lists that pass several texts in one string (";"-terminated fields in
// which " % ' ; \ are written as %22 %25 %27 %3B %5C).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BuildTarget;
class DocLocation;
class Document;

// Parses the whole text into the target as an HTML fragment (no implied
// HTML/HEAD/TITLE/BODY), without an application; true on success (a
// failed parse raises the cancel failure).
bool parse_html_fragment_into(BuildTarget& target, const char* text, bool keepWhiteSpace);

// A new document holding the text parsed as an HTML fragment for the rules
// of `context` (the document the fragment is meant for), or holding the
// text as written when `context` has no rules; null for a null text or a
// text that does not parse (the parser has told why).
Document* parse_html_fragment_document(const char* text, Document& context);

// Whether the fragment may be pasted into `target` at the location
// (collapsed to its end): there, inside a new P there, or, for a location
// in BODY, at the end of BODY's content.
bool can_paste_html_fragment(Document& fragment, Document& target, const DocLocation& location);

std::string percent_escape(const std::string& text);
std::string join_percent_escaped(const std::vector<const char*>& texts);
// "%%" becomes "%", "%" and two hexadecimal digits that byte; a "%" with
// fewer than two characters after it stays.
void percent_unescape(std::string& text);
// The first `count` ";"-terminated fields, unescaped; a field with no ";"
// left is missing (the vector is shorter).
std::vector<std::string> split_percent_escaped(const std::string& text, int count);
