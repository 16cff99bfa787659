// The main lexicon of a language: the Hunspell dictionary its ".lex" link
// file names (link_files.h).  Words come in the engine's code page and go
// to the dictionary in its own character set (SET): through code page 1252
// and then UTF-8, or iconv for any other set; a word holding a character
// the set lacks is refused.  The word is given as written, a following
// full stop included, so that the dictionary's own case rules and
// abbreviations decide; its affix and compound rules stand for the
// engine's variant and compound passes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class Hunspell;

class HunspellBackend {
 public:
  // Opens the dictionary of the link file for the language; null with the
  // link reader's status (module J) when it cannot.
  static std::unique_ptr<HunspellBackend> open(const char* link_path, int language);
  ~HunspellBackend();
  HunspellBackend(const HunspellBackend&) = delete;
  HunspellBackend& operator=(const HunspellBackend&) = delete;

  // Whether the dictionary accepts the word (engine code page).
  bool spell(const char* word);
  // The dictionary's suggestions for the word, in its order, in the
  // engine's code page.  A suggestion of more than `max_bytes` bytes, or
  // holding a character code page 1252 lacks, is left out: a cut or
  // mangled one would be offered and then written as a wrong word.
  std::vector<std::string> suggest(const char* word, std::size_t max_bytes);
  // The base forms the dictionary's affix rules give the word, in the
  // engine's code page (the thesaurus finds inflected forms with them).
  std::vector<std::string> stem(const char* word);
  // The word in the dictionary's set; false when the set lacks a character.
  bool to_dictionary(const char* word, std::string* out) const;
  const std::string& encoding() const { return encoding_; }

 private:
  HunspellBackend() = default;
  // A word of the dictionary's set in the engine's code page; false when
  // code page 1252 lacks one of its characters.
  bool from_dictionary(const std::string& text, std::string* out) const;
  std::unique_ptr<Hunspell> hunspell_;
  std::string encoding_;
  bool utf8_ = false;
};
