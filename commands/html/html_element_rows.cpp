/*
 * Decides which HTML command, if any, answers an element request. The checks on number, argument,
 * view and element name run first, and each gives null while the request still has its own number.
 * After them the selection alone decides between inserting and surrounding, and the number in the
 * request is rewritten to match the command.
 */
#include "commands/html/html_element_rows.h"

#include <strings.h>

#include <cstdint>

#include "commands/html/html_insert_element_command.h"
#include "commands/html/html_surround_command.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_readers.h"
#include "views/docwindow/doc_view.h"

namespace {

bool names(const char* text, const char* name) { return text && strcasecmp(text, name) == 0; }

}  // namespace

bool is_html_element_request(int number) {
  return number == cmd::kInsertElement || number == cmd::kInsertElementWithReq || number == cmd::kSurround;
}

EditCommand* html_element_command_for_request(DocView& view, CommandRequest& request) {
  int16_t number = request.commandNumber();
  if (!is_html_element_request(number)) return nullptr;
  if (!request.hasArgCursor() && !request.hasArgument()) return nullptr;
  if (!view.hasRules() || view.isReadOnlyAt()) return nullptr;
  const char* text = request.stringArg();
  // Names compare without regard to case. The number tested here is the one that came in, before
  // surround is rewritten below.
  if (names(text, "APPLET") || (number == cmd::kInsertElementWithReq && names(text, "TABLE"))) return nullptr;
  if (view.selection().isCaret()) {
    if (number == cmd::kSurround)
      number = getrc_bool("include_required_elements", true) ? cmd::kInsertElementWithReq : cmd::kInsertElement;
    request.setCommandNumber(number);
    return new HtmlInsertElementCommand(number, &view);
  }
  // A range surrounds whichever number came in, so insert-element (207) with a range goes on as
  // surround (417).
  request.setCommandNumber(cmd::kSurround);
  return new HtmlSurroundCommand(cmd::kSurround, &view);
}
