// The text-level (inline) elements of HTML as element ids of a document's
// rules: the list the HTML loader and the HTML window test membership in.
#pragma once

#include <vector>

class CompiledRules;
class Document;

// The ids of A, IMG, BR, NOBR, WBR, EM, STRONG, CODE, SAMP, KBD, VAR, CITE,
// DFN, BLINK, TT, B, I, U, FONT, SUB and SUP that the rules define, in that
// order, ended by -1 (only -1 without rules).
std::vector<int> inline_element_ids(const CompiledRules* rules);
std::vector<int> inline_element_ids(const Document& document);

// Whether a list ended by -1 holds the id before its end (-1 itself is
// never found).
bool id_list_contains(const int* list, int id);
inline bool id_list_contains(const std::vector<int>& list, int id) { return id_list_contains(list.data(), id); }
