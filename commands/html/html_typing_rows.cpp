/*
 * Answers dispatcher calls with a new command, the handled marker after issuing another request,
 * or null. The typing row looks at the character and the selection to tell list keys from ordinary
 * typing; the rows for skipping, splitting and joining refuse read-only content before they build
 * a command.
 */
#include "commands/html/html_typing_rows.h"

#include "commands/html/html_command_dispatcher.h"
#include "commands/html/html_join_command.h"
#include "commands/html/html_split_command.h"
#include "commands/html/html_typing_split_command.h"
#include "commands/html/skip_over_blank_command.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

namespace {

EditCommand* issue(HtmlView& view, int16_t number) {
  CommandRequest sub(number);
  send_html_sub_request(view, sub);
  return handled_command();
}

// Nothing changes in read-only content: the silent refusal.
EditCommand* refuse_in_read_only() {
  raise_failure(&cancel_failure());
  return nullptr;
}

}  // namespace

EditCommand* typing_row(HtmlDispatchCall& call) {
  HtmlView& view = call.view;
  CommandRequest& request = call.request;
  const char c = request.charArg();
  const DocLocation& s = view.selection();
  if (c == '\t') {
    if (view.tabMovesListItem(s)) return issue(view, request.shiftDown() ? cmd::kListPromote : cmd::kListDemote);
    // Shift+Tab where Tab would make a list is used up without effect: tabMovesListItem has
    // already said there is no item to move.
    if (view.tabMakesList(s)) return request.shiftDown() ? handled_command() : issue(view, cmd::kListDemote);
  } else if ((c == '\r' || c == '\n') && view.inEmptyListItem(s)) {
    return issue(view, cmd::kListPromote);
  }
  // Null alone would not tell a request left to others from a refusal, so pass is set;
  // refuse_in_read_only returns null with a failure raised instead.
  call.pass = true;
  return nullptr;
}

EditCommand* skip_over_blank_row(HtmlDispatchCall& call) {
  if (call.readOnly) return refuse_in_read_only();
  return new SkipOverBlankCommand(call.request.commandNumber(), &call.view);
}

EditCommand* typing_split_row(HtmlDispatchCall& call) {
  return new HtmlTypingSplitCommand(call.request.commandNumber(), &call.view);
}

EditCommand* html_split_row(HtmlDispatchCall& call) {
  if (call.readOnly) return refuse_in_read_only();
  return new HtmlSplitCommand(call.request.commandNumber(), &call.view);
}

EditCommand* html_join_row(HtmlDispatchCall& call) {
  if (call.readOnly) return refuse_in_read_only();
  return new HtmlJoinCommand(call.request.commandNumber(), &call.view);
}
