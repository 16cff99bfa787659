// The words of the loaded user dictionary, as the dictionary commands and
// the Edit Dictionary window change and list them.  Each call goes to the
// engine and raises the spelling failure when the engine reports one; a
// word's trailing blanks are never part of it.
#pragma once

#include <string>
#include <vector>

// The word without its trailing blanks.
std::string without_trailing_blanks(const std::string& word);
// Every word in the dictionary's order (none without a dictionary).
std::vector<std::string> user_dictionary_words();
// Adds the word; an empty word does nothing.
void add_user_dictionary_word(const std::string& word);
// Deletes the word; an empty word does nothing, nor does one the
// dictionary does not hold.
void delete_user_dictionary_word(const std::string& word);
