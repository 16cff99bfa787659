/*
 * Fills a command request with the button's command number and its stored pointer.
 */
#include "gui/toolkit/pointer_button_item.h"

#include "document/command/command_request.h"

void PointerButtonItem::fillRequest(CommandRequest& request) {
  request.setCommandNumber(command());
  request.setPointerArg(argument_);
}
