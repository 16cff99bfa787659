// FontGroupCommand: a font request on a selection that FONT may not
// surround as a whole.  Each piece of the selection that FONT may
// surround (see PieceGroupCommand) becomes the selection and gets a copy
// of the request, which the window turns into its FontSurroundCommand or
// its attribute change of a FONT there.  Macro form: the command with the
// request's text, (set-font-color "red"), or alone without one.
#pragma once

#include <string>

#include "commands/html/piece_group_command.h"

class FontGroupCommand : public PieceGroupCommand {
 public:
  FontGroupCommand(int16_t number, HtmlView* view);

  std::string makeMacroString() override;

 protected:
  void applyAtSelection() override;
};
