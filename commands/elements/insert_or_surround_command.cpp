/*
 * Turns an element name from the request into an element index and a new node, which the inherited
 * surround code then puts around the selection. Parsing has to come first: the permission check
 * and the attribute question both depend on the index stored there. After the base command has
 * done its work, the attributes dialog may be opened, and the stored name serves again for the
 * macro text.
 */
#include "commands/elements/insert_or_surround_command.h"

#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/command/macro_text.h"
#include "document/editing/rules_checked_view.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "libpsi/arg_cursor.h"
#include "sgml/editable_rules.h"

InsertOrSurroundCommand::InsertOrSurroundCommand(int16_t number, RulesCheckedView* view)
    : SurroundCommand(number, view) {}

void InsertOrSurroundCommand::parseArguments(CommandRequest& request) {
  scriptRequest_ = in_script_command();
  const char* name = nullptr;
  if (ArgCursor* cursor = request.argCursor()) {
    name = cursor->getString();
  } else if (const char* text = request.stringArg()) {
    name = text;
  } else if (request.argType() == arg_kind::kObject) {
    if (auto* object = static_cast<ScriptObj*>(request.argPointer())) name = object->describe();
  }
  if (failure_pending()) return;
  name_ = name ? name : "";
  EditableRules* rules = document() ? document()->elementRules() : nullptr;
  // The index is -1 for an empty name and for a document without rules, so the test below catches
  // both along with an unknown element.
  element_ = rules && !name_.empty() ? element_index_by_name(*rules, name_.c_str()) : -1;
  if (element_ < 0) {
    raise_failure(&cancel_failure());
    return;
  }
  if (rules->firstAttribute(element_) == -1)
    setNode(new PlainElementNode(element_));
  else
    setNode(new ElementNode(element_));
}

int InsertOrSurroundCommand::rulesPermission() {
  // The next line dereferences the selection, so one has to be held by then.
  takeSelectionIfNone();
  return view()->canSurround(*selection_, element_, true);
}

bool InsertOrSurroundCommand::wantsAttributes() {
  if (scriptRequest_ || !node_ || !node_->hasAttributeList()) return false;
  EditableRules* rules = document() ? document()->elementRules() : nullptr;
  // Required attributes open the dialog whatever the setting says; otherwise prompt_for_attrs
  // decides, and it counts as false when absent.
  return (rules && rules->hasRequiredAttributes(element_)) || getrc_bool("prompt_for_attrs", false);
}

void InsertOrSurroundCommand::doIt() {
  ElementCommand::doIt();
  if (wantsAttributes()) open_registry_dialog(dlg::kElementAttributes);
}

std::string InsertOrSurroundCommand::makeMacroString() {
  return format_command_call(commandName(), name_.c_str(), true);
}
