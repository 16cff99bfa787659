// How a thesaurus meaning is shown, and the English word forms its words
// are put into.
//
// A meaning's header text is made by the lookup: byte 0 the part-of-speech
// code plus 1, byte 1 the form code (0 for the looked-up word itself), for
// a form the base word and a NUL, then the gloss.  Each language with a
// thesaurus has a formatter that turns it into the line the Thesaurus
// dialog shows: English and British a part of speech padded to column 14
// with the form's label and base word, the others the number and their own
// part-of-speech label.  Texts are in the engine's code page.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Form codes the English form finder gives.
constexpr int kFormPlural = 7;
constexpr int kFormComparative = 11;
constexpr int kFormSuperlative = 13;
constexpr int kFormPresent = 21;
constexpr int kFormPresentParticiple = 23;
constexpr int kFormPast = 25;

struct ThesaurusHeader {
  int part_of_speech = 0;
  int form = 0;
  std::string base;
  std::string gloss;
};

std::string make_thesaurus_header(int part_of_speech, int form, std::string_view base, std::string_view gloss);
// A header text taken apart; a text too short for its two bytes gives an
// empty header.
ThesaurusHeader parse_thesaurus_header(std::string_view text);

// Whether the language has a thesaurus formatter.
bool thesaurus_has_formatter(int language);
// The displayed line of meaning `number` for the looked-up word.
std::string format_thesaurus_header(int language, int number, std::string_view header, std::string_view word);
// The word class of a part-of-speech code.
bool is_adjective_code(int code);
bool is_noun_code(int code);
bool is_verb_code(int code);

// The word (lower case, engine code page) in the form: the candidates of
// the suffix rules in order, the first the lexicon accepts taken; the word
// unchanged when none is.  A phrase inflects its first word.
std::string inflect_thesaurus_word(const std::string& word, int form,
                                   const std::function<bool(const std::string&)>& accepts);
// The candidates alone, for the first word.
std::vector<std::string> thesaurus_form_candidates(const std::string& word, int form);
