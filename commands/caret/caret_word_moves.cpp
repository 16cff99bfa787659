#include "commands/caret/caret_word_moves.h"

#include "commands/caret/text_run_search.h"
#include "commands/caret/word_char_test.h"
#include "document/tree/doc_node.h"
#include "document/tree/text_node.h"

namespace {

// The text of a node that holds one, else null.
const CountedString* text_of(const DocNode* node) {
  return node && node->hasText() ? &static_cast<const TextNode*>(node)->text() : nullptr;
}

// The start of the segment (the text between two children) that holds the
// offset: just after the nearest child placeholder before it.
uint32_t segment_start(const CountedString& text, uint32_t offset) {
  while (offset > 0 && text.at(offset - 1) != '\0') --offset;
  return offset;
}

bool word_char(const CountedString& text, uint32_t segment, uint32_t offset) {
  return offset < text.length() && is_word_char_at(text.data() + segment, text.data() + offset);
}

bool same_place(const TextRunSearch& search, const WordPlace& place, bool atEnd) {
  return search.foundNode() == place.node && (atEnd ? search.foundEnd() : search.foundStart()) == place.offset;
}

// The start (forward) or end (backward) of the first run of whole words
// the search finds from the place that does not begin (end) right there.
bool find_word_run(const CaretView* view, bool backward, WordPlace& place) {
  TextRunSearch words(view);
  words.setPattern(".+");
  words.setWholeWords(true);
  words.setBackward(backward);
  TextRunSearch character(view);
  character.setPattern(".");
  character.setBackward(backward);
  WordPlace at = place;
  for (;;) {
    words.startAt(at.node, at.offset);
    if (!words.search()) return false;
    if (!same_place(words, at, backward)) {
      place = {words.foundNode(), backward ? words.foundEnd() : words.foundStart()};
      return true;
    }
    // The run begins (ends) at the place: one character on, and again.
    character.startAt(at.node, at.offset);
    if (!character.search()) return false;
    at = {character.foundNode(), backward ? character.foundStart() : character.foundEnd()};
  }
}

// Over the word characters from the offset, forward or backward, within
// its segment.
uint32_t over_word(const CountedString& text, uint32_t offset, bool backward) {
  const uint32_t segment = segment_start(text, offset);
  if (backward) {
    while (offset > segment && word_char(text, segment, offset - 1)) --offset;
  } else {
    while (word_char(text, segment, offset)) ++offset;
  }
  return offset;
}

// The word end (start) after (before) the place within its segment, past
// the characters that are not word characters; false when the segment
// ends first (the place then stands at that end).
bool word_edge_in_segment(WordPlace& place, bool backward) {
  const CountedString* text = text_of(place.node);
  if (!text) return false;
  const uint32_t segment = segment_start(*text, place.offset);
  uint32_t at = place.offset;
  if (backward) {
    while (at > segment && !word_char(*text, segment, at - 1)) --at;
    place.offset = at;
    if (at == segment) return false;
  } else {
    while (at < text->length() && text->at(at) != '\0' && !word_char(*text, segment, at)) ++at;
    place.offset = at;
    if (!word_char(*text, segment, at)) return false;
  }
  place.offset = over_word(*text, at, backward);
  return true;
}

bool word_edge(const CaretView* view, bool backward, WordPlace& place) {
  WordPlace at = place;
  if (!word_edge_in_segment(at, backward)) {
    // On in the next (previous) text that holds a word.
    if (!find_word_run(view, backward, at)) return false;
    const CountedString* text = text_of(at.node);
    if (!text) return false;
    at.offset = over_word(*text, at.offset, backward);
  }
  place = at;
  return true;
}

}  // namespace

bool next_word_start(const CaretView* view, WordPlace& place) { return find_word_run(view, false, place); }

bool previous_word_end(const CaretView* view, WordPlace& place) { return find_word_run(view, true, place); }

bool next_word_end(const CaretView* view, WordPlace& place) { return word_edge(view, false, place); }

bool previous_word_start(const CaretView* view, WordPlace& place) { return word_edge(view, true, place); }
