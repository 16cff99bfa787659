// The thesaurus (module N): a language's meanings and related words, read
// through MyThes from the index and data files the language's ".ths" link
// file names (link_files.h).
//
// One thesaurus is open at a time.  A lookup folds the word and keeps, for
// that folded word and case class, every meaning it found (at most 50):
// first the word's own, looked up in lower case, then as written, then
// without a trailing full stop; then, for English, the meanings of the
// base forms Hunspell's stemming gives with the open spelling lexicon,
// each under the form code of the suffix removed and only for the parts of
// speech that form belongs to.  Asking again for the same word serves the
// kept meanings without reading the data again; another word, a new mask
// or closing forgets them.
//
// A meaning's words are laid out in one text area of fixed size, each list
// a null-terminated array of pointers into it; a word that does not fit
// ends the filling of every list, since the data's lines are long (English
// ones run past 8,000 bytes) and nothing is ever cut or copied into a
// buffer of fixed size.  Texts are in the engine's code page.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "proofing/engine/thesaurus_entries.h"

// The thesaurus's search-path member: a kind no search asks for, flags 0,
// so that it only counts towards the path's 32 members.
constexpr int kPathThesaurus = 16;
constexpr int kIdThesaurus = 29;

constexpr int kThesaurusMaxMeanings = 50;
constexpr std::size_t kThesaurusTextArea = 16 * 1024;
constexpr unsigned kThesaurusDefaultMask = 0x4FFFFFF;

// Opens the thesaurus of the link file for the language: the link
// reader's status in module N, 98 when the index states no headword count
// or MyThes cannot read the pair, 97 for a data encoding other than UTF-8
// and ISO8859-1; 101 when one is open.  The default mask is set.
int prox_thesaurus_open(const char* link_path, int language);
// Forgets the lookup and frees everything (nothing when none is open).
void prox_thesaurus_close();
bool prox_thesaurus_is_open();
// The open thesaurus's language, 0 when none.
int prox_thesaurus_language();
// The object the thesaurus's search-path member holds; null when closed.
void* prox_thesaurus_object();

// Collects the meanings of the word (engine code page) and writes the
// displayed headers of meanings first to first + count - 1 (from 1) into
// `headers`: the number written, 0 when the word has no meanings, -1 when
// first lies beyond the collected ones or no thesaurus is open (102).
int thesaurus_meanings(const char* word, int first, int count, std::vector<std::string>* headers);
// The header text of meaning `number` (from 1) of the current lookup, as
// the lookup made it; empty outside.
std::string thesaurus_meaning_header(int number);
// Fills the five lists of meaning `number` (null for a relation the
// meaning lacks or the mask excludes) and answers the text area; null
// with 108 for a number outside the collected meanings, 109 when no
// lookup is current.
const char* thesaurus_meaning_words(int number, const char* const* lists[kThesaurusLists]);
// Whether the word has meanings, without disturbing the current lookup.
bool thesaurus_has_meanings(const char* word);

// Low 16 bits: the kinds of term returned (thesaurus_entries.h), 0 for
// all; bits 16 to 23: the lists returned, 0 for all; bit 25 implies bit
// 26.  Starts a new lookup.
void prox_set_thesaurus_mask(unsigned mask);
unsigned prox_thesaurus_mask();
// The number of headwords, 0 when none is open.
long prox_thesaurus_size();

// How many times the data has been read since the thesaurus was opened.
// For tests.
long prox_thesaurus_reads();
