/*
 * Passes changes and listings of the user dictionary's words to the spelling engine and has the
 * engine's errors checked after a call. The dictionary handle is fetched anew for each operation,
 * and without one the operation does nothing.
 */
#include "proofing/user_dictionary_words.h"

#include "proofing/engine/proxtop.h"
#include "proofing/spell_error_reporter.h"
#include "proofing/spelling_setup.h"

std::string without_trailing_blanks(const std::string& word) {
  const std::size_t last = word.find_last_not_of(' ');
  // "word  " gives "word"; a text of blanks alone gives an empty one, which adding and deleting
  // then ignore.
  return last == std::string::npos ? std::string() : word.substr(0, last + 1);
}

std::vector<std::string> user_dictionary_words() {
  std::vector<std::string> words;
  ProxDict* dictionary = userDictionaryHandle();
  if (!dictionary) return words;
  // A pair is listed as "word;replacement": room for both and the ";".
  char buffer[80];
  // The flag is 1 on the opening call and 0 on later ones, so the listing begins once and then
  // goes on.
  for (int first = 1;; first = 0) {
    // Set before each call, so that a call which leaves it untouched ends the loop instead of
    // adding a stale buffer.
    int done = 1;
    const int status = proxtop_list_user_words(dictionary, buffer, sizeof buffer, first, &done);
    if (status != 0) checkSpellEngineError();
    if (done) return words;
    words.emplace_back(buffer);
  }
}

void add_user_dictionary_word(const std::string& word) {
  const std::string text = without_trailing_blanks(word);
  ProxDict* dictionary = userDictionaryHandle();
  if (text.empty() || !dictionary) return;
  proxtop_add_user_word(dictionary, text.c_str());
  checkSpellEngineError();
}

void delete_user_dictionary_word(const std::string& word) {
  const std::string text = without_trailing_blanks(word);
  ProxDict* dictionary = userDictionaryHandle();
  if (text.empty() || !dictionary) return;
  proxtop_delete_user_word(dictionary, text.c_str());
  checkSpellEngineError();
}
