#include "gui/element_list_fill.h"

#include <string>

#include "gui/dialog_base.h"
#include "sgml/editable_rules.h"

void fill_element_list_choice(DialogBase& dialog, int32_t choiceId, const EditableRules& rules) {
  int32_t position = 0;
  for (int element = 0; element < rules.elementCount(); ++element) {
    const char* name = rules.elementName(element);
    if (!name || !*name) continue;
    // Appended, not "<" + name: GCC 12 at -O3 misreads the literal sum
    // (a false -Wrestrict that stops the Release build).
    std::string entry = "<";
    entry += name;
    entry += '>';
    dialog.addChoiceEntry(choiceId, entry.c_str(), position++);
  }
}
