/*
 * Sends the group's own font request, number and text, again for the piece now selected, and
 * writes the whole group as a single macro call.
 */
#include "commands/html/font_group_command.h"

#include "document/command/command_request.h"
#include "document/command/macro_text.h"

FontGroupCommand::FontGroupCommand(int16_t number, HtmlView* view) : PieceGroupCommand(number, view, "FONT") {}

void FontGroupCommand::applyAtSelection() {
  CommandRequest copy(commandNumber());
  if (hasText()) copy.setStringArg(text().c_str());
  send(copy);
}

std::string FontGroupCommand::makeMacroString() {
  return format_command_call(commandName(), hasText() ? text().c_str() : nullptr, true);
}
