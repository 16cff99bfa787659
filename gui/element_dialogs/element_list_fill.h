// The element choice of the element list dialog (the Find and Replace
// dialog over the document's rules): every element of the rules with a
// name, in rules order, as "<NAME>", each entry's value its position among
// those names.  The choice is appended to, never emptied first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DialogBase;
class EditableRules;

// The entries themselves: "<NAME>" for every named element, in rules order.
std::vector<std::string> element_list_entries(const EditableRules& rules);
void fill_element_list_choice(DialogBase& dialog, int32_t choiceId, const EditableRules& rules);
