#include "gui/element_list_fill.h"

#include <string>

#include "gui/dialog_base.h"
#include "sgml/editable_rules.h"

void fill_element_list_choice(DialogBase& dialog, int32_t choiceId, const EditableRules& rules) {
  int32_t position = 0;
  for (int element = 0; element < rules.elementCount(); ++element) {
    const char* name = rules.elementName(element);
    if (!name || !*name) continue;
    std::string entry = "<";
    entry.append(name).append(">");
    dialog.addChoiceEntry(choiceId, entry.c_str(), position++);
  }
}
