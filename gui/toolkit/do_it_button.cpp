/*
 * Builds a hidden button whose request carries the chooser's path, read when the request is filled
 * rather than when the button is made.
 */
#include "gui/toolkit/do_it_button.h"

#include "document/command/command_request.h"
#include "gui/toolkit/file_chooser_dialog.h"

DoItButton::DoItButton(const char* caption, const win::POINT& position, int32_t id, FileChooserDialog* chooser,
                       int16_t command)
    : ButtonItem(caption, &position, nullptr, id, chooser, false, command), chooser_(chooser) {
  setHidden(true);
}

DoItButton::~DoItButton() = default;

void DoItButton::fillRequest(CommandRequest& request) {
  request.setCommandNumber(command());
  request.setStringArg(chooser_->fullPath());
}
