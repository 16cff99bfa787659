#include "proofing/find_dialog_request.h"

#include "commands/dispatch/doc_view_dispatcher.h"
#include "h/dialog_numbers.h"
#include "views/docwindow/doc_view.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/dialogs/find_replace_dialog.h"
#include "h/command_numbers.h"
#include "proofing/find_command_factory.h"
#include "proofing/make_search_walker.h"

namespace {

EditCommand* refuse(DispatchCall& call) {
  call.refused = true;
  return nullptr;
}

}  // namespace

FindReplaceDialog* find_replace_dialog() {
  return dynamic_cast<FindReplaceDialog*>(dialog_registry().createDialog(dlg::kElementList));
}

FindReplaceDialog* existing_find_replace_dialog() {
  return dynamic_cast<FindReplaceDialog*>(dialog_registry().dialogAt(dlg::kElementList));
}

EditCommand* find_dialog_request(DispatchCall& call) {
  const int number = call.request.commandNumber();
  if (number == cmd::kSetFindOptions) {
    // Only a script says what the options become.
    ArgCursor* cursor = call.request.argCursor();
    FindReplaceDialog* dialog = cursor ? find_replace_dialog() : nullptr;
    if (!dialog) return refuse(call);
    applySearchArgumentsToDialog(*dialog, *cursor);
    return handled_command();
  }
  const bool dialogRequest = !call.hasArguments && (number == cmd::kFindNext || number == cmd::kFindAndReplace);
  if (!dialogRequest) return find_command_for(call);
  FindReplaceDialog* dialog = find_replace_dialog();
  if (!dialog) return refuse(call);
  // find-next goes on with the search the dialog holds.
  if (number == cmd::kFindNext && (!dialog->findText().empty() || !dialog->findInText().empty()))
    return find_command_for(call);
  // The requesting window is the active one; it is given as it is, since
  // the shell does not answer the active window to the toolkit yet.
  dialog->takeSelectionText(&call.view);
  open_registry_dialog(dlg::kElementList);
  dialog->updateFrom(&call.view, true);
  return handled_command();
}
