// Small routines offered with the XML helper classes.
#pragma once

#include <string>
#include <vector>

class XMLElement;

// True for a null or empty text and for white space only.
bool xml_text_is_blank(const char* text);

// A relative reference with a scheme (a ":" before any "/") as it is; one
// starting with "/" appended to the base cut before its third "/" (the
// whole base when it has fewer); any other appended to the base.
std::string xml_join_url(const char* relative, const char* base);

// "file:///" and the path with ":" as "|", "\" as "/" and white space as
// "%20".
std::string xml_file_url(const char* path);

// Items separated by commas: blanks around an item dropped, white-space
// runs inside it written as one blank; empty items dropped.
std::vector<std::string> xml_comma_list(const char* text);

// White-space runs written as one blank, none at either end.
std::string xml_collapse_space(const char* text);

// The first of the "alt", "src", "href" and "class" attributes, else the
// first non-blank text in or after the element, else "(UNKNOWN)"; white
// space collapsed.
std::string xml_element_label(const XMLElement& element);

// Removes the file when the name is not empty; true on success.
bool delete_named_file(const char* name);
