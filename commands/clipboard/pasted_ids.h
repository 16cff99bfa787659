// A pasted fragment's ID values against the page it goes into.
//
// An ID names one element of a page: a paste that brought in an element
// whose ID the page already holds would leave the page invalid, and the
// next save would stop on it.  With rules checking on, the paste keeps
// such an element but drops its clashing ID (and the second of two equal
// IDs within the fragment itself).
#pragma once

#include <string>
#include <vector>

class Document;

// The fragment's ID values that `page` holds already or that come twice in
// the fragment, in document order (each once); empty when none clashes.
std::vector<std::string> clashing_pasted_ids(Document& page, Document& fragment);
// Drops those IDs from the fragment's elements (the first element of the
// fragment with a value repeated in the fragment alone keeps it); answers
// the values dropped.
std::vector<std::string> drop_clashing_ids(Document& page, Document& fragment);
// The status line's word on the values dropped.
std::string dropped_ids_message(const std::vector<std::string>& dropped);
