/*
 * Asks the registry isCreated before dialogAt, so a dialog that was never made is neither looked
 * up nor updated.
 */
#include "commands/style/style_dialog_refresh.h"

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"

void update_shown_style_dialogs(std::initializer_list<int> numbers) {
  DialogRegistry& registry = dialog_registry();
  for (int number : numbers) {
    if (!registry.isCreated(number)) continue;
    DialogBase* dialog = registry.dialogAt(number);
    if (dialog && dialog->isVisible()) dialog->update(0);
  }
}
