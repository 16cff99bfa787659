// The targets of the caret's four word moves from a place (node, offset),
// in the text a view shows.  Each answers false, leaving the place, when
// there is no such target.
//
// Words break at node boundaries: a word is a run of word characters
// (word_char_test.h) within the text of one node between two of its
// children.
//  - next word start: the start of the first word that starts after the
//    place (the search for ".+" over whole words, stepping over one
//    character with "." while the run found starts at the place);
//  - previous word end: the end of the last word that ends before the
//    place (the same search backward);
//  - next word end: within the place's text, over the characters that
//    are not word characters and then over the word after them; where that
//    text ends first, the end of the first word the search finds after it;
//  - previous word start: the same backward.
#pragma once

#include <cstdint>

class CaretView;
class DocNode;

struct WordPlace {
  DocNode* node = nullptr;
  uint32_t offset = 0;
};

bool next_word_start(const CaretView* view, WordPlace& place);
bool previous_word_end(const CaretView* view, WordPlace& place);
bool next_word_end(const CaretView* view, WordPlace& place);
bool previous_word_start(const CaretView* view, WordPlace& place);
