/*
 * Turns the named elements of a set of rules into choice entries, first as a list of strings and
 * then as additions to a dialog's choice.
 */
#include "gui/element_dialogs/element_list_fill.h"

#include <string>

#include "gui/toolkit/dialog_base.h"
#include "sgml/editable_rules.h"

std::vector<std::string> element_list_entries(const EditableRules& rules) {
  std::vector<std::string> entries;
  for (int element = 0; element < rules.elementCount(); ++element) {
    const char* name = rules.elementName(element);
    if (!name || !*name) continue;
    entries.push_back(std::string("<") + name + ">");
  }
  return entries;
}

void fill_element_list_choice(DialogBase& dialog, int32_t choiceId, const EditableRules& rules) {
  // Nameless elements take no position: if element 1 of three has no name, elements 0 and 2 get
  // the values 0 and 1. The value is therefore not an element number.
  int32_t position = 0;
  for (const std::string& entry : element_list_entries(rules)) dialog.addChoiceEntry(choiceId, entry.c_str(), position++);
}
