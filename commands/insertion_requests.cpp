/*
 * Chooses the command object that serves an insertion or attribute request. The number is checked
 * first, then whether an argument came along, and last the selection, which can turn an insertion
 * into a surrounding command. The answer is a new command, the handled_command() marker when a
 * dialog was opened instead, or null when the request is not served here.
 */
#include "commands/insertion_requests.h"

#include "commands/attribute_command.h"
#include "commands/insert_element_command.h"
#include "commands/insert_or_surround_command.h"
#include "commands/surround_with_marked_section_command.h"
#include "document/command_dispatch.h"
#include "document/command_request.h"
#include "document/command_shell_hooks.h"
#include "document/doc_location.h"
#include "document/document.h"
#include "document/rules_checked_view.h"
#include "h/command_names.h"

namespace {

using IE = InsertElementCommand;

// The dialog a request without an argument opens; 0 for none.
int dialog_for(int16_t number) {
  // Numbers accepted by is_insertion_request but not listed here, such as kReplaceAllEntities,
  // give 0, and without an argument they get no command.
  switch (number) {
    case IE::kInsertElement:
    case IE::kInsertElementWithReq:
      return 6;
    case IE::kInsertEntity:
      return 12;
    case IE::kInsertCharRef:
      return 14;
    case IE::kInsertMarkedSection:
      return 16;
    case AttributeCommand::kEditAttributes:
      return 10;
    default:
      return 0;
  }
}

bool has_argument(const CommandRequest& request) { return request.hasArgCursor() || request.hasArgument(); }

}  // namespace

bool is_insertion_request(const CommandRequest& request) {
  switch (request.commandNumber()) {
    case IE::kInsertAllElements:
    case IE::kFindThenInsertElement:
    case IE::kReplaceAllEntities:
    case IE::kFindAndReplaceEntities:
    case IE::kInsertCharRef:
    case IE::kInsertComment:
    case IE::kInsertElement:
    case IE::kInsertElementFromFind:
    case IE::kInsertElementWithReq:
    case IE::kInsertEntity:
    case IE::kInsertMarkedSection:
    case IE::kInsertProcessingInstruction:
    case AttributeCommand::kEditAttributes:
      return true;
    default:
      return false;
  }
}

EditCommand* insertion_command_for(CommandRequest& request, RulesCheckedView* view) {
  if (!is_insertion_request(request) || !view) return nullptr;
  int16_t number = request.commandNumber();
  bool takesNoArgument = number == IE::kInsertComment || number == IE::kInsertProcessingInstruction;
  if (!takesNoArgument && !has_argument(request)) {
    int dialog = dialog_for(number);
    if (dialog == 0) return nullptr;
    open_registry_dialog(dialog);
    // Not null, since null means that the request was not served.
    return handled_command();
  }
  const DocLocation& selection = view->selection();
  if (number == AttributeCommand::kEditAttributes) {
    Document* doc = view->document();
    // Attribute editing is declined here in read-only content; the insertions below are created
    // without this test.
    if (!doc || doc->isReadOnlyAt(&selection)) return nullptr;
    return new AttributeCommand(number, view);
  }
  // An argument cursor keeps the plain insertion even over a selection. The surrounding command is
  // created under cmd::kSurround, not under the request's own number.
  if (number == IE::kInsertElement && !request.hasArgCursor() && !selection.isCaret())
    return new InsertOrSurroundCommand(cmd::kSurround, view);
  if (number == IE::kInsertMarkedSection && !selection.isCaret())
    return new SurroundWithMarkedSectionCommand(number, view);
  return new InsertElementCommand(number, view);
}
