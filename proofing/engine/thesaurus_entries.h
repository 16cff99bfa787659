// The thesaurus's meanings as the packaged MyThes data writes them, taken
// apart into the engine's relation lists.
//
// A MyThes meaning is one line: a part-of-speech label ("(noun)") and its
// terms, each a word or phrase with an optional marker after a blank.
// Plain terms are synonyms, "(antonym)" antonyms, "(similar term)" and
// "(related term)" related words, "(generic term)" see-also words; the
// data has no contrasted words.  The data has no glosses either: the
// meaning's gloss is its first term without its marker, which is also
// what MyThes calls the meaning's definition.
//
// The list indexes are the ones the Thesaurus dialog reads; the printed
// order (thesaurus_print_order) is the order of the dialog's labels.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "proofing/engine/link_files.h"

constexpr int kThesaurusLists = 5;
constexpr int kListSynonyms = 0;
constexpr int kListSeeAlso = 1;
constexpr int kListRelated = 2;
constexpr int kListContrasted = 3;
constexpr int kListAntonyms = 4;

// The kinds of term, one bit each in the low half of the relation mask.
constexpr unsigned kTermPlain = 1u << 0;
constexpr unsigned kTermAntonym = 1u << 1;
constexpr unsigned kTermSimilar = 1u << 2;
constexpr unsigned kTermRelated = 1u << 3;
constexpr unsigned kTermGeneric = 1u << 4;

// Synonyms, Antonyms, Related Words, Contrasted Words, See Also.
extern const std::array<int, kThesaurusLists> thesaurus_print_order;
// The label of a list index ("Synonyms" ...), or null.
const char* thesaurus_list_label(int list);

struct ThesaurusTerm {
  std::string word;  // the term without its marker
  int list = kListSynonyms;
  unsigned kind = kTermPlain;
};

struct ThesaurusEntry {
  int part_of_speech = 0;  // the engine's code, 0 when the label is unmapped
  std::string gloss;
  std::vector<ThesaurusTerm> terms;
};

// The engine's code of a label through the link file's "pos" lines, 0 for
// a label missing from them.
int thesaurus_label_code(std::string_view label, const std::vector<LinkLabel>& labels);
// Splits a term into its word and marker.
ThesaurusTerm parse_thesaurus_term(std::string_view term);
// One meaning from its label and terms (empty terms are dropped).
ThesaurusEntry parse_thesaurus_meaning(std::string_view label, const std::vector<std::string_view>& terms,
                                       const std::vector<LinkLabel>& labels);
// The label MyThes folded into a meaning's definition ("(adj) glad" from
// the label and the first term): the definition's text before the first
// term, without the blank; empty when the definition is the term alone.
std::string_view thesaurus_label_of(std::string_view definition, std::string_view first_term);

// The number of headwords an index file states on its second line (the
// first names the data's encoding): -1 when the text has no such line.
long thesaurus_index_count(const char* text, std::size_t size);
