/*
 * Chooses how a block change is carried out from two questions: is the named element a list, and
 * is the styled block at the caret one. Changes across that border are sent on as list requests
 * and answered with the handled marker, while the others give the caller a new command to run.
 */
#include "commands/html/html_block_rows.h"

#include <string>

#include "commands/html/change_block_command.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/html/html_insert_element_command.h"
#include "commands/html/html_surround_command.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "commands/html/html_request_rewriting.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"

namespace {

EditCommand* issue_with_name(HtmlView& view, int16_t number, const std::string& name) {
  CommandRequest sub(number);
  sub.setStringArg(name.c_str());
  send_html_sub_request(view, sub);
  return handled_command();
}

}  // namespace

EditCommand* change_block_row(HtmlDispatchCall& call) {
  HtmlView& view = call.view;
  const std::string name = request_text(call.request).value_or("");
  // An empty name ends here quietly, even where the text is read-only, because this test comes
  // before the refusal.
  if (name.empty()) return handled_command();
  if (call.readOnly) {
    raise_failure(&cancel_failure());
    return nullptr;
  }
  EditableRules* rules = view.document()->elementRules();
  // Without rules, or with an unknown name, element is -1, which rules out the insertion and the
  // surround below.
  const int element = rules ? element_index_by_name(*rules, name.c_str()) : -1;
  const bool toList = view.isListElementId(element);
  if (DocNode* block = view.nearestStyledBlock()) {
    const bool fromList = view.isListElementId(block->elementId());
    // From a UL to P this sends list-promote with "P"; from a P to OL the next line sends
    // list-demote with "OL".
    if (fromList && !toList) return issue_with_name(view, cmd::kListPromote, name);
    if (!fromList && toList) return issue_with_name(view, cmd::kListDemote, name);
    return new ChangeBlockCommand(call.request.commandNumber(), &view);
  }
  if (toList) return issue_with_name(view, cmd::kListDemote, name);
  const DocLocation& s = view.selection();
  if (element >= 0 && s.isCaret() && view.canInsert(s, element, false) != 0)
    return new HtmlInsertElementCommand(cmd::kInsertElementWithReq, &view);
  if (element >= 0 && !s.isCaret() && view.canSurround(s, element, false) != 0)
    return new HtmlSurroundCommand(cmd::kSurround, &view);
  beep_refusal();
  return handled_command();
}
