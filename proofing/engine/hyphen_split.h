// Splitting a word at one of its breaks with the change the break's kind
// makes, and joining the two parts back.
#pragma once

#include <string>

// Splits the word (engine code page) after letter `at` by the kind of
// marks[at]; false when `at` is outside the word or not a break.
bool prox_split_at(const char* word, const unsigned char* marks, int at, std::string* first, std::string* rest);
// The word the two parts of a split of the kind came from.
std::string prox_join_split(const std::string& first, const std::string& rest, int kind);
