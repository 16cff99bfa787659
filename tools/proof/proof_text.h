// What the proof tool does, apart from its input and output: the
// listings of its subcommands, in UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TextTokenizer;

// One line per word: its start and end character offsets (end exclusive)
// and the word, separated by tabs; the words in UTF-8.
std::string list_words(const TextTokenizer& tokenizer, std::string_view text);
// One sentence per line, its leading blanks removed; line breaks inside a
// sentence become spaces so that each sentence keeps to its line.
std::string list_sentences(const TextTokenizer& tokenizer, std::string_view text);
