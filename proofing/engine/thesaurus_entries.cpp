/*
 * Turns MyThes text into entries for the engine's relation lists and reads the headword count out
 * of an index text. parse_thesaurus_meaning maps the label through the link file's table, hands
 * the terms one by one to parse_thesaurus_term and takes the gloss from the first that leaves a
 * word. Labels and terms are trimmed before they are compared. Nothing here keeps state between
 * calls, and the label split off a definition is a view into the caller's text.
 */
#include "proofing/engine/thesaurus_entries.h"

namespace {

struct Marker {
  std::string_view text;
  int list;
  unsigned kind;
};

// No marker text is the tail of another, so the order of the rows does not affect which one
// matches.
constexpr Marker kMarkers[] = {
    {"(antonym)", kListAntonyms, kTermAntonym},
    {"(similar term)", kListRelated, kTermSimilar},
    {"(related term)", kListRelated, kTermRelated},
    {"(generic term)", kListSeeAlso, kTermGeneric},
};

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

const std::array<int, kThesaurusLists> thesaurus_print_order = {kListSynonyms, kListAntonyms, kListRelated,
                                                                 kListContrasted, kListSeeAlso};

const char* thesaurus_list_label(int list) {
  static const char* const labels[kThesaurusLists] = {"Synonyms", "See Also", "Related Words", "Contrasted Words",
                                                      "Antonyms"};
  return list >= 0 && list < kThesaurusLists ? labels[list] : nullptr;
}

int thesaurus_label_code(std::string_view label, const std::vector<LinkLabel>& labels) {
  label = trim(label);
  for (const LinkLabel& known : labels)
    if (known.label == label) return known.code;
  return 0;
}

ThesaurusTerm parse_thesaurus_term(std::string_view term) {
  term = trim(term);
  for (const Marker& marker : kMarkers) {
    // A term no longer than the marker is passed over, so a bare "(antonym)" stays a plain word,
    // while "sad (antonym)" gives "sad" in the antonym list.
    if (term.size() <= marker.text.size() || term.substr(term.size() - marker.text.size()) != marker.text) continue;
    return {std::string(trim(term.substr(0, term.size() - marker.text.size()))), marker.list, marker.kind};
  }
  return {std::string(term), kListSynonyms, kTermPlain};
}

ThesaurusEntry parse_thesaurus_meaning(std::string_view label, const std::vector<std::string_view>& terms,
                                       const std::vector<LinkLabel>& labels) {
  ThesaurusEntry entry;
  entry.part_of_speech = thesaurus_label_code(label, labels);
  for (std::string_view text : terms) {
    ThesaurusTerm term = parse_thesaurus_term(text);
    if (term.word.empty()) continue;
    // Copied before the move below gives the term away; a dropped blank term never becomes the
    // gloss.
    if (entry.terms.empty()) entry.gloss = term.word;
    entry.terms.push_back(std::move(term));
  }
  return entry;
}

std::string_view thesaurus_label_of(std::string_view definition, std::string_view first_term) {
  if (definition.size() <= first_term.size()) return {};
  if (definition.substr(definition.size() - first_term.size()) != first_term) return {};
  std::string_view label = definition.substr(0, definition.size() - first_term.size());
  // For "(adj) glad" and "lad" the text left ends in "g", so the match lies inside a word and no
  // label is given.
  if (label.back() != ' ') return {};
  label.remove_suffix(1);
  return label;
}

long thesaurus_index_count(const char* text, std::size_t size) {
  std::string_view rest(text, size);
  const std::size_t first_end = rest.find('\n');
  if (first_end == std::string_view::npos) return -1;
  rest.remove_prefix(first_end + 1);
  std::string_view line = trim(rest.substr(0, rest.find('\n')));
  // Nine digits at most keep the count below 2^31, so it fits a 32-bit long.
  if (line.empty() || line.size() > 9) return -1;
  long count = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return -1;
    count = count * 10 + (c - '0');
  }
  return count;
}
