/*
 * Finds the HTML table cell or row around a window's selection, and checks a value typed for one
 * of an element's attributes. Both functions work from the document type's rules, the first to
 * recognise elements by name and the second to look up the attribute's declaration. Neither
 * changes the document; the lookup does rebind the caller's table.
 */
#include "features/tables/html_cell_values.h"

#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "features/tables/graphical_table.h"
#include "sgml/editable_rules.h"
#include "sgml/sgml_parser.h"
#include "views/docwindow/doc_view.h"

namespace {

// The test for a negative id keeps a node without an element from matching a failed name lookup.
bool is_named(const EditableRules& rules, const DocNode* node, const char* name) {
  return node && node->elementId() >= 0 && node->elementId() == rules.elementIndexByName(name);
}

}  // namespace

// The table stays bound to the selection even when the answer is null because no cell, or no TD,
// TH or TR, was found.
DocNode* html_table_part(GraphicalTable& table, DocView* window, bool cells) {
  Document* doc = window ? window->document() : nullptr;
  const EditableRules* rules = doc ? doc->elementRules() : nullptr;
  DocNode* node = window ? window->selection().node() : nullptr;
  if (!rules || !node) return nullptr;
  table.bind(window, node);
  if (!table.isGraphical()) return nullptr;
  DocNode* cell = table.cellOf(node);
  if (!cell) return nullptr;
  if (cells) return is_named(*rules, cell, "TD") || is_named(*rules, cell, "TH") ? cell : nullptr;
  return is_named(*rules, cell->parent(), "TR") ? cell->parent() : nullptr;
}

// No answer means the value is accepted, as an empty one is at once.
std::optional<std::string> html_attribute_error(const EditableRules& rules, int element, const char* attribute,
                                                std::string& value) {
  if (value.empty()) return std::nullopt;
  const char* name = rules.elementName(element);
  int definition = rules.attributeIndexByName(element, attribute);
  if (definition < 0)
    return std::string(name ? name : "The element") + " has no attribute " + attribute + ".";
  // Syntax comes first; the list lookup below then takes the value as this call leaves it.
  auto result = sgml_parser().checkAttributeValueSyntax(value, rules.attributeDeclaredValue(definition), true, -1);
  if (result && result->error != 0) return result->message;
  if (rules.attributeValueCount(definition) > 0 && rules.attributeValueIndex(definition, value.c_str()) < 0)
    return "\"" + value + "\" is not a value of " + attribute + ".";
  return std::nullopt;
}
