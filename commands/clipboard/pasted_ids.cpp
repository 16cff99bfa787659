/*
 * Finds ID values in a pasted fragment that the page already uses, or that repeat within the
 * fragment, and removes those attributes. One pass over the page collects its IDs, and a pass over
 * the fragment tests each value against that set while adding to it. Looking for clashes and
 * dropping them share this search, so both answer the same values for the same two documents.
 */
#include "commands/clipboard/pasted_ids.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "sgml/attribute_spec_list.h"
#include "sgml/editable_rules.h"

namespace {

// ID values are names: compared as the rules' case rule folds them (HTML
// folds names, so "p2" and "P2" are one ID).
std::string id_key(const char* value, const EditableRules& rules) {
  std::string key = value ? value : "";
  if (!rules.isCaseSensitive())
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
  return key;
}

// Calls visit(element, pair index, value) for every specified ID attribute
// of the document's elements, in document order.
void for_each_id(Document& doc, const std::function<void(ElementNode&, uint32_t, const char*)>& visit) {
  EditableRules* rules = doc.elementRules();
  DocNode* root = doc.root();
  if (!rules || !root) return;
  for (DocNode* node = root->nextInTreeWithin(root); node; node = node->nextInTreeWithin(root)) {
    auto* element = dynamic_cast<ElementNode*>(node);
    if (!element || element->attributeCount() == 0) continue;
    // A pair's number counts from its element's first declared attribute: with a start of 40 and a
    // number of 2, entry 42 is looked up. Elements with a negative start are skipped.
    int start = rules->attributeStart(element->elementId());
    if (start < 0) continue;
    for (uint32_t i = 0; i < element->attributeCount(); ++i)
      if (rules->attributeDeclaredValue(start + element->pairAt(i).number) == declared_value::kId)
        visit(*element, i, element->valueAt(i));
  }
}

std::set<std::string> page_ids(Document& page) {
  std::set<std::string> ids;
  EditableRules* rules = page.elementRules();
  // `rules` may be null here, but for_each_id() then returns before it calls the visitor.
  for_each_id(page, [&](ElementNode&, uint32_t, const char* value) { ids.insert(id_key(value, *rules)); });
  return ids;
}

// The clashing pairs of the fragment, in document order.
struct Clash {
  ElementNode* element;
  uint32_t pair;
  // A copy of the value, so it can still be reported after the attribute is gone.
  std::string value;
};

std::vector<Clash> clashes(Document& page, Document& fragment) {
  std::vector<Clash> found;
  EditableRules* rules = fragment.elementRules();
  if (!rules || !page.elementRules()) return found;
  std::set<std::string> taken = page_ids(page);
  for_each_id(fragment, [&](ElementNode& element, uint32_t pair, const char* value) {
    // The insert fails when the key is taken, by the page or by an earlier element of the
    // fragment. With folded names, a page holding "p1" and a fragment with "p2", "P1", "p2" give
    // two clashes: "P1" and the second "p2".
    if (!taken.insert(id_key(value, *rules)).second) found.push_back({&element, pair, value ? value : ""});
  });
  return found;
}

std::vector<std::string> values_of(const std::vector<Clash>& found) {
  std::vector<std::string> values;
  for (const Clash& clash : found)
    if (std::find(values.begin(), values.end(), clash.value) == values.end()) values.push_back(clash.value);
  return values;
}

}  // namespace

std::vector<std::string> clashing_pasted_ids(Document& page, Document& fragment) {
  return values_of(clashes(page, fragment));
}

std::vector<std::string> drop_clashing_ids(Document& page, Document& fragment) {
  std::vector<Clash> found = clashes(page, fragment);
  // Last first: removing a pair moves the pairs after it on its element.
  for (auto clash = found.rbegin(); clash != found.rend(); ++clash) clash->element->removeAttributeAt(clash->pair);
  return values_of(found);
}

std::string dropped_ids_message(const std::vector<std::string>& dropped) {
  if (dropped.empty()) return {};
  std::string list;
  for (const std::string& value : dropped) {
    if (!list.empty()) list += ", ";
    list += "\"" + value + "\"";
  }
  // For the values a and b this reads: Pasted without the IDs "a", "b": the page has them already.
  return std::string(dropped.size() == 1 ? "Pasted without the ID " : "Pasted without the IDs ") + list +
         ": the page has " + (dropped.size() == 1 ? "it" : "them") + " already.";
}
