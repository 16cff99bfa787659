// PasteStringCommand: *drop-files (76) in the outline view: the dropped
// text pasted at the drop's place without the fix-up of an HTML paste; the
// command asks the rules itself and wraps the dropped content in P or LI
// where only that lets it stand (PasteClipboardCommand without companion).
#pragma once

#include "commands/html/paste_clipboard_command.h"

class PasteStringCommand : public PasteClipboardCommand {
 public:
  PasteStringCommand(int16_t number, DocView* view) : PasteClipboardCommand(number, view, false) {}
};
