// The `selection` methods that read a selection's place and text.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/tree/doc_node.h"
#include "document/tree/text_node.h"
#include "document/tree/counted_string.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "scripting/script_class_support.h"
#include "scripting/script_selection.h"
#include "scripting/selection_methods.h"

namespace selection_methods {

// Gives the path as a list of numbers in tumbler order. An empty tumbler gives Pnil.
Cell* get_tumbler(void* object, Cell*) {
  std::vector<uint32_t> entries = self(object).tumbler();
  // The bracket covers the protect calls below: the list must survive the making of the number,
  // and the number must survive the cons.
  GcBracket bracket;
  Cell* list = Pnil;
  // cons adds at the front, so the entries are walked from last to first: 2, 0, 5 is consed as 5,
  // then 0, then 2, and reads (2 0 5).
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    protect(list);
    Cell* number = make_fixnum(static_cast<int32_t>(*entry));
    protect(number);
    list = cons(number, list);
  }
  return list;
}

Cell* left_offset(void* object, Cell*) {
  ScriptSelection& selection = self(object);
  return make_fixnum(static_cast<int32_t>(selection.scriptOffset(selection.start())));
}

Cell* right_offset(void* object, Cell*) {
  ScriptSelection& selection = self(object);
  return make_fixnum(static_cast<int32_t>(selection.scriptOffset(selection.end())));
}

// The characters from start to end, up to the first child's place: a
// child stands in its parent's text as one NUL.
Cell* get_text(void* object, Cell*) {
  ScriptSelection& selection = self(object);
  const DocNode* node = selection.node();
  // The hasText test is what makes the cast to TextNode below valid. A caret gives an empty
  // string, not an error.
  if (!node || !node->hasText() || selection.start() >= selection.end()) return make_cstring("");
  const CountedString& text = static_cast<const TextNode*>(node)->text();
  uint32_t end = std::min(selection.end(), text.length());
  uint32_t stop = selection.start();
  while (stop < end && text.data()[stop] != '\0') ++stop;
  // With start 3, end 10, a text of 8 characters and a NUL at 6, end becomes 8, stop runs from 3
  // to 6 and three characters are returned.
  return make_string_n(text.data() + selection.start(), stop - std::min(stop, selection.start()));
}

Cell* insertion_point(void* object, Cell*) { return script_class::boolean(self(object).isCaret()); }

namespace {
// Works on a copy, so the selection the script asked about keeps its own place.
Cell* caret_copy(const ScriptSelection& selection, uint32_t at) {
  auto* copy = new ScriptSelection(selection);
  copy->placeAt(copy->node(), at, at);
  return copy->makeMeSelf();
}
}  // namespace

Cell* left_end(void* object, Cell*) { return caret_copy(self(object), self(object).start()); }
Cell* right_end(void* object, Cell*) { return caret_copy(self(object), self(object).end()); }

}  // namespace selection_methods
