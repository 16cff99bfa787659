// The `selection` methods that find the next or previous element of given
// types, or whose ID or IDREF attribute has a value, from the selection
// on in document order.  The search state is the program's one search:
// the searched document's element rules, the attribute kind, the name and
// at most 128 element indices.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document/build/document_builder_attributes.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/node_kinds.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "scripting/script_selection.h"
#include "scripting/selection_methods.h"
#include "sgml/attribute_spec_list.h"
#include "sgml/editable_rules.h"

namespace selection_methods {

namespace {

// read_elements drops indices past this many without an error.
constexpr size_t kElementLimit = 128;

enum class Target { Elements, Id, Idref };

// The rules pointer is borrowed from the document. A search for elements leaves the name empty,
// and a search for an attribute leaves the elements empty.
struct SearchState {
  const EditableRules* rules = nullptr;
  Target target = Target::Elements;
  std::string name;
  std::vector<int> elements;
};

// One state serves all the find methods. Each of them sets all four fields just before it calls
// search, so nothing is carried over from an earlier find.
SearchState& search_state() {
  static SearchState state;
  return state;
}

const EditableRules* rules_of(const ScriptSelection& selection) {
  DocRootNode* root = selection.root();
  Document* document = root ? root->owner() : nullptr;
  return document ? document->elementRules() : nullptr;
}

// Folds only the ASCII letters a to z, whatever the locale; other bytes must be equal. Both
// arguments must have at least `length` bytes.
bool same_ignoring_case(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The lengths are compared first, which keeps the byte loop inside the name and stops "fig" from
// matching "fig1".
bool equals_name(const char* value, size_t length, const std::string& name) {
  return length == name.size() && same_ignoring_case(value, name.data(), length);
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether one of the value's blank-separated tokens is the name.
bool holds_token(const char* value, const std::string& name) {
  // For " a1  b2" the tokens tried are "a1" and "b2". The value must end in a NUL, since that is
  // what stops the loops.
  const char* p = value;
  while (*p) {
    while (*p && is_blank(*p)) ++p;
    const char* token = p;
    while (*p && !is_blank(*p)) ++p;
    // Trailing blanks leave an empty token at the end of the value. The p > token test skips it,
    // so an empty name matches nothing here.
    if (p > token && equals_name(token, static_cast<size_t>(p - token), name)) return true;
  }
  return false;
}

// The specified value, else a declared default value (plain or fixed).
const char* value_of(const ElementNode& element, const EditableRules& rules, int definition) {
  BuilderAttributeRules attributes(rules);
  if (const char* value = element.specifiedValue(definition, attributes)) return value;
  int kind = rules.attributeDefaultKind(definition);
  // With any other default kind an unspecified attribute has no value, and the callers take null
  // as no match.
  if (kind == default_kind::kValue || kind == default_kind::kFixed) return rules.attributeDefault(definition);
  return nullptr;
}

bool matches_id(const DocNode* node, const SearchState& state) {
  NodeKind kind = node->nodeKind();
  // Only these two kinds are treated as an ElementNode, so this test has to come before the cast.
  if (kind != NodeKind::Element && kind != NodeKind::TablePart) return false;
  const auto& element = *static_cast<const ElementNode*>(node);
  const int first = state.rules->firstAttribute(node->elementId());
  const int count = state.rules->attributeCount(node->elementId());
  // Definitions are numbered in one run: first 10 and count 3 means 10, 11 and 12. A negative
  // first skips the loop.
  for (int d = first; first >= 0 && d < first + count; ++d) {
    int declared = state.rules->attributeDeclaredValue(d);
    if (state.target == Target::Id && declared == declared_value::kId) {
      const char* value = value_of(element, *state.rules, d);
      // The first ID attribute settles the answer, match or not. An IDREF that does not match lets
      // the loop go on, as an element may have several.
      return value && equals_name(value, std::strlen(value), state.name);
    }
    if (state.target == Target::Idref && declared == declared_value::kIdref) {
      const char* value = value_of(element, *state.rules, d);
      if (value && equals_name(value, std::strlen(value), state.name)) return true;
    }
  }
  // IDREFS values hold several names and need the token test, so they get a second pass once no
  // single IDREF has matched.
  if (state.target != Target::Idref) return false;
  for (int d = first; first >= 0 && d < first + count; ++d) {
    if (state.rules->attributeDeclaredValue(d) != declared_value::kIdrefs) continue;
    const char* value = value_of(element, *state.rules, d);
    if (value && holds_token(value, state.name)) return true;
  }
  return false;
}

// For an element search the node's element index only has to be one of those listed; the other two
// targets look at attribute values.
bool passes(const DocNode* node, const SearchState& state) {
  if (state.target != Target::Elements) return matches_id(node, state);
  int id = node->elementId();
  for (int element : state.elements)
    if (element == id) return true;
  return false;
}

// From the selection's end forward, or from its start backward, over the
// rest of the document in order; lands as a caret at the start of the
// first node that passes.
Cell* search(ScriptSelection& selection, bool backward) {
  // The caller must have filled the state and checked that the selection has a node, because the
  // node is used below without a test.
  const SearchState& state = search_state();
  DocNode* node = selection.node();
  DocNode* candidate = nullptr;
  if (backward) {
    candidate = node->childBefore(selection.start());
    // Going backward, the nearest node before the start is the last one inside the preceding
    // child, not the child itself. The child is reached later, through previousInTree.
    if (candidate && candidate->lastChild()) candidate = candidate->deepestLastDescendant();
    if (!candidate) candidate = node->previousInTree();
  } else {
    candidate = node->childAtOrAfter(selection.end());
    // With no child at or after the end, the rest of this node holds nothing to find, so the
    // search goes on behind its whole subtree.
    if (!candidate) candidate = node->nextAfterSubtree();
  }
  // The candidate is tested before the first step, so the nearest node can be the answer. The
  // search does not wrap: running out of nodes gives Pfalse.
  for (; candidate; candidate = backward ? candidate->previousInTree() : candidate->nextInTree())
    if (passes(candidate, state)) return land_at_start(selection, candidate, true);
  return Pfalse;
}

// Names as arguments or as one list; unknown names are left out.
bool read_elements(const char* primitive, Cell* args, const EditableRules* rules, std::vector<int>& elements) {
  ArgCursor cursor(primitive, args);
  cursor.requireMore();
  if (failure_pending()) return false;
  // A list counts as the list of names only when it is the sole argument: (("P" "LI")) is entered,
  // while ("P" "LI") is read as separate names.
  bool listed = cursor.peekIsList() && !is_pair(cdr(args));
  if (listed) cursor.enterList();
  while (!cursor.atEnd()) {
    const char* name = cursor.getString();
    if (failure_pending()) return false;
    // Without rules every name counts as unknown, yet the arguments are still read to the end, so
    // a wrong type is reported all the same.
    int index = rules ? element_index_by_name(*rules, name) : -1;
    if (index >= 0 && elements.size() < kElementLimit) elements.push_back(index);
  }
  if (listed) cursor.leaveList();
  cursor.finish();
  return !failure_pending();
}

Cell* find_elements(const char* primitive, void* object, Cell* args, bool backward) {
  ScriptSelection& selection = self(object);
  const EditableRules* rules = rules_of(selection);
  std::vector<int> elements;
  // Arguments are read before typing is ended, so a call with a bad argument leaves the typing as
  // it was.
  if (!read_elements(primitive, args, rules, elements)) return BAD;
  end_typing(selection);
  // If none of the names is known the answer is Pfalse, not an error. The shared state is then
  // left untouched.
  if (elements.empty() || !rules || !selection.window() || !selection.node()) return Pfalse;
  SearchState& state = search_state();
  state.rules = rules;
  state.target = Target::Elements;
  state.name.clear();
  state.elements = elements;
  return search(selection, backward);
}

Cell* find_attribute(const char* primitive, void* object, Cell* args, Target target, bool backward) {
  ScriptSelection& selection = self(object);
  ArgCursor cursor(primitive, args);
  const char* name = cursor.getString();
  cursor.finish();
  if (failure_pending() || !name) return BAD;
  // Typing is ended before the rules are looked up and the search begins, even when the answer
  // then turns out to be Pfalse.
  end_typing(selection);
  const EditableRules* rules = rules_of(selection);
  if (!rules || !selection.window() || !selection.node()) return Pfalse;
  SearchState& state = search_state();
  state.rules = rules;
  state.target = target;
  // The state keeps its own copy of the name, so the search does not depend on the script's
  // string.
  state.name = name;
  state.elements.clear();
  return search(selection, backward);
}

}  // namespace

// The six methods below differ only in target, direction and the name given to argument errors.
Cell* find_next_element(void* object, Cell* args) {
  return find_elements("selection:find-next-element", object, args, false);
}
Cell* find_previous_element(void* object, Cell* args) {
  return find_elements("selection:find-previous-element", object, args, true);
}
Cell* find_next_id(void* object, Cell* args) {
  return find_attribute("selection:find-next-id", object, args, Target::Id, false);
}
Cell* find_previous_id(void* object, Cell* args) {
  return find_attribute("selection:find-previous-id", object, args, Target::Id, true);
}
Cell* find_next_idref(void* object, Cell* args) {
  return find_attribute("selection:find-next-idref", object, args, Target::Idref, false);
}
Cell* find_previous_idref(void* object, Cell* args) {
  return find_attribute("selection:find-previous-idref", object, args, Target::Idref, true);
}

}  // namespace selection_methods
