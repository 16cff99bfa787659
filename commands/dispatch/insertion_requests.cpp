/*
 * Turns an insertion request into its command by looking the number up in one constant table. Both
 * public functions search it through insertion_row, so the numbers is_insertion_request accepts
 * are the ones insertion_command_for works on. A request that needs an argument and has none stops
 * at the row's dialog, or at null when the row names none. One that passes becomes a command
 * chosen by number, script cursor and selection.
 */
#include "commands/dispatch/insertion_requests.h"

#include "commands/elements/attribute_command.h"
#include "commands/elements/insert_element_command.h"
#include "commands/elements/insert_or_surround_command.h"
#include "commands/elements/surround_with_marked_section_command.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/model/document.h"
#include "document/editing/rules_checked_view.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"

namespace {

// The requests these rows handle, each with the dialog it opens when it
// comes without an argument (0: none).
struct InsertionRow {
  int16_t request;
  int dialog;
};

// A number added here without a case of its own in insertion_command_for ends up as an
// InsertElementCommand.
constexpr InsertionRow kInsertionRows[] = {
    {cmd::kInsertAllElements, 0},
    {cmd::kFindThenInsertElement, 0},
    {cmd::kReplaceAllEntities, 0},
    {cmd::kFindAndReplaceEntities, 0},
    {cmd::kInsertCharRef, dlg::kInsertCharacterReference},
    {cmd::kInsertComment, 0},
    {cmd::kInsertElement, dlg::kInsertElement},
    {cmd::kInsertElementFromFind, 0},
    {cmd::kInsertElementWithReq, dlg::kInsertElement},
    {cmd::kInsertEntity, dlg::kInsertEntity},
    {cmd::kInsertMarkedSection, dlg::kMarkedSection},
    {cmd::kInsertProcessingInstruction, 0},
    {cmd::kEditAttributes, dlg::kElementAttributes},
};

const InsertionRow* insertion_row(int16_t number) {
  for (const InsertionRow& row : kInsertionRows)
    if (row.request == number) return &row;
  return nullptr;
}

bool has_argument(const CommandRequest& request) { return request.hasArgCursor() || request.hasArgument(); }

}  // namespace

bool is_insertion_request(const CommandRequest& request) { return insertion_row(request.commandNumber()) != nullptr; }

EditCommand* insertion_command_for(CommandRequest& request, RulesCheckedView* view) {
  const InsertionRow* row = insertion_row(request.commandNumber());
  if (!row || !view) return nullptr;
  int16_t number = request.commandNumber();
  // Both have dialog 0 in the table, so without this exemption they would be refused below instead
  // of making their command.
  bool takesNoArgument = number == cmd::kInsertComment || number == cmd::kInsertProcessingInstruction;
  if (!takesNoArgument && !has_argument(request)) {
    if (row->dialog == 0) return nullptr;
    open_registry_dialog(row->dialog);
    return handled_command();
  }
  const DocLocation& selection = view->selection();
  if (number == cmd::kEditAttributes) {
    Document* doc = view->document();
    if (!doc || doc->isReadOnlyAt(&selection)) return nullptr;
    return new AttributeCommand(number, view);
  }
  // The surround command carries kSurround, not the request's number. A script cursor or a caret
  // leaves insert-element to the plain insertion at the end.
  if (number == cmd::kInsertElement && !request.hasArgCursor() && !selection.isCaret())
    return new InsertOrSurroundCommand(cmd::kSurround, view);
  if (number == cmd::kInsertMarkedSection && !selection.isCaret())
    return new SurroundWithMarkedSectionCommand(number, view);
  return new InsertElementCommand(number, view);
}
