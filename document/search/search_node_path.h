// How a search result names its node and its text, for the proof tool's
// listing and the tests: the path of element names from the root
// ("HTML/BODY/UL/LI[2]", a 1-based index after a name that an earlier
// sibling has too; "#comment", "#section" and the like for a node without element name), and the
// characters a range reads as (entity references by their replacement text,
// character references by their character, children by their content).
#pragma once

#include <cstdint>
#include <string>

class DocNode;
class Document;

std::string search_node_path(const DocNode* node, const Document& document);
std::string search_text_of_range(const DocNode* node, uint32_t from, uint32_t to);
